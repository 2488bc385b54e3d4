// Format: the module's C-style formatting of one or more arguments.
#include <gtest/gtest.h>

#include "vcl/SysUtils.h"

namespace {

// Compares formatted strings with exact expected text, then checks the decimal separator and the
// errors. DecimalSeparator is a global that Format reads at each call, so tests that print
// fractions set it first.
TEST(Format, DirectivesWidthsAndPrecisions) {
  DecimalSeparator = '.';
  struct Case {
    // Holds the finished result: Format runs for all rows while the array is built, so a throw
    // there ends the test before any comparison.
    std::string text;
    const char* expected;
  } cases[] = {
      {Format("%3d", {5}), "  5"},
      {Format("%-4d|", {-7}), "-7  |"},
      {Format("%.4d", {-42}), "-0042"},
      {Format("%d", {-2147483647 - 1}), "-2147483648"},
      {Format("%u", {-1}), "4294967295"},
      {Format("%x %.8x", {255, -1}), "FF FFFFFFFF"},
      {Format("0x%s = %4.4f", {"0000002A", 42.0L}), "0x0000002A = 42.0000"},
      {Format("%.3s|%5s|%-5s|", {"abcdef", "ab", "ab"}), "abc|   ab|ab   |"},
      {Format("%*d|%-*d|", {4, 1, 3, 2}), "   1|2  |"},
      {Format("%16.10g", {0.1L}), "             0.1"},
      {Format("%g %e", {1e20L, 1.5L}), "1E20 1.50000000000000E+000"},
      {Format("%.2f %.0f", {-0.125L, 2.5L}), "-0.13 3"},
      {Format("%n", {1234567.891L}), "1,234,567.89"},
      {Format("100%% of %s", {"it"}), "100% of it"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(Format, TheDecimalSeparatorOfTheModule) {
  DecimalSeparator = ',';
  EXPECT_EQ(Format("%4.2f", {1.5L}), "1,50");
  // Also leaves the point in place for whatever runs next.
  DecimalSeparator = '.';
  EXPECT_EQ(Format("%4.2f", {1.5L}), "1.50");
}

TEST(Format, ADirectiveWithoutItsArgumentIsAFormatError) {
  // Integers and floating values are not converted into each other, in either direction.
  EXPECT_THROW(Format("%d", {1.5L}), EConvertError);
  EXPECT_THROW(Format("%f", {1}), EConvertError);
  EXPECT_THROW(Format("%s", {3}), EConvertError);
  EXPECT_THROW(Format("%d %d", {3}), EConvertError);
  EXPECT_THROW(Format("%q", {3}), EConvertError);
  EXPECT_THROW(Format("50%", {}), EConvertError);
  // Surplus arguments, unlike missing ones, are ignored.
  EXPECT_EQ(Format("no directive", {7}), "no directive");
}

}  // namespace
