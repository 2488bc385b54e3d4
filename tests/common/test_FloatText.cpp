#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "common/FloatText.h"

namespace {

TEST(FloatText, DotIsTheDecimalSeparatorWhateverTheLocale) {
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where available; "." must hold either way
  struct Case {
    const char* text;
    std::optional<long double> value;
  };
  const Case cases[] = {
      {"1.5", 1.5L},     {" -2.25 ", -2.25L}, {"+3", 3.0L},         {"1E20", 1e20L},
      {"1e-5", 1e-5L},   {"0", 0.0L},         {"1,5", std::nullopt}, {"", std::nullopt},
      {"abc", std::nullopt}, {"1.5x", std::nullopt}, {"+-1", std::nullopt}, {"1e99999", std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = parse_float(c.text);
    ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
    // The Windows runtime reads at double precision: more than the 12 digits numbers are written with.
    if (got) {
      EXPECT_NEAR(static_cast<double>(*got / (*c.value == 0 ? 1 : *c.value)), *c.value == 0 ? 0.0 : 1.0, 1e-15) << c.text;
    }
  }
  EXPECT_TRUE(std::isinf(*parse_float("INF")));
  EXPECT_TRUE(std::isnan(*parse_float("NAN")));
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
