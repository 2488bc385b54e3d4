// The one integer text syntax of the module: optional leading blanks (character 32, as in
// the floating-point reading of the numeric edits; a TAB is no blank), then either an
// optional "+" or "-" and decimal digits within the signed 32-bit range, or one of the
// prefixes "$", "x", "X", "0x", "0X" and hexadecimal digits with at most eight significant
// ones, taken as a 32-bit pattern. Nothing may follow.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

std::optional<std::int32_t> parse_int(std::string_view text);
