#include "driver/HW_ErrorLog.h"

#include <ctime>

#include "driver/HW_CardIF.h"
#include "nodave/nodave.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "vcl/Translation.h"

// Messages are translated at the moment they are shown.
std::string translate(const char* text) { return _(text); }

std::string fill_format(std::string_view format, std::initializer_list<std::string_view> texts) {
  std::string out;
  out.reserve(format.size() + 32);
  const std::string_view* next = texts.begin();
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    std::size_t j = i + 1;
    while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos) ++j;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    }
    const bool known = j < format.size() && (format[j] == 's' || format[j] == 'd' || format[j] == 'f');
    if (known && next != texts.end()) {
      out += *next++;
      i = j + 1;
    } else {
      // Not ours to fill: copy the "%" and go on with what follows it.
      out += '%';
      ++i;
    }
  }
  return out;
}

namespace {

LogClock log_clock = nullptr;

void two_digits(std::string& out, int n) {
  out += static_cast<char>('0' + (n / 10) % 10);
  out += static_cast<char>('0' + n % 10);
}

}  // namespace

LogTime local_log_time() {
  const std::time_t now = std::time(nullptr);
  const std::tm* t = std::localtime(&now);
  if (!t) return LogTime{1970, 1, 1, 0, 0, 0};
  return LogTime{t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec};
}

void set_error_log_clock(LogClock clock) { log_clock = clock; }

LogTime error_log_now() { return log_clock ? log_clock() : local_log_time(); }

std::string error_log_time_stamp(const LogTime& time, std::string_view separator) {
  std::string out;
  two_digits(out, time.day);
  out += '.';
  two_digits(out, time.month);
  out += '.';
  two_digits(out, time.year % 100);
  out += ' ';
  two_digits(out, time.hour);
  out += separator;
  two_digits(out, time.minute);
  out += separator;
  two_digits(out, time.second);
  return out;
}

std::string error_message(std::string_view text, int code) {
  std::string error;
  if (code != 0) {
    const char* layer_text = daveStrerror(code);
    std::string described = layer_text ? layer_text : "";
    if (described.find("no message defined") != std::string::npos)
      described = translate("Could not establish connection with these parameters.");
    error = translate("Error:") + " " + described;
  }
  if (text.empty()) return error;
  std::string message(text);
  if (code != 0) message += "\r\n" + error;
  return message;
}

bool append_error_log(const std::string& path, std::u16string_view text) {
  if (path.empty()) return false;
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  // An existing log is appended to and a missing one created; a log that exists but cannot
  // be opened, or that another holds, is left alone rather than replaced by an empty file.
  return platform::append_exclusively(path, bytes.data(), bytes.size());
}

void TCardIF::ReportError(std::string_view Text, std::int32_t Code) {
  if (Text.empty() && Code == 0) return;
  const std::string message = error_message(Text, Code);
  if (!Simulating) {
    platform::MessageBoxRequest box;
    box.owner = platform::application_window();
    box.text = message;
    box.caption = "Fehler";  // the platform's own caption for errors
    box.flags = platform::mb_ok | platform::mb_iconerror;
    platform::message_box(box);
    return;
  }
  if (!ConfigInfo.WriteProtocol) return;
  const std::string entry = error_log_time_stamp(error_log_now(), platform::time_separator()) + ": " + message + "\r\n";
  // A log that can be neither opened nor created loses this entry; the exchange goes on.
  append_error_log(ConfigInfo.ProtokollFileName, platform::ansi_to_utf16(entry));
}
