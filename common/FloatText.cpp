#include "common/FloatText.h"

#include <charconv>

#include "common/ZKUtils.h"

std::optional<long double> parse_float(std::string_view text) {
  std::string t = trim_blanks(text);
  std::string_view s = t;
  if (s.starts_with('+')) {
    s.remove_prefix(1);
    if (s.starts_with('-')) return std::nullopt;
  }
  long double value = 0.0L;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}
