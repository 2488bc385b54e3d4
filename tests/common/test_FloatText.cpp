/*
 * Pins down which texts parse_float accepts and how exactly it reads them. The first test runs
 * under a locale with a decimal comma, the second compares for equality at extended precision and
 * range.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "common/FloatText.h"
#include "tests/support/comma_locale.h"

namespace {

TEST(FloatText, DotIsTheDecimalSeparatorWhateverTheLocale) {
  const test_support::CommaLocale comma;
  ASSERT_NE(comma.name(), nullptr) << "no locale with a decimal comma (scripts/setup.sh makes one)";
  struct Case {
    const char* text;
    std::optional<long double> value;
  };
  const Case cases[] = {
      {"1.5", 1.5L},          {" -2.25 ", -2.25L},   {"+3", 3.0L},
      {"1E20", 1e20L},        {"1e-5", 1e-5L},       {"0", 0.0L},
      {"1,5", std::nullopt},  {"", std::nullopt},    {"abc", std::nullopt},
      {"1.5x", std::nullopt}, {"+-1", std::nullopt}, {"1e99999", std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = parse_float(c.text);
    ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
    // The Windows runtime reads at double precision: more than the 12 digits numbers are written with.
    if (got) {
      // Dividing by the expected value makes the tolerance relative, so 1e20 and 1e-5 are held to
      // the same precision. Zero cannot divide, so there the result itself is compared with 0.
      EXPECT_NEAR(static_cast<double>(*got / (*c.value == 0 ? 1 : *c.value)), *c.value == 0 ? 0.0 : 1.0, 1e-15)
          << c.text;
    }
  }
  EXPECT_TRUE(std::isinf(*parse_float("INF")));
  EXPECT_TRUE(std::isnan(*parse_float("NAN")));
}

TEST(FloatText, ReadsTheWholeExtendedPrecisionAndRange) {
  // Texts that FloatToStrDefault writes for values a double cannot hold.
  EXPECT_EQ(parse_float("1E400"), 1e400L);
  EXPECT_EQ(parse_float("-1.23456789012E-4000"), -1.23456789012e-4000L);
  // Doubles near 1E18 lie 128 apart, so the final 20 survives only in extended precision.
  EXPECT_EQ(parse_float("1.00000000000000002E18"), 1000000000000000020.0L);
  EXPECT_EQ(parse_float("0.1"), 0.1L);
  EXPECT_EQ(parse_float("1.18973149535723176502E4932"), std::numeric_limits<long double>::max());
  const auto tiny = parse_float("3.64519953188E-4951");
  ASSERT_TRUE(tiny.has_value());
  // Twelve digits are enough here, because the nearest representable value is the smallest
  // denormal itself.
  EXPECT_EQ(*tiny, std::numeric_limits<long double>::denorm_min());
  EXPECT_EQ(parse_float("1.2E4933"), std::nullopt);  // beyond the largest extended
}

}  // namespace
