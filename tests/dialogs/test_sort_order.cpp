// The locale's text order that the block dialog's tree relies on (CompareStringA with the
// user's default locale and no flags on Windows, its stand-in elsewhere).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/compare_string.h"

namespace {

int sign(int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }

TEST(SortOrder, LetterCaseCountsOnlyAfterTheLetters) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"apple", "Banana", -1},            // letters first, without their case
      {"Banana", "cherry", -1},           //
      {"timer", "Timer", -1},             // then lower case before upper case
      {"Timer", "timer", 1},              //
      {"Timer", "Timer", 0},              //
      {"", "a", -1},                      //
      {"SPS; A; ", "SPS; DB; 10; ", -1},  // the number prefixes of the channels
      {"SPS; DB; 10; ", "SPS; E; ", -1},  //
      {"SPS; DB; 10; ", "SPS; DB; 2; ", -1},
      {"SPS; e; ", "SPS; E; ", -1},   //
      {"PLC2; E; ", "SPS; E; ", -1},  //
      {" x", "0", -1},                // blanks and punctuation before digits, digits before letters
      {"9", "A", -1},                 //
      {"e", "\xE9", -1},              // a plain letter before its accented form, both before the next letter
      {"\xE9", "f", -1},              //
      {"coat", "co-op", -1},          // hyphens and apostrophes do not count among the letters
      {"DBs", "DB's", -1},            //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(platform::compare_string(c.a, c.b)), c.order) << c.a << " / " << c.b;
  }
}

TEST(SortOrder, TheGroupCaptionsOfTheTree) {
  const std::vector<std::string> sorted = {
      "Counters", "Decoders",         "Digital inputs", "Digital outputs", "Inputs, Outputs, Flags(Maker), DB's",
      "Outputs",  "Signal generator", "Timer"};
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    for (std::size_t j = 0; j < sorted.size(); ++j) {
      EXPECT_EQ(sign(platform::compare_string(sorted[i], sorted[j])), i < j   ? -1
                                                                      : i > j ? 1
                                                                              : 0)
          << sorted[i] << " / " << sorted[j];
    }
  }
}

}  // namespace
