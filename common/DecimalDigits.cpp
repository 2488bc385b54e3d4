/*
 * Turns an 80-bit floating-point value into decimal digits by exact integer arithmetic, so that
 * the only rounding is the one asked for. The significand becomes a big integer, is scaled by a
 * power of two or of five, and is written out in decimal, with the power of ten kept apart in the
 * exponent. Cutting to the wanted length comes last and rounds halves to even, while the separate
 * second rounding works on finished digits and takes halves up. Both end by stripping zeros, which
 * gives zero a single form.
 */
#include "common/DecimalDigits.h"

#include <cstdint>
#include <vector>

#include "common/Extended.h"

namespace {

// A non-negative big integer, 32-bit limbs, least significant first.
using Big = std::vector<std::uint32_t>;

void mul_small(Big& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : n) {
    // The largest product plus the largest carry still fits 64 bits, so the carry never needs more
    // than one new limb.
    std::uint64_t t = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry) n.push_back(static_cast<std::uint32_t>(carry));
}

void shift_left(Big& n, unsigned bits) {
  unsigned limbs = bits / 32;
  unsigned rest = bits % 32;
  // Shifting a 32-bit limb by 32 is undefined, so whole-limb shifts skip this part.
  if (rest) {
    std::uint32_t carry = 0;
    for (auto& limb : n) {
      std::uint32_t next = limb >> (32 - rest);
      limb = (limb << rest) | carry;
      carry = next;
    }
    if (carry) n.push_back(carry);
  }
  n.insert(n.begin(), limbs, 0u);
}

// Decimal text of n; n is consumed.
std::string to_decimal(Big n) {
  std::string out;
  while (!n.empty() && n.back() == 0) n.pop_back();
  while (!n.empty()) {
    std::uint64_t rem = 0;
    // Each pass divides n by 10^9 and leaves the next nine digits in rem. As rem stays below 10^9,
    // every quotient fits a limb.
    for (std::size_t i = n.size(); i-- > 0;) {
      std::uint64_t cur = (rem << 32) | n[i];
      n[i] = static_cast<std::uint32_t>(cur / 1000000000u);
      rem = cur % 1000000000u;
    }
    while (!n.empty() && n.back() == 0) n.pop_back();
    for (int k = 0; k < 9; ++k) {
      out.push_back(static_cast<char>('0' + rem % 10));
      rem /= 10;
      // Only the topmost group may end early; lower groups need their zeros. 1000000005 gives 5
      // and eight zeros, then 1, and is reversed at the end.
      if (n.empty() && rem == 0) break;
    }
  }
  return std::string(out.rbegin(), out.rend());
}

void strip_trailing_zeros(DecimalDigits& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Adds one unit at the last kept digit; a carry out of the first digit gives "1".
void increment(std::string& digits, int& exponent) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // "999" has become "000" here; it turns into "100" with the exponent one higher, so the length
  // stays the same.
  digits.insert(digits.begin(), '1');
  digits.pop_back();
  ++exponent;
}

}  // namespace

DecimalDigits decimal_digits(long double value, int max_digits) {
  DecimalDigits d;
  ExtendedParts parts = extended_parts(value);
  d.negative = parts.negative;
  if (parts.biased_exponent == 0x7FFF) {
    // Infinity has only the integer bit set; anything else is not a number.
    d.kind = (parts.significand << 1) == 0 ? DecimalDigits::Infinite : DecimalDigits::NotANumber;
    return d;
  }
  // Zero keeps its sign, with no digits.
  if (parts.significand == 0) return d;

  // The value is significand * 2^e2; a biased exponent of 0 scales like 1. For 1.0 the significand
  // is 2^63 and e2 is -63, so n becomes 10^63, which has 64 digits, and the exponent ends as 64 -
  // 63 = 1, meaning 0.1 * 10^1.
  int e2 = (parts.biased_exponent == 0 ? 1 : parts.biased_exponent) - 16383 - 63;
  Big n{static_cast<std::uint32_t>(parts.significand), static_cast<std::uint32_t>(parts.significand >> 32)};
  int e10 = 0;
  if (e2 >= 0) {
    shift_left(n, static_cast<unsigned>(e2));
  } else {
    // m / 2^k = m * 5^k / 10^k
    int k = -e2;
    e10 = -k;
    // 5^13 is the largest power of five that fits 32 bits.
    constexpr std::uint32_t five13 = 1220703125u;
    for (; k >= 13; k -= 13) mul_small(n, five13);
    for (; k > 0; --k) mul_small(n, 5);
  }
  d.digits = to_decimal(std::move(n));
  d.exponent = static_cast<int>(d.digits.size()) + e10;

  if (static_cast<int>(d.digits.size()) > max_digits) {
    std::size_t cut = static_cast<std::size_t>(max_digits);
    char first_dropped = d.digits[cut];
    bool rest_nonzero = d.digits.find_first_not_of('0', cut + 1) != std::string::npos;
    // Decides an exact half: to two digits, 125 stays 12 but 375 becomes 38.
    bool last_odd = cut > 0 && ((d.digits[cut - 1] - '0') & 1);
    d.digits.resize(cut);
    if (first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || last_odd))) {
      increment(d.digits, d.exponent);
    }
  }
  strip_trailing_zeros(d);
  return d;
}

void round_half_up(DecimalDigits& d, int keep) {
  if (d.kind != DecimalDigits::Finite || static_cast<int>(d.digits.size()) <= keep) return;
  if (keep < 0) {
    d.digits.clear();
  } else if (keep == 0) {
    // The first digit itself is dropped here: 0.7 becomes 1, stored as "1" with exponent 1, and
    // 0.4 becomes zero.
    bool up = d.digits[0] >= '5';
    d.digits.assign(up ? 1u : 0u, '1');
    if (up) ++d.exponent;
  } else {
    char first_dropped = d.digits[static_cast<std::size_t>(keep)];
    d.digits.resize(static_cast<std::size_t>(keep));
    if (first_dropped >= '5') increment(d.digits, d.exponent);
  }
  strip_trailing_zeros(d);
}
