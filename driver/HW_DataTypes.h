// The S7 data types of a channel and the conversions between a channel's PLC bytes and
// the extended value exchanged with the host. Pure functions: no I/O, no allocation.
#pragma once
#include <cstdint>

// One row of the data-type table: the name shown in hints and messages, the bytes the
// channel covers in its PLC area.
struct TDataTypeInfo {
  const char* Name;
  int Size;
};

// The data-type codes (byte 1 of a channel's options).
enum TChannelDataType : std::uint8_t {
  dtByte = 0,
  dtInt = 1,
  dtWord = 2,
  dtDInt = 3,
  dtDWord = 4,
  dtBcdWord = 5,
  dtBcdDWord = 6,
  dtReal = 7,
  dtS5Time = 8,
  dtTime = 9,
  dtDate = 10,
  dtTimeOfDay = 11,
};

inline constexpr int DataTypeCount = 12;
extern const TDataTypeInfo DataTypes[DataTypeCount];

// The row for a code, or nullptr for a code outside the table: callers never index
// DataTypes with an unchecked code.
inline const TDataTypeInfo* data_type_info(unsigned code) {
  return code < static_cast<unsigned>(DataTypeCount) ? &DataTypes[code] : nullptr;
}

// Raw value from the item's bytes, most significant first (size 1, 2 or 4; any other
// size gives 0).
std::uint32_t raw_from_bytes(const unsigned char* bytes, int size);
// The low `size` bytes of raw, most significant first, into out.
void raw_to_bytes(std::uint32_t raw, int size, unsigned char* out);

// Rounds to the nearest integer, halves to even, whatever rounding mode the caller's
// floating-point unit is in.
long double round_half_even(long double value);

// After a read: value from raw by the type code. value starts at 0 and stays 0 for a code
// outside the table. INT stores its sign-extended number back into raw. False (value 0)
// for an S7 REAL whose bits are a signalling NaN.
bool raw_to_value(unsigned code, std::uint32_t& raw, long double& value);

// Before a write: raw from value by the type code, clamping value itself where the type
// does. A code outside the table changes nothing. False, with raw and value unchanged,
// when value is not a number (S7 REAL converts a quiet NaN), when an S7 REAL is finite but
// too large for single precision, or when TIME, DATE or TIME_OF_DAY scale it outside the
// signed 64-bit range.
bool value_to_raw(unsigned code, long double& value, std::uint32_t& raw);
