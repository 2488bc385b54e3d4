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

// The ten bytes straight into or out of a value that lives in memory: no round trip
// through the FPU, which would stall on the parts just stored.
inline void extended_from_bytes(const void* ten_bytes, long double& value) { std::memcpy(&value, ten_bytes, 10); }
inline void extended_to_bytes(const long double& value, void* ten_bytes) { std::memcpy(ten_bytes, &value, 10); }

struct ExtendedParts {
  bool negative;
  std::uint16_t biased_exponent;  // 15 bits; 0x7FFF: infinite or not a number
  std::uint64_t significand;      // with its explicit integer bit
};

// Read from the value's own bytes: a value that lives in memory is not stored again first
// (an 80-bit store read back in parts stalls the processor).
inline ExtendedParts extended_parts(const long double& value) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&value);
  ExtendedParts parts{};
  std::memcpy(&parts.significand, bytes, 8);
  std::uint16_t top = static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
  parts.negative = (top & 0x8000) != 0;
  parts.biased_exponent = top & 0x7FFF;
  return parts;
}
