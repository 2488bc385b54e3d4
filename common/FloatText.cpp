#include "common/FloatText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/ZKUtils.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool same_word(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<long double> parse_float(std::string_view text) {
  const std::string t = trim_blanks(text);
  std::string_view s = t;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (same_word(s, "INF") || same_word(s, "INFINITY")) {
    return negative ? -HUGE_VALL : HUGE_VALL;
  }
  if (same_word(s, "NAN")) return negative ? -std::nanl("") : std::nanl("");

  // Digits with an optional fraction, then an optional exponent.
  std::size_t i = 0;
  std::string whole, fraction, exponent;
  while (i < s.size() && is_digit(s[i])) whole += s[i++];
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) fraction += s[i++];
  }
  if (whole.empty() && fraction.empty()) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent += s[i++];
    const std::size_t digits = i;
    while (i < s.size() && is_digit(s[i])) exponent += s[i++];
    if (i == digits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;

  // strtold reads the whole extended precision and range on both builds (the Windows
  // runtime's from_chars goes through double). It takes the C library's decimal point,
  // so the number is handed over with that one.
  const std::lconv* conv = std::localeconv();
  const char point = conv && conv->decimal_point && conv->decimal_point[0] ? conv->decimal_point[0] : '.';
  std::string number = negative ? "-" : "";
  number += (whole.empty() ? "0" : whole) + point + (fraction.empty() ? "0" : fraction);
  if (!exponent.empty()) number += "e" + exponent;
  errno = 0;
  const long double value = std::strtold(number.c_str(), nullptr);
  // Beyond the largest extended value is no number; a value below the smallest one reads
  // as the nearest the format holds.
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}
