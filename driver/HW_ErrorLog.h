// The card's error reporting: messages built from a text and a communication-layer code,
// shown at once outside a simulation, time-stamped into the UTF-16 error log during one.
// TCardIF::ReportError (declared in HW_CardIF.h) is implemented in HW_ErrorLog.cpp.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

// A message text in the user's language. Every run-time text the driver shows goes
// through here; texts come back in the ANSI code page.
std::string translate(const char* text);

// Fills a C-style format with texts already formatted: each %s, %d or %f (flags, width
// and precision allowed) takes the next text in order; "%%" gives "%". A conversion
// without a text left, or of another kind, stays as written. Never reads past its
// arguments, so a translated format cannot do harm.
std::string fill_format(std::string_view format, std::initializer_list<std::string_view> texts);

// The local date and time of an entry.
struct LogTime {
  int year;    // e.g. 2024
  int month;   // 1..12
  int day;     // 1..31
  int hour;    // 0..23
  int minute;  // 0..59
  int second;  // 0..59
};
using LogClock = LogTime (*)();

// The system's local time; the clock the log uses unless a test installs another.
LogTime local_log_time();
// Test seam: the clock of the time stamps; nullptr restores the system's.
void set_error_log_clock(LogClock clock);
LogTime error_log_now();

// "dd.mm.yy hh:nn:ss", the colons being the given time separator.
std::string error_log_time_stamp(const LogTime& time, std::string_view separator);

// The message of a report: the text, then (when code is not 0) "Error:" and the layer's
// text for the code on a line of its own. Empty when both are empty.
std::string error_message(std::string_view text, int code);

// Appends the UTF-16 code units of text to the file at path, two bytes each, low byte
// first, without a byte-order mark; the file is created when missing, never truncated, and
// held exclusively while the entry is written. False when it can be neither opened nor
// created, is no regular file or is held by another: the entry is then dropped.
bool append_error_log(const std::string& path, std::u16string_view text);
