/*
 * Runs parse_int over a table of texts, each paired with its number or with nullopt for a refusal.
 * Anything left over after the digits refuses the whole text.
 */
#include <gtest/gtest.h>

#include "common/IntText.h"

namespace {

struct Case {
  const char* text;
  std::optional<std::int32_t> value;
};

TEST(IntText, Syntax) {
  // Hex digits fill all 32 bits and are read as two's complement, so 0XFFFFFFFF gives -1, while
  // decimal stops at the signed limits. A hex text takes no sign.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"  42", 42},
      {"\t7", std::nullopt},  // a TAB is no blank
      {" \t7", std::nullopt},
      {"+5", 5},
      {"-5", -5},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$FF", 255},
      {"x10", 16},
      {"X10", 16},
      {"0x1f", 31},
      {"0XFFFFFFFF", -1},
      {"$80000000", -2147483647 - 1},
      {"$000000001", 1},  // leading zeros are not significant
      {"$100000000", std::nullopt},
      {"-$5", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+", std::nullopt},
      {"12 ", std::nullopt},
      {"12a", std::nullopt},
      {"1.5", std::nullopt},
      {"$G", std::nullopt},
      {"0 <-- ungültig", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_int(c.text), c.value) << "text: [" << c.text << "]";
  }
}

}  // namespace
