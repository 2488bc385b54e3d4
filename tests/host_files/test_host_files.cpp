#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "card_files.h"

using cardfix::Card;
using cardfix::driver;
using cardfix::feed_lines;
using cardfix::read_lines;
using Lines = std::vector<std::string>;

namespace {

constexpr std::int32_t block = 7;

// SPS with input bytes 0..3 and data block 10 with bytes 0 and 4.
const Lines small_tree = {"SPS", "\tE",  "\t\t0",  "\t\t1",   "\t\t2",  "\t\t3",
                          "\tA", "\tDB", "\t\t10", "\t\t\t0", "\t\t\t4"};

// Even an empty block writes both count lines and the end marker; the documentation form has no
// marker.
TEST(SystemFile, ABlockWithoutChannelsGivesThreeLines) {
  Card card("empty_block", small_tree);
  EXPECT_EQ(read_lines(card.handle, block, false), (Lines{"Inputs=0", "Outputs=0", "END_OF_HARDWARE_PARAMS"}));
  EXPECT_EQ(read_lines(card.handle, block, true), (Lines{"Inputs\\~=\\~0\\par", "\\par Outputs\\~=\\~0\\par"}));
}

// The inner scope closes the first card before the second opens, so the assignment can reach the
// fresh card only through `written`. Reusing the name is harmless because both cards use the same
// tree.
TEST(SystemFile, RoundTripThroughAFreshCardRestoresTheAssignment) {
  const Lines section = {"Inputs=2", "SPS; E; 1", "256",       "0",           "SPS; DB; 10; 4", "1793",
                         "1.5",      "Outputs=1", "SPS; E; 0", "-2147483647", "-0.25"};
  Lines written;
  {
    Card card("round_trip", small_tree);
    EXPECT_EQ(feed_lines(card.handle, block, section), 0);
    written = read_lines(card.handle, block, false);
  }
  Lines expected = section;
  expected.push_back("END_OF_HARDWARE_PARAMS");
  EXPECT_EQ(written, expected);

  Card fresh("round_trip", small_tree);
  // `written` already ends with the marker, hence no added one. Feeding it under block 3 shows
  // that the section text carries no block number.
  feed_lines(fresh.handle, 3, written, false);
  EXPECT_EQ(read_lines(fresh.handle, 3, false), expected);
  EXPECT_EQ(read_lines(fresh.handle, block, false)[0], "Inputs=0");  // the key of the block is the new one
}

// A double would turn 1E400 into infinity and the E-4000 value into zero, so both must be held in
// a wider form to come back unchanged. 0.1 checks that this form adds no stray digits.
TEST(SystemFile, EndOfRunValuesBeyondTheRangeOfADoubleReadBack) {
  const Lines section = {"Inputs=0",  "Outputs=3", "SPS; E; 0", "1", "1E400", "SPS; E; 1", "1", "-1.23456789012E-4000",
                         "SPS; E; 2", "1",         "0.1"};
  Card card("extended_values", small_tree);
  feed_lines(card.handle, block, section);
  Lines expected = section;
  expected.push_back("END_OF_HARDWARE_PARAMS");
  EXPECT_EQ(read_lines(card.handle, block, false), expected);
}

// E 9 is not in the tree, so its whole triple is passed over and E 0 moves up to position 1. The
// count written back is 2, the channels assigned, not the 3 announced.
TEST(SystemFile, PositionsFollowTheTriplesAndSkipNamesWithoutAFreeChannel) {
  Card card("skipped", small_tree);
  feed_lines(card.handle, block,
             {"Inputs=3", "SPS; E; 2", "0", "0", "SPS; E; 9", "0", "0", "SPS; E; 0", "0", "0", "Outputs=0"});
  EXPECT_EQ(read_lines(card.handle, block, false),
            (Lines{"Inputs=2", "SPS; E; 2", "0", "0", "SPS; E; 0", "0", "0", "Outputs=0", "END_OF_HARDWARE_PARAMS"}));
  // A channel already taken by one block is not taken again by another.
  feed_lines(card.handle, block + 1, {"Inputs=1", "SPS; E; 2", "0", "0", "Outputs=0"});
  EXPECT_EQ(read_lines(card.handle, block + 1, false)[0], "Inputs=0");
}

// The second triple must take the second channel, since the first is already assigned. The values
// 1 and 2 show that neither triple overwrote the other.
TEST(SystemFile, AnAddressTwiceInTheTreeGivesTwoChannelsOfOneName) {
  Card card("twice", {"SPS", "\tM", "\t\t5", "\t\t5"});
  feed_lines(card.handle, block, {"Inputs=0", "Outputs=2", "SPS; M; 5", "0", "1", "SPS; M; 5", "0", "2"});
  EXPECT_EQ(read_lines(card.handle, block, false),
            (Lines{"Inputs=0", "Outputs=2", "SPS; M; 5", "0", "1", "SPS; M; 5", "0", "2", "END_OF_HARDWARE_PARAMS"}));
}

// Apart from 0, the line numbers do not place the text: 5, 5, -1 and 99 are taken in call order
// and form one complete triple.
TEST(SystemFile, TheEndMarkerEndsReadingAnywhereInALine) {
  Card card("marker", small_tree);
  auto& d = driver();
  EXPECT_EQ(d.DR_ReadFromSysFile(card.handle, block, 0, "ignored", 0), 1);
  EXPECT_EQ(d.DR_ReadFromSysFile(card.handle, block, 5, "Inputs=1", 0), 1);
  EXPECT_EQ(d.DR_ReadFromSysFile(card.handle, block, 5, "SPS; E; 3", 0), 1);
  EXPECT_EQ(d.DR_ReadFromSysFile(card.handle, block, -1, "0", 0), 1);
  EXPECT_EQ(d.DR_ReadFromSysFile(card.handle, block, 99, "0", 0), 1);
  EXPECT_EQ(d.DR_ReadFromSysFile(card.handle, block, 9, "xx END_OF_HARDWARE_PARAMS yy", 0), 0);
  EXPECT_EQ(read_lines(card.handle, block, false)[1], "SPS; E; 3");
  // Letter case counts: this is no end marker.
  d.DR_ReadFromSysFile(card.handle, block, 0, "", 0);
  EXPECT_EQ(d.DR_ReadFromSysFile(card.handle, block, 1, "end_of_hardware_params", 0), 1);
}

TEST(SystemFile, WriterLineProtocol) {
  Card card("protocol", small_tree);
  auto& d = driver();
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(d.DR_WriteToSysFile(card.handle, block, 0, buf, 10), 1);
  EXPECT_STREQ(buf, "");
  // The limit counts characters without the closing zero: 5 gives "Outpu" and 9 just fits the
  // whole line, so a buffer needs one byte more than the limit.
  EXPECT_EQ(d.DR_WriteToSysFile(card.handle, block, 2, buf, 5), 1);  // "Outputs=0", nine characters
  EXPECT_STREQ(buf, "Outpu");
  EXPECT_EQ(d.DR_WriteToSysFile(card.handle, block, 2, buf, 9), 1);
  EXPECT_STREQ(buf, "Outputs=0");
  EXPECT_EQ(d.DR_WriteToSysFile(card.handle, block, 2, buf, 0), 1);
  EXPECT_STREQ(buf, "");
  for (int past : {4, 5, 1000, -1}) {
    std::strcpy(buf, "stale");
    EXPECT_EQ(d.DR_WriteToSysFile(card.handle, block, past, buf, 10), 0) << past;
    EXPECT_STREQ(buf, "") << past;
  }
  std::strcpy(buf, "stale");
  EXPECT_EQ(d.DR_WriteCFct(card.handle, block, 0, buf, 10), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(d.DR_WriteCFct(card.handle, block, 1, buf, 10), 0);
}

TEST(SystemFile, BuiltLinesStayUntilTheNextLineZero) {
  Card card("stable", small_tree);
  auto& d = driver();
  feed_lines(card.handle, block, {"Inputs=1", "SPS; E; 0", "0", "0", "Outputs=0"});
  char buf[64];
  d.DR_WriteToSysFile(card.handle, block, 0, buf, 60);
  d.DR_BlockClosed(card.handle, block);  // changes after line 0 do not show
  d.DR_WriteToSysFile(card.handle, block, 1, buf, 60);
  EXPECT_STREQ(buf, "Inputs=1");
  d.DR_WriteToSysFile(card.handle, block, 2, buf, 60);
  EXPECT_STREQ(buf, "SPS; E; 0");
  d.DR_WriteToSysFile(card.handle, block, 0, buf, 60);
  d.DR_WriteToSysFile(card.handle, block, 1, buf, 60);
  EXPECT_STREQ(buf, "Inputs=0");
}

TEST(SystemFile, MalformedSectionsAssignNothingFromLinesThatAreNotThere) {
  struct Case {
    const char* what;
    Lines section;
    Lines expected_inputs;  // the names assigned as inputs, in position order
  };
  // A bad triple costs only itself: "1.5" as options or "1,5" as value drops E 0, while E 1 is
  // still assigned. With the huge count, E 1 lacks its value line and only E 0 remains. The last
  // case shows what is tolerated: keys in any letter case, `$100` as options and blanks around a
  // value.
  const Case cases[] = {
      {"no count lines", {"SPS; E; 0", "0", "0"}, {}},
      {"count no integer", {"Inputs=two", "SPS; E; 0", "0", "0", "Outputs=0"}, {}},
      {"negative count", {"Inputs=-3", "SPS; E; 0", "0", "0", "Outputs=0"}, {}},
      {"count beyond the lines", {"Inputs=2147483647", "SPS; E; 0", "0", "0", "SPS; E; 1", "0"}, {"SPS; E; 0"}},
      {"options no integer", {"Inputs=2", "SPS; E; 0", "1.5", "0", "SPS; E; 1", "0", "0", "Outputs=0"}, {"SPS; E; 1"}},
      {"value no number", {"Inputs=2", "SPS; E; 0", "0", "1,5", "SPS; E; 1", "0", "7", "Outputs=0"}, {"SPS; E; 1"}},
      {"key in other letters", {"INPUTS=1", "SPS; E; 3", "$100", " 2.5 ", "outputs=0"}, {"SPS; E; 3"}},
  };
  // Numbers the cards so that each case gets a configuration file of its own.
  int n = 0;
  for (const Case& c : cases) {
    Card card("malformed" + std::to_string(n++), small_tree);
    EXPECT_EQ(feed_lines(card.handle, block, c.section), 0) << c.what;
    ZKBlockPins pins{};
    driver().DR_GetBlConfig(card.handle, block, &pins);
    Lines names;
    for (int i = 0; i < pins.OutCount; ++i) names.emplace_back(pins.OutNames[i]);
    EXPECT_EQ(names, c.expected_inputs) << c.what;
    EXPECT_EQ(pins.InCount, 0) << c.what;
  }
}

TEST(SystemFile, AtMostFiftyChannelsPerDirection) {
  Lines tree = {"SPS", "\tM"};
  Lines section = {"Inputs=0", "Outputs=60"};
  for (int i = 0; i < 60; ++i) {
    tree.push_back("\t\t" + std::to_string(i));
    section.insert(section.end(), {"SPS; M; " + std::to_string(i), "0", "0"});
  }
  Card card("fifty", tree);
  feed_lines(card.handle, block, section);
  Lines written = read_lines(card.handle, block, false);
  EXPECT_EQ(written[1], "Outputs=50");
  // Three lines for the two counts and the marker, plus 50 triples. The last name therefore stands
  // at 153 - 4 = 149, which is 2 + 3 * 49, the fiftieth channel.
  EXPECT_EQ(written.size(), 3u + 150u);
  EXPECT_EQ(written[written.size() - 4], "SPS; M; 49");
  ZKBlockPins pins{};
  driver().DR_GetBlConfig(card.handle, block, &pins);
  EXPECT_EQ(pins.InCount, 50);
}

// Documentation lines carry names only, without options or values. E 1 comes before E 0 as in the
// section, although the tree lists them the other way round.
TEST(DocumentationLines, NameTheChannelsInPositionOrder) {
  Card card("doc", small_tree);
  feed_lines(card.handle, block,
             {"Inputs=1", "SPS; DB; 10; 0", "0", "0", "Outputs=2", "SPS; E; 1", "0", "0", "SPS; E; 0", "0", "0"});
  EXPECT_EQ(read_lines(card.handle, block, true), (Lines{"Inputs\\~=\\~1\\par", "  SPS; DB; 10; 0",
                                                         "\\par Outputs\\~=\\~2\\par", "  SPS; E; 1", "  SPS; E; 0"}));
}

}  // namespace
