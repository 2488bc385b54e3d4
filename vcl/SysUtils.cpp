#include "vcl/SysUtils.h"

#include <clocale>
#include <vector>

#include "common/ZKUtils.h"

char DecimalSeparator = [] {
  const std::lconv* conv = std::localeconv();
  return conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
}();

namespace {

[[noreturn]] void invalid(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

std::string with_min_digits(std::string digits, int precision) {
  if (precision > 0 && static_cast<int>(digits.size()) < precision) {
    digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
  }
  return digits;
}

std::string group_thousands(const std::string& fixed) {
  std::size_t start = fixed.starts_with('-') ? 1 : 0;
  std::size_t point = fixed.find('.');
  if (point == std::string::npos) point = fixed.size();
  std::string out = fixed.substr(0, start);
  for (std::size_t i = start; i < point; ++i) {
    out += fixed[i];
    const std::size_t left = point - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + fixed.substr(point);
}

}  // namespace

std::string Format(std::string_view format, std::initializer_list<TVarRec> args) {
  std::vector<const TVarRec*> list;
  for (const TVarRec& a : args) list.push_back(&a);
  std::size_t next = 0;
  auto take = [&]() -> const TVarRec& {
    if (next >= list.size()) invalid(format);
    return *list[next++];
  };
  auto take_int = [&]() -> int {
    const TVarRec& a = take();
    if (a.kind != TVarRec::Integer) invalid(format);
    return static_cast<int>(a.integer);
  };

  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool left = false;
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    int width = 0;
    if (i < format.size() && format[i] == '*') {
      width = take_int();
      ++i;
    } else {
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') width = width * 10 + (format[i++] - '0');
    }
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = 0;
      if (i < format.size() && format[i] == '*') {
        precision = take_int();
        ++i;
      } else {
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
          precision = precision * 10 + (format[i++] - '0');
        }
      }
    }
    if (i >= format.size()) invalid(format);
    char type = format[i++];
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type + 32);
    std::string text;
    switch (type) {
      case 'd': {
        const TVarRec& a = take();
        if (a.kind != TVarRec::Integer) invalid(format);
        const bool negative = a.integer < 0;
        const unsigned long long magnitude =
            negative ? 0ULL - static_cast<unsigned long long>(a.integer) : static_cast<unsigned long long>(a.integer);
        text = (negative ? "-" : "") + with_min_digits(std::to_string(magnitude), precision);
        break;
      }
      case 'u': {
        const TVarRec& a = take();
        if (a.kind != TVarRec::Integer) invalid(format);
        text = with_min_digits(std::to_string(static_cast<std::uint32_t>(a.integer)), precision);
        break;
      }
      case 'x': {
        const TVarRec& a = take();
        if (a.kind != TVarRec::Integer) invalid(format);
        static const char hex[] = "0123456789ABCDEF";
        std::uint32_t v = static_cast<std::uint32_t>(a.integer);
        std::string digits;
        do {
          digits.insert(digits.begin(), hex[v & 15]);
          v >>= 4;
        } while (v);
        text = with_min_digits(digits, precision);
        break;
      }
      case 's': {
        const TVarRec& a = take();
        if (a.kind != TVarRec::String) invalid(format);
        text = precision >= 0 ? a.text.substr(0, static_cast<std::size_t>(precision)) : a.text;
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n': {
        const TVarRec& a = take();
        if (a.kind != TVarRec::Extended) invalid(format);
        if (type == 'e') text = format_float(a.extended, 1, 0, precision < 0 ? 15 : precision);
        if (type == 'g') text = format_float(a.extended, 0, 0, precision < 0 ? 15 : precision);
        if (type == 'f' || type == 'n') text = format_float(a.extended, 2, 0, precision < 0 ? 2 : precision);
        if (type == 'n') text = group_thousands(text);
        if (DecimalSeparator != '.') {
          for (char& ch : text) {
            if (ch == '.') ch = DecimalSeparator;
          }
        }
        break;
      }
      default:
        invalid(format);
    }
    if (static_cast<int>(text.size()) < width) {
      const std::size_t pad = static_cast<std::size_t>(width) - text.size();
      if (left) {
        text.append(pad, ' ');
      } else {
        text.insert(0, pad, ' ');
      }
    }
    out += text;
  }
  return out;
}
