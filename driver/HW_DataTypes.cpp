#include "driver/HW_DataTypes.h"

#include <cstdint>
#include <cmath>
#include <cstring>

#include "common/Extended.h"
#include "driver/HW_Channels.h"

const TDataTypeInfo DataTypes[DataTypeCount] = {
    {"BYTE", 1},      {"INT", 2},     {"WORD", 2},   {"DINT", 4}, {"DWORD", 4}, {"BCD WORD", 2},
    {"BCD DWORD", 4}, {"S7 REAL", 4}, {"S5TIME", 2}, {"TIME", 4}, {"DATE", 2},  {"TIME_OF_DAY", 4},
};

std::uint32_t raw_from_bytes(const unsigned char* bytes, int size) {
  switch (size) {
    case 1:
      return bytes[0];
    case 2:
      return (std::uint32_t{bytes[0]} << 8) | bytes[1];
    case 4:
      return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
             bytes[3];
    default:
      return 0;
  }
}

void raw_to_bytes(std::uint32_t raw, int size, unsigned char* out) {
  for (int i = 0; i < size; ++i) out[i] = static_cast<unsigned char>(raw >> (8 * (size - 1 - i)));
}

namespace {

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
constexpr int exponent_bias = 16383;

// Rounds halves to even on the bits of the extended value: integer work only, so that
// neither the rounding mode nor the FPU's control word is read or set. False for a value
// that is not a number, an infinity, or a rounded value outside the signed 64-bit range.
bool round_bits_to_int64(const long double& value, std::int64_t& out) {
  const ExtendedParts parts = extended_parts(value);
  if (parts.biased_exponent == 0x7FFF) return false;
  // An unnormal (exponent set, integer bit clear) is no number to the FPU either.
  if (parts.biased_exponent != 0 && !(parts.significand & integer_bit)) return false;
  // value = significand * 2^(exponent - 63)
  const int exponent = parts.biased_exponent - exponent_bias;
  std::uint64_t magnitude = 0;
  if (exponent >= 63) {
    // 2^63 and beyond: only -2^63 itself is in range.
    if (exponent != 63 || !parts.negative || parts.significand != integer_bit) return false;
    out = INT64_MIN;
    return true;
  }
  if (exponent >= -1) {
    const int shift = 63 - exponent;  // 1..64
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const std::uint64_t fraction = parts.significand & (half | (half - 1));
    magnitude = shift == 64 ? 0 : parts.significand >> shift;
    if (fraction > half || (fraction == half && (magnitude & 1))) ++magnitude;
  }
  // Below 0.5 the magnitude stays 0.
  if (parts.negative) {
    if (magnitude > integer_bit) return false;
    out = static_cast<std::int64_t>(0 - magnitude);
  } else {
    if (magnitude >= integer_bit) return false;
    out = static_cast<std::int64_t>(magnitude);
  }
  return true;
}

}  // namespace

long double round_half_even(long double value) {
  std::int64_t n = 0;
  if (!round_bits_to_int64(value, n)) {
    // 2^63 - 0.5, the one value below 2^63 that is no whole number, rounds up to 2^63 (even);
    // values from 2^63 on are whole already; infinities and NaNs stay what they are.
    const ExtendedParts parts = extended_parts(value);
    const bool below_two_to_63 = parts.biased_exponent == exponent_bias + 62 && (parts.significand & integer_bit);
    return below_two_to_63 && !parts.negative ? 0x1p63L : value;
  }
  const long double rounded = static_cast<long double>(n);
  return extended_parts(value).negative && n == 0 ? -rounded : rounded;
}

namespace {

enum class ValueClass { finite, infinite, quiet_nan, other_nan };

// Classified from the bits, so that no comparison touches a NaN: the host may run with
// the invalid-operation exception unmasked. Unnormals and pseudo-NaNs, which the FPU
// rejects as operands, count as not a number.
ValueClass classify(const long double& value) {
  const ExtendedParts parts = extended_parts(value);
  if (parts.biased_exponent == 0x7FFF) {
    if (parts.significand == integer_bit) return ValueClass::infinite;
    if ((parts.significand & integer_bit) && (parts.significand & quiet_bit)) return ValueClass::quiet_nan;
    return ValueClass::other_nan;
  }
  if (parts.biased_exponent != 0 && !(parts.significand & integer_bit)) return ValueClass::other_nan;
  return ValueClass::finite;
}

// Rounds a value already clamped into a small range.
std::uint32_t rounded_low_bits(const long double& value) {
  std::int64_t n = 0;
  round_bits_to_int64(value, n);
  return static_cast<std::uint32_t>(n);
}

std::uint32_t bcd_digits(std::uint32_t number, int digits) {
  std::uint32_t bcd = 0;
  for (int i = 0; i < digits; ++i) {
    bcd |= (number % 10) << (4 * i);
    number /= 10;
  }
  return bcd;
}

std::uint32_t bcd_number(std::uint32_t bcd, int digits) {
  std::uint32_t number = 0;
  for (int i = digits - 1; i >= 0; --i) number = number * 10 + ((bcd >> (4 * i)) & 0xF);
  return number;
}

// Stores only when the value changes, so that a value in range is read from where it lies.
void clamp(long double& value, long double low, long double high) {
  if (value > high)
    value = high;
  else if (!(value >= low))
    value = low;
}

// Signed BCD: the digits of the clamped and rounded magnitude, sign_bit set below zero.
std::uint32_t signed_bcd(long double value, long double limit, int digits, std::uint32_t sign_bit) {
  long double copy = value;
  clamp(copy, -limit, limit);
  std::int64_t n = 0;
  round_bits_to_int64(copy, n);
  const std::uint32_t magnitude = static_cast<std::uint32_t>(n < 0 ? -n : n);
  return bcd_digits(magnitude, digits) | (copy < 0 ? sign_bit : 0);
}

// Single precision by the FPU's round to nearest; a quiet NaN keeps its sign and the top
// bits of its payload. False for a finite value that rounds beyond the largest float.
bool to_single_bits(long double value, ValueClass cls, std::uint32_t& bits) {
  if (cls == ValueClass::quiet_nan) {
    const ExtendedParts parts = extended_parts(value);
    bits = (parts.negative ? 0x80000000u : 0u) | 0x7F800000u |
           static_cast<std::uint32_t>((parts.significand >> 40) & 0x7FFFFF);
    return true;
  }
  // 2^128 - 2^103: the halfway point above the largest float, from where rounding overflows.
  if (cls == ValueClass::finite && std::fabs(value) >= 0x1.ffffffp127L) return false;
  const float single = static_cast<float>(value);
  std::memcpy(&bits, &single, sizeof bits);
  return true;
}

// S5TIME: the first time base (0.01 s, 0.1 s, 1 s) whose count stays below 999, else 10 s
// with the count capped at 999.
std::uint32_t s5time_bits(long double value) {
  const long double magnitude = std::fabs(value);
  static constexpr long double scales[3] = {100.0L, 10.0L, 1.0L};
  std::uint32_t base = 3;
  long double count = magnitude / 10.0L;
  for (std::uint32_t b = 0; b < 3; ++b) {
    if (magnitude * scales[b] < 999.0L) {
      base = b;
      count = magnitude * scales[b];
      break;
    }
  }
  if (count > 999.0L) count = 999.0L;
  return base * 4096 + bcd_digits(rounded_low_bits(count), 3);
}

long double s5time_seconds(std::uint32_t word) {
  const long double count = bcd_number(word & 0xFFF, 3);
  switch ((word >> 12) & 3) {
    case 0:
      return count / 100.0L;
    case 1:
      return count / 10.0L;
    case 2:
      return count;
    default:
      return count * 10.0L;
  }
}

}  // namespace

bool raw_to_value(unsigned code, std::uint32_t& raw, long double& value) {
  // Formed in a local and stored once.
  long double v = 0.0L;
  const std::uint32_t word = raw & 0xFFFF;
  switch (code) {
    case dtByte:
      v = raw & 0xFF;
      break;
    case dtInt:
      raw = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word)));
      v = static_cast<std::int32_t>(raw);
      break;
    case dtWord:
    case dtDate:
      v = word;
      break;
    case dtDInt:
      v = static_cast<std::int32_t>(raw);
      break;
    case dtDWord:
      v = raw;
      break;
    case dtBcdWord: {
      const long double n = bcd_number(word & 0xFFF, 3);
      v = (word & 0xF000) && n != 0 ? -n : n;  // a signed zero reads as plain 0
      break;
    }
    case dtBcdDWord: {
      const long double n = bcd_number(raw & 0x0FFFFFFF, 7);
      v = (raw & 0xF0000000u) && n != 0 ? -n : n;
      break;
    }
    case dtReal: {
      const bool nan = (raw & 0x7F800000u) == 0x7F800000u && (raw & 0x7FFFFF) != 0;
      if (nan && !(raw & 0x400000)) {  // signalling NaN
        value = 0.0L;
        return false;
      }
      float single;
      std::memcpy(&single, &raw, sizeof single);
      v = single;
      break;
    }
    case dtS5Time:
      v = s5time_seconds(word);
      break;
    case dtTime:
    case dtTimeOfDay:
      v = static_cast<long double>(static_cast<std::int32_t>(raw)) / 1000.0L;
      break;
    default:
      break;
  }
  value = v;
  return true;
}

bool value_to_raw(unsigned code, long double& value, std::uint32_t& raw) {
  if (code >= static_cast<unsigned>(DataTypeCount)) return true;
  const ValueClass cls = classify(value);
  if (code == dtReal) {
    if (cls == ValueClass::other_nan) return false;
    return to_single_bits(value, cls, raw);
  }
  if (cls == ValueClass::quiet_nan || cls == ValueClass::other_nan) return false;

  std::int64_t n = 0;
  switch (code) {
    case dtByte:
      clamp(value, 0.0L, 255.0L);
      raw = rounded_low_bits(value);
      break;
    case dtInt:
      clamp(value, -32768.0L, 32767.0L);
      raw = rounded_low_bits(value);
      break;
    case dtWord:
      clamp(value, 0.0L, 65535.0L);
      raw = rounded_low_bits(value);
      break;
    case dtDInt:
      clamp(value, -2147483648.0L, 2147483647.0L);
      raw = rounded_low_bits(value);
      break;
    case dtDWord:
      if (value <= 0.0L)
        raw = 0;
      else if (value > 4294967295.0L)
        raw = 0xFFFFFFFFu;
      else
        raw = rounded_low_bits(value);
      break;
    case dtBcdWord:
      raw = signed_bcd(value, 999.0L, 3, 0x8000u);
      break;
    case dtBcdDWord:
      raw = signed_bcd(value, 9999999.0L, 7, 0x80000000u);
      break;
    case dtS5Time:
      raw = s5time_bits(value);
      break;
    case dtTime:
    case dtTimeOfDay:
      if (cls != ValueClass::finite || !round_bits_to_int64(value * 1000.0L, n)) return false;
      raw = static_cast<std::uint32_t>(n);
      break;
    case dtDate:
      if (cls != ValueClass::finite || !round_bits_to_int64(value, n)) return false;
      raw = static_cast<std::uint32_t>(n);
      break;
  }
  return true;
}

// The channel's conversions, by the data-type code in byte 1 of its options.
bool TChannel::RawToValue() { return raw_to_value(GetOption(1), RawValue, Value); }
bool TChannel::ValueToRaw() { return value_to_raw(GetOption(1), Value, RawValue); }
