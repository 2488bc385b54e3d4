// The S7 data-type conversions, bytes in and out.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "driver/HW_DataTypes.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Passes the number of bytes as the size, so the cases choose between one, two and four bytes by
// the length of their lists.
std::uint32_t raw_of(const Bytes& bytes) { return raw_from_bytes(bytes.data(), static_cast<int>(bytes.size())); }

// The size must match the type being checked, because it decides how many of the low bytes of raw
// are written.
Bytes bytes_of(std::uint32_t raw, int size) {
  Bytes out(size);
  raw_to_bytes(raw, size, out.data());
  return out;
}

// Both arrays are indexed by the type code, so their order is part of the check. Codes from 12 on
// have no row and give a null pointer.
TEST(DataTypes, TableNamesAndSizes) {
  const char* names[] = {"BYTE",      "INT",     "WORD",   "DINT", "DWORD", "BCD WORD",
                         "BCD DWORD", "S7 REAL", "S5TIME", "TIME", "DATE",  "TIME_OF_DAY"};
  const int sizes[] = {1, 2, 2, 4, 4, 2, 4, 4, 2, 4, 2, 4};
  for (int code = 0; code < DataTypeCount; ++code) {
    // Ends the test on a null pointer, which the two lines below would dereference.
    ASSERT_NE(data_type_info(code), nullptr);
    EXPECT_STREQ(data_type_info(code)->Name, names[code]);
    EXPECT_EQ(data_type_info(code)->Size, sizes[code]);
  }
  EXPECT_EQ(data_type_info(12), nullptr);
  EXPECT_EQ(data_type_info(255), nullptr);
}

struct ReadCase {
  unsigned code;
  Bytes bytes;
  long double value;
};

// 0xFF85 is 65413 as a WORD and 65413 - 65536 = -123 as an INT. In BCD the top bit is the sign, so
// 0xF123 and 0x8123 both give -123. For S5TIME the two bits above the three digits choose the
// unit: 0.01, 0.1, 1 or 10 seconds, so 0x1123 is 123 * 0.1 = 12.3. TIME and TIME_OF_DAY count
// milliseconds: 0x05DC is 1500, or 1.5 seconds. A code without a row succeeds with the value 0.
TEST(DataTypes, BytesReadBecomeValues) {
  const ReadCase cases[] = {
      {dtByte, {0xFF}, 255},
      {dtInt, {0xFF, 0x85}, -123},
      {dtInt, {0x7F, 0xFF}, 32767},
      {dtWord, {0xFF, 0x85}, 65413},
      {dtDInt, {0xFF, 0xFF, 0xFF, 0xFB}, -5},
      {dtDWord, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0L},
      {dtBcdWord, {0x01, 0x23}, 123},
      {dtBcdWord, {0xF1, 0x23}, -123},
      {dtBcdWord, {0x81, 0x23}, -123},
      {dtBcdDWord, {0x01, 0x23, 0x45, 0x67}, 1234567},
      {dtBcdDWord, {0x81, 0x23, 0x45, 0x67}, -1234567},
      {dtReal, {0x3F, 0x80, 0x00, 0x00}, 1.0L},
      {dtReal, {0xC0, 0x20, 0x00, 0x00}, -2.5L},
      {dtS5Time, {0x01, 0x23}, 1.23L},
      {dtS5Time, {0x11, 0x23}, 12.3L},
      {dtS5Time, {0x21, 0x23}, 123},
      {dtS5Time, {0x31, 0x23}, 1230},
      {dtS5Time, {0xC1, 0x23}, 1.23L},  // bits 14..15 ignored
      {dtTime, {0x00, 0x00, 0x05, 0xDC}, 1.5L},
      {dtTime, {0xFF, 0xFF, 0xFA, 0x24}, -1.5L},
      {dtDate, {0x12, 0x34}, 0x1234},
      {dtTimeOfDay, {0x00, 0x00, 0x05, 0xDC}, 1.5L},
      {12, {0x12, 0x34}, 0},
      {200, {0x12, 0x34}, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << static_cast<double>(c.value));
    std::uint32_t raw = raw_of(c.bytes);
    // Starts at a value that no case expects, so that the rows for unknown codes prove that 0 is
    // really stored.
    long double value = 99;
    EXPECT_TRUE(raw_to_value(c.code, raw, value));
    // An exact comparison: 123 hundredths must give the long double nearest to 1.23, and a double
    // widened afterwards would differ.
    EXPECT_EQ(value, c.value);
  }
}

// raw goes in and comes out. The two bytes arrive as 0x0000FF85 and the read leaves them extended
// to 32 bits, so whoever uses raw after the call sees the negative number.
TEST(DataTypes, IntReadStoresSignExtendedRaw) {
  std::uint32_t raw = raw_of({0xFF, 0x85});
  long double value = 0;
  ASSERT_TRUE(raw_to_value(dtInt, raw, value));
  EXPECT_EQ(raw, 0xFFFFFF85u);
}

TEST(DataTypes, NegativeBcdZeroReadsAsPlainZero) {
  for (const auto& [code, bytes] : {std::pair{dtBcdWord, Bytes{0x80, 0x00}}, {dtBcdDWord, Bytes{0x80, 0, 0, 0}}}) {
    std::uint32_t raw = raw_of(bytes);
    long double value = 1;
    ASSERT_TRUE(raw_to_value(code, raw, value));
    // The sign bit is asked for directly because -0 and 0 compare equal.
    EXPECT_FALSE(std::signbit(value)) << code;
  }
}

// The top bit of the fraction, 0x00400000, tells the two kinds of NaN apart. It is clear in
// 0x7F800001, which fails, and set in 0x7FC00000, which reads as a NaN.
TEST(DataTypes, RealNaNsAndInfinitiesRead) {
  long double value = 7;
  std::uint32_t raw = 0x7F800001u;  // signalling NaN: fails, value 0
  EXPECT_FALSE(raw_to_value(dtReal, raw, value));
  EXPECT_EQ(value, 0.0L);

  raw = 0x7FC00000u;
  EXPECT_TRUE(raw_to_value(dtReal, raw, value));
  EXPECT_TRUE(std::isnan(value));
  raw = 0xFF800000u;
  EXPECT_TRUE(raw_to_value(dtReal, raw, value));
  EXPECT_EQ(value, -std::numeric_limits<long double>::infinity());
}

// The value is passed by reference and may be changed by the write, hence one field for what goes
// in and one for what remains.
struct WriteCase {
  unsigned code;
  long double value;
  Bytes bytes;
  long double value_after;  // the value left in the channel
};

// BYTE, INT, WORD and DINT limit the value itself, so 300 as a BYTE leaves 255 behind. DWORD, the
// BCD types and S5TIME limit just the bytes and leave the value as it was. A fraction within range
// stays in the value while the bytes are rounded. A negative BCD number keeps its sign bit even
// when its digits round to zero, as -0.5 shows. S5TIME takes the finest unit whose count is below
// 999: 10 seconds are 1000 hundredths, so it is sent as 100 tenths. Its sign is dropped.
TEST(DataTypes, ValuesWrittenBecomeBytes) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const WriteCase cases[] = {
      {dtByte, 300, {0xFF}, 255},
      {dtByte, 2.5L, {0x02}, 2.5L},
      {dtByte, 3.5L, {0x04}, 3.5L},
      {dtByte, -3, {0x00}, 0},
      {dtByte, inf, {0xFF}, 255},
      {dtInt, 40000, {0x7F, 0xFF}, 32767},
      {dtInt, -40000, {0x80, 0x00}, -32768},
      {dtInt, -2, {0xFF, 0xFE}, -2},
      {dtInt, -2.5L, {0xFF, 0xFE}, -2.5L},
      {dtInt, -inf, {0x80, 0x00}, -32768},
      {dtWord, -1, {0x00, 0x00}, 0},
      {dtWord, 70000, {0xFF, 0xFF}, 65535},
      {dtDInt, -5, {0xFF, 0xFF, 0xFF, 0xFB}, -5},
      {dtDInt, 3e9L, {0x7F, 0xFF, 0xFF, 0xFF}, 2147483647},
      {dtDInt, -3e9L, {0x80, 0x00, 0x00, 0x00}, -2147483648.0L},
      {dtDWord, -1, {0x00, 0x00, 0x00, 0x00}, -1},
      {dtDWord, 2147483647.3L, {0x7F, 0xFF, 0xFF, 0xFF}, 2147483647.3L},
      {dtDWord, 3e9L, {0xB2, 0xD0, 0x5E, 0x00}, 3e9L},
      {dtDWord, 5e9L, {0xFF, 0xFF, 0xFF, 0xFF}, 5e9L},
      {dtBcdWord, -123, {0x81, 0x23}, -123},
      {dtBcdWord, 1000, {0x09, 0x99}, 1000},
      {dtBcdWord, -1000, {0x89, 0x99}, -1000},
      {dtBcdWord, -0.5L, {0x80, 0x00}, -0.5L},
      {dtBcdWord, 12.5L, {0x00, 0x12}, 12.5L},
      {dtBcdDWord, 12345678, {0x09, 0x99, 0x99, 0x99}, 12345678},
      {dtBcdDWord, -42, {0x80, 0x00, 0x00, 0x42}, -42},
      {dtReal, -2.5L, {0xC0, 0x20, 0x00, 0x00}, -2.5L},
      {dtReal, inf, {0x7F, 0x80, 0x00, 0x00}, inf},
      {dtS5Time, 1.5L, {0x01, 0x50}, 1.5L},
      {dtS5Time, 10, {0x11, 0x00}, 10},
      {dtS5Time, 100, {0x21, 0x00}, 100},
      {dtS5Time, 998.5L, {0x29, 0x98}, 998.5L},  // a count below 999: seconds, the half to even
      {dtS5Time, 999, {0x31, 0x00}, 999},        // a count of 999 is not below 999: tens of seconds
      {dtS5Time, 5000, {0x35, 0x00}, 5000},
      {dtS5Time, 20000, {0x39, 0x99}, 20000},
      {dtS5Time, -1.5L, {0x01, 0x50}, -1.5L},
      {dtS5Time, inf, {0x39, 0x99}, inf},
      {dtTime, 1.5L, {0x00, 0x00, 0x05, 0xDC}, 1.5L},
      {dtTime, -1.5L, {0xFF, 0xFF, 0xFA, 0x24}, -1.5L},
      {dtTime, 4294967.296L, {0x00, 0x00, 0x00, 0x00}, 4294967.296L},  // low 32 bits of 2^32
      {dtDate, 70000, {0x11, 0x70}, 70000},                            // low 16 bits sent
      {dtDate, 2.5L, {0x00, 0x02}, 2.5L},
      {dtDate, 3.5L, {0x00, 0x04}, 3.5L},
      {dtTimeOfDay, 1.5L, {0x00, 0x00, 0x05, 0xDC}, 1.5L},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << static_cast<double>(c.value));
    long double value = c.value;
    // A pattern instead of zero, so that a write that leaves raw untouched cannot pass in the
    // cases that expect zero bytes.
    std::uint32_t raw = 0x5A5A5A5Au;
    ASSERT_TRUE(value_to_raw(c.code, value, raw));
    // The size comes from the table, so for the short types the upper bytes of raw are not
    // compared.
    EXPECT_EQ(bytes_of(raw, data_type_info(c.code)->Size), c.bytes);
    EXPECT_EQ(value, c.value_after);
  }
}

// Halves go to the even neighbour: 2.5 to 2, 3.5 to 4 and -2.5 to -2, which is 0xFFFFFFFE. Between
// 2 and 4 the extended format has steps of 2^-62, so the last case is the very next value above
// 2.5 and must go up to 3. Passing through a double on the way would lose that step and give 2.
TEST(DataTypes, RoundingIsHalfToEvenOnTheExtendedValue) {
  const struct {
    long double value;
    std::uint32_t raw;
  } cases[] = {{2.5L, 2},
               {3.5L, 4},
               {-2.5L, 0xFFFFFFFEu},
               {0.5L, 0},
               {1.5L, 2},
               // Just above a half in extended precision, although a double would round it to the half.
               {2.5L + 0x1p-62L, 3}};
  for (const auto& c : cases) {
    // A copy, because value_to_raw takes the value by reference and may change it.
    long double value = c.value;
    std::uint32_t raw = 0;
    ASSERT_TRUE(value_to_raw(dtDInt, value, raw));
    EXPECT_EQ(raw, c.raw) << static_cast<double>(c.value);
  }
}

// The rounding works on the bits of the value; the C library's round to nearest of the
// FPU is the reference, over halves, the edges of the 64-bit range and a sweep of values.
TEST(DataTypes, RoundingOnTheBitsAgreesWithTheFpu) {
  // Just below 2^63 the extended format has steps of 0.5, so 2^63 - 0.5 is the largest value with
  // a fraction; from 2^63 on there are whole numbers only. The tiny values must become a zero that
  // keeps their sign.
  std::vector<long double> values = {0.0L,
                                     -0.0L,
                                     0.5L,
                                     -0.5L,
                                     0.49999999999999999995L,
                                     1.5L,
                                     2.5L,
                                     -3.5L,
                                     0x1p62L + 0.5L,
                                     0x1p63L - 1.0L,
                                     0x1p63L,
                                     -0x1p63L,
                                     0x1p64L,
                                     1e30L,
                                     -1e-4000L,
                                     0x1p-16445L,
                                     0x1p63L - 0.5L,
                                     -(0x1p63L - 0.5L),
                                     0x1p63L - 1.5L,
                                     std::numeric_limits<long double>::infinity(),
                                     -std::numeric_limits<long double>::infinity(),
                                     std::numeric_limits<long double>::quiet_NaN(),
                                     std::numeric_limits<long double>::denorm_min(),
                                     -std::numeric_limits<long double>::max()};
  // A fixed start makes a failure repeatable. It must not be zero, since shifts and exclusive-ors
  // of zero give zero again.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    // Exponents from 2^-3 to 2^66, so that every shift of the significand is met.
    const long double v =
        std::ldexp(static_cast<long double>(next() | (std::uint64_t{1} << 63)), static_cast<int>(next() % 70) - 66);
    // The random values are made positive, so half of them, on average, are negated here to try
    // both signs.
    values.push_back(next() & 1 ? -v : v);
    values.push_back(std::nearbyintl(v) + (next() & 1 ? 0.5L : -0.5L));  // exact halves
  }
  const int mode = std::fegetround();
  // nearbyintl follows the current rounding mode, so it is a valid reference only with round to
  // nearest in force.
  std::fesetround(FE_TONEAREST);
  for (long double v : values) {
    const long double expected = std::nearbyintl(v);
    const long double got = round_half_even(v);
    // Compares the ten bytes of the extended format and leaves out the padding behind them. A
    // comparison by value would accept 0 for -0 and would reject a NaN that matches.
    ASSERT_EQ(std::memcmp(&expected, &got, 10), 0) << static_cast<double>(v);
  }
  std::fesetround(mode);
}

// Rounding upward would turn 2.5 into 3 if the conversion used the mode of the FPU. The result
// must be 2, and the caller's mode must still be set afterwards.
TEST(DataTypes, RoundingIgnoresTheCallersRoundingMode) {
  const int mode = std::fegetround();
  std::fesetround(FE_UPWARD);
  long double value = 2.5L;
  std::uint32_t raw = 0;
  const bool ok = value_to_raw(dtDInt, value, raw);
  const int mode_after = std::fegetround();
  // Put back before the first assertion, because a failed ASSERT leaves the function and would
  // otherwise pass the upward mode on to later tests.
  std::fesetround(mode);
  ASSERT_TRUE(ok);
  EXPECT_EQ(raw, 2u);
  EXPECT_EQ(mode_after, FE_UPWARD);
}

// A NaN has no integer form, so it fails for all types but REAL, which refuses just the signalling
// one and numbers too large for a float. For the time types 1e17 seconds are 1e20 milliseconds,
// more than a signed 64-bit integer holds; so are 1e19 days for DATE. Smaller numbers that merely
// exceed the field are cut to its low bits instead, as the table of writes shows.
TEST(DataTypes, FailedWritesLeaveRawAndValueAlone) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  const struct {
    unsigned code;
    long double value;
  } cases[] = {
      {dtByte, nan},
      {dtInt, nan},
      {dtWord, nan},
      {dtDInt, nan},
      {dtDWord, nan},
      {dtBcdWord, nan},
      {dtBcdDWord, nan},
      {dtS5Time, nan},
      {dtTime, nan},
      {dtDate, nan},
      {dtTimeOfDay, nan},
      {dtReal, 1e39L},
      {dtReal, -1e39L},
      {dtTime, inf},
      {dtTime, 1e17L},
      {dtDate, -inf},
      {dtDate, 1e19L},
      {dtTimeOfDay, -1e17L},
      {dtReal, std::numeric_limits<long double>::signaling_NaN()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " value " << static_cast<double>(c.value));
    long double value = c.value;
    std::uint32_t raw = 0x12345678u;
    EXPECT_FALSE(value_to_raw(c.code, value, raw));
    EXPECT_EQ(raw, 0x12345678u);
    // Compares bytes because a NaN is not equal to itself. Ten bytes are the number without its
    // padding.
    EXPECT_EQ(std::memcmp(&value, &c.value, 10), 0);
  }
}

// A quiet NaN is written with its sign, which gives 0xFFC00000.
TEST(DataTypes, RealWriteEdges) {
  long double value = -std::numeric_limits<long double>::quiet_NaN();
  std::uint32_t raw = 0;
  ASSERT_TRUE(value_to_raw(dtReal, value, raw));
  EXPECT_EQ(raw, 0xFFC00000u);

  // The largest long double that still rounds down to the largest float.
  value = 0x1.ffffffp127L - 0x1p64L;
  ASSERT_TRUE(value_to_raw(dtReal, value, raw));
  EXPECT_EQ(raw, 0x7F7FFFFFu);
  // Exactly halfway between the largest float and 2^128. The tie goes to the even side, 2^128,
  // which no float can hold, so the write fails.
  value = 0x1.ffffffp127L;
  EXPECT_FALSE(value_to_raw(dtReal, value, raw));
}

// Returns true although nothing is converted, so the result alone does not tell a caller that raw
// was set. Reading such a code differs: it stores the value 0.
TEST(DataTypes, CodeOutsideTheTableChangesNothingOnWrite) {
  long double value = 12.75L;
  std::uint32_t raw = 0xCAFEu;
  EXPECT_TRUE(value_to_raw(12, value, raw));
  EXPECT_EQ(raw, 0xCAFEu);
  EXPECT_EQ(value, 12.75L);
}

// With fewer than four bytes the low part of raw is written and the upper part dropped: two bytes
// of 0x01020304 are 03 04.
TEST(DataTypes, BytesAssembleMostSignificantFirst) {
  EXPECT_EQ(raw_of({0xAB}), 0xABu);
  EXPECT_EQ(raw_of({0xAB, 0xCD}), 0xABCDu);
  EXPECT_EQ(raw_of({0x01, 0x02, 0x03, 0x04}), 0x01020304u);
  EXPECT_EQ(bytes_of(0x01020304u, 4), (Bytes{0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(bytes_of(0x01020304u, 2), (Bytes{0x03, 0x04}));
  EXPECT_EQ(bytes_of(0x01020304u, 1), (Bytes{0x04}));
}

}  // namespace
