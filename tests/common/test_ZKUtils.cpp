/*
 * Checks how numbers are written as text and how delimited texts are split. The number tests go
 * from a table of notations and precisions through rounding and padding to the defaults taken from
 * the global ProductOptions. The split tests run each text through SplitRaw, which keeps pieces as
 * they stand, and SplitString, which tidies them, and then look at lists that already hold items
 * and at RemoveQuotes alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/ZKConfig.h"
#include "common/ZKUtils.h"

namespace {

struct NumberCase {
  long double value;
  // 0 chooses plain or exponent form by the size of the number, 1 gives an exponent of at least
  // three digits, 2 a fixed number of decimals, and 3 yields an empty text.
  int notation;
  // Significant digits in notations 0 and 1, decimals in notation 2.
  int precision;
  const char* text;
};

TEST(NumberText, Table) {
  // In notation 0 a number whose integer part needs more digits than the precision turns to
  // exponent form: 100 at precision 2 gives 1E2. Rounding comes before that choice, so
  // 999999999999.5 becomes 1E12 at precision 12. Halves go away from zero, as -2.25 to -2.3, and a
  // value rounded to zero loses its sign.
  const NumberCase cases[] = {
      {0.0L, 0, 12, "0"},
      {1.5L, 0, 12, "1.5"},
      {-2.25L, 0, 12, "-2.25"},
      {1.0L / 3.0L, 0, 12, "0.333333333333"},
      {123456789012.0L, 0, 12, "123456789012"},
      {1234567890123.0L, 0, 12, "1.23456789012E12"},
      {0.0001L, 0, 12, "0.0001"},
      {0.00001L, 0, 12, "1E-5"},
      {1e20L, 0, 12, "1E20"},
      {100.0L, 0, 2, "1E2"},
      {-2.25L, 0, 2, "-2.3"},
      {1.5L, 1, 12, "1.50000000000E+000"},
      {0.125L, 2, 2, "0.13"},
      {-0.0001L, 2, 2, "0.00"},
      {2.0L, 2, 0, "2"},
      {1e20L, 2, 12, "1E20"},
      {1.5L, 3, 12, ""},
      // Beyond the table: the limits of the rules.
      {-0.0L, 0, 12, "0"},
      {0.0L, 1, 3, "0.00E+000"},
      {-1e-10L, 1, 2, "-1.0E-010"},
      {0.5L, 2, 0, "1"},
      {0.05L, 2, 1, "0.1"},
      {999999999999.5L, 0, 12, "1E12"},
      {12.0L, 0, 1, "12"},                        // precision below 2 counts as 2
      {1.0L / 3.0L, 0, 30, "0.333333333333333"},  // above 18 counts as 15
      {1.0L / 3.0L, 2, 30, "0.33"},               // fixed: above 18 gives 2 decimals
      {1.0L / 3.0L, 2, 18, "0.333333333333333333"},
      {123.456L, 2, 18, "123.456000000000000000"},  // no more than 18 significant digits
      {1e17L, 2, 1, "100000000000000000.0"},
      {1e18L, 2, 1, "1E18"},
      {std::numeric_limits<long double>::infinity(), 0, 12, "INF"},
      {-std::numeric_limits<long double>::infinity(), 2, 2, "-INF"},
      {std::numeric_limits<long double>::quiet_NaN(), 0, 12, "NAN"},
      {std::numeric_limits<long double>::max(), 0, 12, "1.18973149536E4932"},
      {std::numeric_limits<long double>::denorm_min(), 0, 12, "3.64519953188E-4951"},
  };
  for (const NumberCase& c : cases) {
    // The width of 16 pads short texts, so the blanks are trimmed before comparing.
    EXPECT_EQ(trim_blanks(format_float(c.value, c.notation, 16, c.precision)), c.text)
        << "value " << static_cast<double>(c.value) << " notation " << c.notation << " precision " << c.precision;
  }
}

TEST(NumberText, EighteenDigitsAreCorrectlyRoundedBeforeTheShorterRounding) {
  // 0.35 is stored as 0.34999999999999999999457...: to 18 digits that is 0.350000000000000000,
  // so rounding to one decimal then gives 0.4, where the exact binary value would give 0.3.
  EXPECT_EQ(format_float(0.35L, 2, 0, 1), "0.4");
  // Exact 19-digit integers: a half at the 18th digit goes to the even digit.
  EXPECT_EQ(format_float(1000000000000000005.0L, 0, 0, 18), "1E18");
  // The value lies halfway between ...010 and ...020; the 18th digit 1 is odd, so it goes up to 2.
  // In the check above that digit is 0, already even, and stays.
  EXPECT_EQ(format_float(1000000000000000015.0L, 0, 0, 18), "1.00000000000000002E18");
}

TEST(NumberText, WidthPadsOnTheLeftAndNeverCuts) {
  EXPECT_EQ(format_float(1.5L, 0, 6, 12), "   1.5");
  EXPECT_EQ(format_float(-2.25L, 0, 2, 12), "-2.25");
}

TEST(NumberText, DefaultFollowsTheProductSettings) {
  // ProductOptions is shared by the whole program, so it is copied here and put back before the
  // last check, which expects the default twelve digits.
  TZKOptions saved = ProductOptions;
  ProductOptions.DefaultFloatNotation = 2;
  ProductOptions.DefaultFloatPrecision = 3;
  ProductOptions.DefaultFloatWidth = 20;
  EXPECT_EQ(FloatToStrDefault(1.5L), "1.500");
  // "1.500" has five characters, so a width of 20 leaves 15 blanks; FloatToStrDefault adds none.
  EXPECT_EQ(FormatFloatOption(false, 1.5L), std::string(15, ' ') + "1.500");
  ProductOptions = saved;
  EXPECT_EQ(FloatToStrDefault(1.0L / 3.0L), "0.333333333333");
}

struct SplitCase {
  const char* s;
  // The delimiter characters, optionally followed by the first of them again and a run length:
  // ",;,2" splits at two delimiters in a row. Without a number after it the repeat has no effect,
  // and a length of 0 splits nothing.
  const char* delims;
  // When set, delimiters between two quotes do not split; an unclosed quote keeps the rest in one
  // piece.
  bool quotes;
  // An empty piece after the last delimiter is stored but not counted: "a;b;" counts 2 and stores
  // 3.
  int raw_count;
  TStringList raw_items;
  // Pieces are trimmed and empty ones dropped, but a quoted empty text stays as an empty item when
  // quotes are observed.
  TStringList split_items;
};

TEST(Split, Table) {
  const SplitCase cases[] = {
      {"", ";", false, 0, {}, {}},
      {"a;b;", ";", false, 2, {"a", "b", ""}, {"a", "b"}},
      {"a;;b", ";", false, 3, {"a", "", "b"}, {"a", "b"}},
      {";a", ";", false, 2, {"", "a"}, {"a"}},
      {";", ";", false, 1, {"", ""}, {}},
      {" a ; b ", ";", false, 2, {" a ", " b "}, {"a", "b"}},
      {"x;\"a;b\";y", ";", false, 4, {"x", "\"a", "b\"", "y"}, {"x", "\"a", "b\"", "y"}},
      {"x;\"a;b\";y", ";", true, 3, {"x", "\"a;b\"", "y"}, {"x", "a;b", "y"}},
      {"a;\"\";b", ";", true, 3, {"a", "\"\"", "b"}, {"a", "", "b"}},
      {"a;\"b;c", ";", true, 2, {"a", "\"b;c"}, {"a", "\"b;c"}},
      {"a;b;;c", ";;2", false, 2, {"a;b", "c"}, {"a;b", "c"}},
      {"a;;;b", ";;2", false, 2, {"a", ";b"}, {"a", ";b"}},
      {"a;;", ";;2", false, 1, {"a", ""}, {"a"}},
      {"a;b", ";;0", false, 1, {"a;b"}, {"a;b"}},
      {"a b  c", " ", false, 4, {"a", "b", "", "c"}, {"a", "b", "c"}},
      {"abc", "", false, 1, {"abc"}, {"abc"}},
      // Delimiter sets and run lengths.
      {"a,b;c", ",;", false, 3, {"a", "b", "c"}, {"a", "b", "c"}},
      {"a;;b", ";;", false, 3, {"a", "", "b"}, {"a", "b"}},
      {"a;;b", ";;x", false, 3, {"a", "", "b"}, {"a", "b"}},
      {"a,;b", ",;,2", false, 2, {"a", "b"}, {"a", "b"}},
  };
  for (const SplitCase& c : cases) {
    TStringList raw;
    EXPECT_EQ(SplitRaw(c.s, &raw, c.delims, c.quotes), c.raw_count) << c.s << " / " << c.delims;
    EXPECT_EQ(raw, c.raw_items) << c.s << " / " << c.delims;
    // Without a list the pieces are just counted, and the count must not change.
    EXPECT_EQ(SplitRaw(c.s, nullptr, c.delims, c.quotes), c.raw_count);
    TStringList split;
    EXPECT_EQ(SplitString(c.s, split, c.delims, c.quotes), static_cast<int>(c.split_items.size()));
    EXPECT_EQ(split, c.split_items) << c.s << " / " << c.delims;
  }
}

TEST(Split, AppendsAfterExistingItemsAndTrimsThemWithoutDeletingOrUnquoting) {
  TStringList list{"  old  ", "", "\"q\""};
  // The result is the size of the whole list: three old items plus a and b, the blank piece being
  // dropped.
  EXPECT_EQ(SplitString("a; ;\"b\"", list, ";", true), 5);
  EXPECT_EQ(list, (TStringList{"old", "", "\"q\"", "a", "b"}));
}

TEST(Split, RemoveQuotes) {
  // One quote goes from each end and the inner one stays; blanks are trimmed outside the quotes
  // and, as the last check shows, inside them.
  EXPECT_EQ(RemoveQuotes(" \"a\"b\" "), "a\"b");
  EXPECT_EQ(RemoveQuotes("\"ab"), "\"ab");
  // A lone quote counts as opening and closing at once, so nothing is left.
  EXPECT_EQ(RemoveQuotes("\""), "");
  EXPECT_EQ(RemoveQuotes("\" x \""), "x");
}

}  // namespace
