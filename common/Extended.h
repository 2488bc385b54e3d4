// The host's 80-bit extended value: 64-bit significand with explicit integer bit, then
// sign and 15-bit exponent, little-endian, ten bytes. On x86 with g++ this is the first
// ten bytes of a long double.
#pragma once
#include <cstdint>
#include <cstring>

static_assert(sizeof(long double) >= 10, "long double must hold the x87 80-bit format");

inline long double extended_from_bytes(const void* ten_bytes) {
  long double value = 0.0L;
  std::memcpy(&value, ten_bytes, 10);
  return value;
}

inline void extended_to_bytes(long double value, void* ten_bytes) { std::memcpy(ten_bytes, &value, 10); }

struct ExtendedParts {
  bool negative;
  std::uint16_t biased_exponent;  // 15 bits; 0x7FFF: infinite or not a number
  std::uint64_t significand;      // with its explicit integer bit
};

inline ExtendedParts extended_parts(long double value) {
  unsigned char bytes[10];
  extended_to_bytes(value, bytes);
  ExtendedParts parts{};
  std::memcpy(&parts.significand, bytes, 8);
  std::uint16_t top = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  parts.negative = (top & 0x8000) != 0;
  parts.biased_exponent = top & 0x7FFF;
  return parts;
}
