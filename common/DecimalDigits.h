// Exact decimal digits of an 80-bit extended value, correctly rounded.
#pragma once
#include <string>

struct DecimalDigits {
  enum Kind { Finite, Infinite, NotANumber };
  Kind kind = Finite;
  bool negative = false;
  // Significant digits without trailing zeros; empty for zero. The value is
  // 0.d1d2d3... times 10 to the power `exponent`.
  std::string digits;
  int exponent = 0;
};

// The value rounded to at most max_digits significant decimal digits, to nearest with
// halves to even, from the exact binary value.
DecimalDigits decimal_digits(long double value, int max_digits);

// Rounds the digits to `keep` significant digits (keep may be 0 or negative), a first
// dropped digit of 5 or more rounding the magnitude up; trailing zeros are dropped.
void round_half_up(DecimalDigits& d, int keep);
