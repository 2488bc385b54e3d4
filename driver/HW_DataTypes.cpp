#include "driver/HW_DataTypes.h"

#include <cfenv>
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

long double round_half_even(long double value) {
  const int mode = std::fegetround();
  if (mode == FE_TONEAREST) return std::nearbyintl(value);
  std::fesetround(FE_TONEAREST);
  const long double rounded = std::nearbyintl(value);
  std::fesetround(mode);
  return rounded;
}

namespace {

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;

enum class ValueClass { finite, infinite, quiet_nan, other_nan };

// Classified from the bits, so that no comparison touches a NaN: the host may run with
// the invalid-operation exception unmasked. Unnormals and pseudo-NaNs, which the FPU
// rejects as operands, count as not a number.
ValueClass classify(long double value) {
  const ExtendedParts parts = extended_parts(value);
  if (parts.biased_exponent == 0x7FFF) {
    if (parts.significand == integer_bit) return ValueClass::infinite;
    if ((parts.significand & integer_bit) && (parts.significand & quiet_bit)) return ValueClass::quiet_nan;
    return ValueClass::other_nan;
  }
  if (parts.biased_exponent != 0 && !(parts.significand & integer_bit)) return ValueClass::other_nan;
  return ValueClass::finite;
}

// The rounded value as a signed 64-bit integer; false outside that range.
bool round_to_int64(long double value, std::int64_t& out) {
  const long double rounded = round_half_even(value);
  if (!(rounded >= -0x1p63L && rounded < 0x1p63L)) return false;
  out = static_cast<std::int64_t>(rounded);
  return true;
}

// Rounds a value already clamped into a small range.
std::uint32_t rounded_low_bits(long double value) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(round_half_even(value)));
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

long double clamp(long double value, long double low, long double high) {
  if (value > high) return high;
  if (!(value >= low)) return low;
  return value;
}

// Signed BCD: the digits of the clamped and rounded magnitude, sign_bit set below zero.
std::uint32_t signed_bcd(long double value, long double limit, int digits, std::uint32_t sign_bit) {
  const long double copy = clamp(value, -limit, limit);
  const std::int64_t n = static_cast<std::int64_t>(round_half_even(copy));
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
  value = 0.0L;
  const std::uint32_t word = raw & 0xFFFF;
  switch (code) {
    case dtByte:
      value = raw & 0xFF;
      break;
    case dtInt:
      raw = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(word)));
      value = static_cast<std::int32_t>(raw);
      break;
    case dtWord:
    case dtDate:
      value = word;
      break;
    case dtDInt:
      value = static_cast<std::int32_t>(raw);
      break;
    case dtDWord:
      value = raw;
      break;
    case dtBcdWord: {
      const long double n = bcd_number(word & 0xFFF, 3);
      value = (word & 0xF000) && n != 0 ? -n : n;  // a signed zero reads as plain 0
      break;
    }
    case dtBcdDWord: {
      const long double n = bcd_number(raw & 0x0FFFFFFF, 7);
      value = (raw & 0xF0000000u) && n != 0 ? -n : n;
      break;
    }
    case dtReal: {
      const bool nan = (raw & 0x7F800000u) == 0x7F800000u && (raw & 0x7FFFFF) != 0;
      if (nan && !(raw & 0x400000)) return false;  // signalling NaN
      float single;
      std::memcpy(&single, &raw, sizeof single);
      value = single;
      break;
    }
    case dtS5Time:
      value = s5time_seconds(word);
      break;
    case dtTime:
    case dtTimeOfDay:
      value = static_cast<long double>(static_cast<std::int32_t>(raw)) / 1000.0L;
      break;
    default:
      break;
  }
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
      value = clamp(value, 0.0L, 255.0L);
      raw = rounded_low_bits(value);
      break;
    case dtInt:
      value = clamp(value, -32768.0L, 32767.0L);
      raw = rounded_low_bits(value);
      break;
    case dtWord:
      value = clamp(value, 0.0L, 65535.0L);
      raw = rounded_low_bits(value);
      break;
    case dtDInt:
      value = clamp(value, -2147483648.0L, 2147483647.0L);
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
      if (cls != ValueClass::finite || !round_to_int64(value * 1000.0L, n)) return false;
      raw = static_cast<std::uint32_t>(n);
      break;
    case dtDate:
      if (cls != ValueClass::finite || !round_to_int64(value, n)) return false;
      raw = static_cast<std::uint32_t>(n);
      break;
  }
  return true;
}

// The channel's conversions, by the data-type code in byte 1 of its options.
bool TChannel::RawToValue() { return raw_to_value(GetOption(1), RawValue, Value); }
bool TChannel::ValueToRaw() { return value_to_raw(GetOption(1), Value, RawValue); }
