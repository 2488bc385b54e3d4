#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "card_files.h"

using cardfix::Card;
using cardfix::driver;
using cardfix::feed_lines;
using Lines = std::vector<std::string>;

namespace {

constexpr std::int32_t block = 4;

// A second root whose channel name is 46 characters long.
const std::string long_root = "Plant_0123456789012345678901234567890123";

TEST(PinRecord, CountsAndNamesAtTheirOffsets) {
  Card card("pins", {"SPS", "\tE", "\t\t0", "\t\t1", "\tA", "\t\t0", "\t\t1", long_root, "\tM", "\t\t2"});
  // Hardware outputs (written to the PLC) are the block's input pins.
  feed_lines(card.handle, block,
             {"Inputs=2", "SPS; E; 0", "0", "0", "SPS; E; 1", "0", "0", "Outputs=3", "SPS; A; 1", "0", "0",
              long_root + "; M; 2", "0", "0", "SPS; A; 0", "0", "0"});

  std::vector<unsigned char> record(4102, 0xAA);
  driver().DR_GetBlConfig(card.handle, block, reinterpret_cast<ZKBlockPins*>(record.data()));
  EXPECT_EQ(record[0], 3);
  EXPECT_EQ(record[1], 2);
  auto slot = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(&record[offset])); };
  EXPECT_EQ(slot(2), "SPS; A; 1");
  EXPECT_EQ(slot(2 + 41), long_root);  // cut to its first 40 characters
  EXPECT_EQ(record[2 + 41 + 40], 0);
  EXPECT_EQ(slot(2 + 82), "SPS; A; 0");
  EXPECT_EQ(slot(2052), "SPS; E; 0");
  EXPECT_EQ(slot(2093), "SPS; E; 1");
  EXPECT_EQ(record[2 + 10], 0xAA);   // bytes after a name's zero are left alone
  EXPECT_EQ(record[2 + 123], 0xAA);  // and so are the slots beyond the count
  EXPECT_EQ(record[2052 + 82], 0xAA);
}

TEST(PinRecord, PositionOrderNotListOrder) {
  Card card("pin_order", {"SPS", "\tM", "\t\t0", "\t\t1", "\t\t2"});
  // The section puts M 2 at position 0 and M 0 at position 1; list order is M 0, M 1, M 2.
  feed_lines(card.handle, block, {"Inputs=0", "Outputs=2", "SPS; M; 2", "0", "0", "SPS; M; 0", "0", "0"});
  ZKBlockPins pins;
  std::memset(&pins, 0, sizeof pins);
  driver().DR_GetBlConfig(card.handle, block, &pins);
  ASSERT_EQ(pins.InCount, 2);
  EXPECT_STREQ(pins.InNames[0], "SPS; M; 2");
  EXPECT_STREQ(pins.InNames[1], "SPS; M; 0");
  driver().DR_GetBlConfig(card.handle, block + 1, &pins);
  EXPECT_EQ(pins.InCount, 0);
  EXPECT_EQ(pins.OutCount, 0);
}

TEST(PinHints, NameTypeAndTheHostsText) {
  Card card("hints", {"SPS", "\tE", "\t\t0", "\tA", "\t\t0"});
  feed_lines(card.handle, block,
             {"Inputs=1", "SPS; E; 0", "256", "0", "Outputs=1", "SPS; A; 0", std::to_string(7 << 8), "0"});
  struct Case {
    std::int32_t is_input;
    std::int32_t pin;
    const char* text;
    const char* hint;
  };
  const Case cases[] = {
      {1, 1, "", "SPS; E; 0 [INT]"},
      {1, 1, "12.5", "SPS; E; 0 [INT]=12.5"},
      {0, 1, "", "SPS; A; 0 [S7 REAL]"},
      {2, 1, "kept", "kept"},
      {-1, 1, "kept", "kept"},
      {1, 0, "kept", "kept"},
      {1, 2, "kept", "kept"},
      {1, -5, "", ""},
  };
  for (const Case& c : cases) {
    char text[256];
    std::strcpy(text, c.text);
    driver().DR_GetHintStr(card.handle, block, c.is_input, c.pin, 0, text);
    EXPECT_STREQ(text, c.hint) << c.is_input << "/" << c.pin << "/" << c.text;
  }
}

TEST(PinHints, AnUnknownDataTypeIsShownAsAQuestionMark) {
  Card card("hint_type", {"SPS", "\tE", "\t\t0"});
  feed_lines(card.handle, block, {"Inputs=1", "SPS; E; 0", std::to_string(200 << 8), "0", "Outputs=0"});
  char text[64] = "";
  driver().DR_GetHintStr(card.handle, block, 1, 1, 0, text);
  EXPECT_STREQ(text, "SPS; E; 0 [?]");
}

TEST(BlockClosed, FreesTheBlocksChannelsAndKeepsTheirOptions) {
  Card card("closed", {"SPS", "\tE", "\t\t0", "\t\t1"});
  feed_lines(card.handle, block, {"Inputs=2", "SPS; E; 0", "257", "3", "SPS; E; 1", "0", "0", "Outputs=0"});
  driver().DR_BlockClosed(card.handle, block + 1);  // another block: no change
  ZKBlockPins pins{};
  driver().DR_GetBlConfig(card.handle, block, &pins);
  EXPECT_EQ(pins.OutCount, 2);

  driver().DR_BlockClosed(card.handle, block);
  driver().DR_GetBlConfig(card.handle, block, &pins);
  EXPECT_EQ(pins.OutCount, 0);
  // Free again: another block can take them, and a hint still shows the data type kept.
  feed_lines(card.handle, 9, {"Inputs=1", "SPS; E; 0", "257", "3", "Outputs=0"});
  char text[64] = "";
  driver().DR_GetHintStr(card.handle, 9, 1, 1, 0, text);
  EXPECT_STREQ(text, "SPS; E; 0 [INT]");
}

}  // namespace
