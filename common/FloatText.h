// Floating-point numbers read from text with "." as the decimal separator, whatever the
// process's locale: optional blanks around, an optional sign, digits with an optional
// fraction and exponent, or "INF", "INFINITY" or "NAN" in any letter case. Nothing else may
// follow. The whole extended precision and range is read.
#pragma once
#include <optional>
#include <string_view>

std::optional<long double> parse_float(std::string_view text);
