// The read and write requests against the recording fake: chunks, item addresses, bytes on
// the wire, item and request failures, conversion failures with their texts.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "driver/HW_DataTypes.h"
#include "tests/driver/card_fixture.h"

namespace {

using testing::ElementsAre;
using Lines = std::vector<std::string>;

// Channels have to be assigned before connect(), because Connect fixes which channels an exchange
// covers; a channel's Value may still change afterwards. ExchangeGroups(true) then runs the read
// requests and ExchangeGroups(false) the write requests.
class RequestTest : public CardFixture {
 protected:
  // A tree with the flag bytes M 0..count-1, in list order.
  void flags(int count) {
    // Tabs give the depth in the tree, so entry i becomes the channel "SPS; M; i". Tests rely on
    // its list index and its byte address being the same number.
    TStringList tree{"SPS", "\tM"};
    for (int i = 0; i < count; ++i) tree.push_back("\t\t" + std::to_string(i));
    card->Channels->LoadFromTree(tree);
  }
  void connect() {
    card->ConfigInfo.Connectiontype = 4;
    // A failed ASSERT in a helper leaves only the helper: the test body would run on without a
    // link.
    ASSERT_TRUE(card->Connect(card->ConfigInfo));
    // Drops the calls made while connecting, so a test sees just those of its own exchange.
    fake_nodave::clear_calls();
  }
  // The sizes of the items of each request, in order.
  static std::vector<std::vector<int>> requests(const char* add, const char* exec) {
    // Opens a new list at each prepare call and puts the sizes that follow into the newest list,
    // so the outer count is the number of prepared requests.
    std::vector<std::vector<int>> out;
    for (const std::string& call : fake_nodave::calls()) {
      if (call.rfind("davePrepare", 0) == 0) out.emplace_back();
      // The size is the last argument: from "131, 0, 7, 2)" the part after the last comma is "2)",
      // and stoi stops at the bracket. Write calls end in a byte list instead, so this suits read
      // items only. A prepare call must come before the first add, since back() needs an entry.
      if (call.rfind(add, 0) == 0) out.back().push_back(std::stoi(call.substr(call.rfind(", ") + 2)));
      if (call.rfind(exec, 0) == 0 && out.empty()) ADD_FAILURE() << "executed before prepared";
    }
    return out;
  }
};

// A request takes at most twenty items, so 45 channels are split into 20, 20 and 5.
TEST_F(RequestTest, FortyFiveReadChannelsMakeThreeRequestsInListOrder) {
  flags(45);
  // After the name come the block, the position in it, true for read or false for write, and the
  // data type.
  for (int i = 0; i < 45; ++i) assign("SPS; M; " + std::to_string(i), 1, i, true, dtInt);
  connect();
  card->Channels->ExchangeGroups(true);
  EXPECT_EQ(fake_nodave::exec_read_count(), 3);
  const auto adds = fake_nodave::calls_named({"daveAddVarToReadRequest"});
  ASSERT_EQ(adds.size(), 45u);
  for (int i = 0; i < 45; ++i)
    EXPECT_EQ(adds[i], "daveAddVarToReadRequest(request, 131, 0, " + std::to_string(i) + ", 2)");
  const auto sizes = requests("daveAddVarToReadRequest", "daveExecReadRequest");
  ASSERT_EQ(sizes.size(), 3u);
  EXPECT_EQ(sizes[0].size(), 20u);
  EXPECT_EQ(sizes[1].size(), 20u);
  EXPECT_EQ(sizes[2].size(), 5u);
  // Each request is prepared, filled, executed, used and freed in that order.
  const Lines kinds = fake_nodave::calls_named({"davePrepareReadRequest", "daveExecReadRequest", "daveFreeResults"});
  // The filter leaves out the add and use calls; what counts here is that the results of one
  // request are freed before the next is prepared.
  EXPECT_THAT(kinds, ElementsAre("davePrepareReadRequest(connection#1, request)",
                                 "daveExecReadRequest(connection#1, request, results)", "daveFreeResults(results)",
                                 "davePrepareReadRequest(connection#1, request)",
                                 "daveExecReadRequest(connection#1, request, results)", "daveFreeResults(results)",
                                 "davePrepareReadRequest(connection#1, request)",
                                 "daveExecReadRequest(connection#1, request, results)", "daveFreeResults(results)"));
  EXPECT_EQ(fake_nodave::exec_write_count(), 0);
}

// Exactly at the limit: twenty values of 4 bytes still fit one request, and no empty second one
// follows. The twenty-first flag stays unassigned.
TEST_F(RequestTest, TwentyRealsAreOneRequest) {
  flags(21);
  for (int i = 0; i < 20; ++i) assign("SPS; M; " + std::to_string(i), 1, i, false, dtReal);
  connect();
  card->Channels->ExchangeGroups(false);
  EXPECT_EQ(fake_nodave::exec_write_count(), 1);
  EXPECT_EQ(fake_nodave::calls_named({"daveAddVarToWriteRequest"}).size(), 20u);
}

// To be exchanged, a channel needs both a cleared IsFree and a non-zero Block. M 2 fails the first
// condition and M 0 the second, which leaves M 1.
TEST_F(RequestTest, OnlyAssignedChannelsAreExchanged) {
  flags(3);
  assign("SPS; M; 1", 1, 0, true, dtByte);
  TChannel& free_but_keyed = assign("SPS; M; 2", 1, 1, true, dtByte);
  free_but_keyed.IsFree = 1;
  TChannel& unkeyed = assign("SPS; M; 0", 0, 0, true, dtByte);
  unkeyed.Block = 0;
  connect();
  card->Channels->ExchangeGroups(true);
  card->Channels->ExchangeGroups(false);
  // Looking for both kinds of add call at once also proves that the write exchange, having no
  // write channel, added nothing.
  EXPECT_THAT(fake_nodave::calls_named({"daveAddVarToReadRequest", "daveAddVarToWriteRequest"}),
              ElementsAre("daveAddVarToReadRequest(request, 131, 0, 1, 1)"));
  EXPECT_EQ(fake_nodave::exec_write_count(), 0);
}

TEST_F(RequestTest, NoAssignedChannelMakesNoRequest) {
  flags(3);
  connect();
  card->Channels->ExchangeGroups(true);
  card->Channels->ExchangeGroups(false);
  EXPECT_TRUE(log().empty());
}

// Items go out in tree order, not in the order of assignment or position: the DB channel is
// assigned first, with position 0, and is still the last item. In each call the area code is
// followed by the DB number (0 outside data blocks), the start address and the size given by the
// data type, such as 4 for dtTime.
TEST_F(RequestTest, ItemAddressesBySizeAndArea) {
  load_tree({"SPS", "\tM", "\t\t7", "\tT", "\t\t3", "\tZ", "\t\t9", "\tE", "\t\t2", "\tA", "\t\t4", "\tDB", "\t\t10",
             "\t\t\t4"});
  assign("SPS; DB; 10; 4", 1, 0, true, dtDWord);
  assign("SPS; M; 7", 1, 1, true, dtWord);
  assign("SPS; T; 3", 1, 2, true, dtTime);
  assign("SPS; Z; 9", 1, 3, true, dtBcdWord);
  assign("SPS; E; 2", 1, 4, true, dtByte);
  assign("SPS; A; 4", 1, 5, true, dtInt);
  connect();
  card->Channels->ExchangeGroups(true);
  EXPECT_THAT(
      fake_nodave::calls_named({"daveAddVarToReadRequest"}),
      ElementsAre("daveAddVarToReadRequest(request, 131, 0, 7, 2)", "daveAddVarToReadRequest(request, 29, 0, 3, 4)",
                  "daveAddVarToReadRequest(request, 28, 0, 9, 2)", "daveAddVarToReadRequest(request, 129, 0, 2, 1)",
                  "daveAddVarToReadRequest(request, 130, 0, 4, 2)", "daveAddVarToReadRequest(request, 132, 10, 4, 4)"));
}

TEST_F(RequestTest, ReadBytesBecomeValuesAndAFailedItemKeepsItsOwn) {
  flags(3);
  TChannel& first = assign("SPS; M; 0", 1, 0, true, dtInt);
  TChannel& second = assign("SPS; M; 1", 1, 1, true, dtByte);
  TChannel& third = assign("SPS; M; 2", 1, 2, true, dtByte);
  second.Value = 42;
  second.RawValue = 42;
  // M 0 as INT takes the bytes FF 85, high byte first: 0xFF85 is 65413, and minus 65536 that is
  // -123. RawValue holds it sign-extended to 32 bits.
  fake_nodave::poke(daveFlags, 0, 0, {0xFF, 0x85, 0x33});
  // The fake's error is keyed by area, DB number and start address. The INT at M 0 also covers
  // byte 1 yet succeeds, because its own start address is 0.
  fake_nodave::script().item_errors[{daveFlags, 0, 1}] = 0x10A;
  fake_nodave::script().errors[0x10A] = "the object does not exist";
  connect();
  card->Channels->ExchangeGroups(true);
  EXPECT_EQ(first.Value, -123);
  EXPECT_EQ(first.RawValue, 0xFFFFFF85u);
  EXPECT_EQ(second.Value, 42);
  EXPECT_EQ(second.RawValue, 42u);
  EXPECT_EQ(third.Value, 0x33);
  // Boxes are recorded in the same list as the driver calls, so this shows the report coming
  // between the second and third result, with the loop going on.
  EXPECT_THAT(fake_nodave::calls_named({"daveUseResult", "MessageBox"}),
              ElementsAre("daveUseResult(connection#1, results, 0)", "daveUseResult(connection#1, results, 1)",
                          "MessageBox(Fehler, SPS; M; 1\r\nError: the object does not exist)",
                          "daveUseResult(connection#1, results, 2)"));
}

TEST_F(RequestTest, AFailedReadRequestIsReportedOnceAndTheNextChunkIsStillRead) {
  flags(25);
  for (int i = 0; i < 25; ++i) assign("SPS; M; " + std::to_string(i), 1, i, true, dtByte).Value = 7;
  fake_nodave::poke(daveFlags, 0, 20, {1, 2, 3, 4, 5});
  // The scripted result is used up by the first execute call; the second one then succeeds.
  fake_nodave::script().exec_read = {-1001};
  fake_nodave::script().errors[-1001] = "no answer within the time limit";
  connect();
  card->Channels->ExchangeGroups(true);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error: no answer within the time limit");
  EXPECT_EQ(fake_nodave::calls_named({"daveFreeResults"}).size(), 1u);  // only after the request that worked
  EXPECT_EQ(fake_nodave::calls_named({"daveUseResult"}).size(), 5u);
  // Channels 0 to 19 were in the failed chunk and keep their 7. Channel 20 reads the byte 1 and
  // channel 24 the byte 5, hence i - 19.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(card->Channels->GetChannel(i)->Value, 7);
  for (int i = 20; i < 25; ++i) EXPECT_EQ(card->Channels->GetChannel(i)->Value, i - 19);
}

TEST_F(RequestTest, ASignallingRealIsReportedInGermanAndReadsAsZero) {
  load_tree({"SPS", "\tDB", "\t\t10", "\t\t\t0"});
  TChannel& real = assign("SPS; DB; 10; 0", 1, 0, true, dtReal);
  real.Value = 5;
  // All exponent bits are set, the fraction is not zero and its top bit is clear: a signalling NaN
  // in single precision.
  fake_nodave::poke(daveDB, 10, 0, {0x7F, 0x80, 0x00, 0x01});
  connect();
  card->Channels->ExchangeGroups(true);
  // Unlike a failed item, which leaves the value alone, a failed conversion replaces the old 5
  // with 0.
  EXPECT_EQ(real.Value, 0);
  ASSERT_EQ(boxes.size(), 1u);
  // The backslash and the n are two characters of the text, not a line break.
  EXPECT_EQ(boxes[0].text,
            "Kanal SPS; DB; 10; 0 Konvertierungsfehler beim Versuch \\n 7F800001 als S7 REAL darzustellen.");
}

TEST_F(RequestTest, WrittenValuesGoOutMostSignificantFirst) {
  load_tree({"SPS", "\tM", "\t\t0", "\tDB", "\t\t2", "\t\t\t6", "\tA", "\t\t3"});
  assign("SPS; M; 0", 1, 0, false, dtInt).Value = -2;
  // 3e9 is above the signed 32-bit maximum of 2147483647 but fits a DWORD as 0xB2D05E00.
  assign("SPS; DB; 2; 6", 1, 1, false, dtDWord).Value = 3e9L;
  assign("SPS; A; 3", 1, 2, false, dtByte).Value = 300;
  connect();
  card->Channels->ExchangeGroups(false);
  EXPECT_THAT(fake_nodave::calls_named({"daveAddVarToWriteRequest", "daveExecWriteRequest", "daveFreeResults"}),
              ElementsAre("daveAddVarToWriteRequest(request, 131, 0, 0, 2, [FF FE])",
                          "daveAddVarToWriteRequest(request, 132, 2, 6, 4, [B2 D0 5E 00])",
                          "daveAddVarToWriteRequest(request, 130, 0, 3, 1, [FF])",
                          "daveExecWriteRequest(connection#1, request, results)", "daveFreeResults(results)"));
  EXPECT_EQ(fake_nodave::peek(daveFlags, 0, 0, 2), (std::vector<unsigned char>{0xFF, 0xFE}));
  EXPECT_EQ(card->Channels->FindByName("SPS; A; 3")->Value, 255);  // clamped in the channel
}

TEST_F(RequestTest, AValueThatDoesNotConvertIsReportedAndSentWithItsOldBytes) {
  flags(2);
  TChannel& bad = assign("SPS; M; 0", 1, 0, false, dtInt);
  // NaN cannot become an INT, so RawValue stays as it is and its bytes 12 34 are sent.
  bad.RawValue = 0x1234;
  bad.Value = std::numeric_limits<long double>::quiet_NaN();
  // This is about 1.36e39, over the single precision maximum of about 3.4e38. RawValue is still 0
  // here, so four zero bytes go out. The message rounds to 16 significant digits and fills up with
  // zeros.
  assign("SPS; M; 1", 1, 1, false, dtReal).Value = 0x1p130L;  // beyond single precision
  connect();
  card->Channels->ExchangeGroups(false);
  EXPECT_THAT(fake_nodave::calls_named({"daveAddVarToWriteRequest", "MessageBox"}),
              ElementsAre("MessageBox(Fehler, Channel SPS; M; 0: error trying to convert \\n NAN as INT.)",
                          "daveAddVarToWriteRequest(request, 131, 0, 0, 2, [12 34])",
                          "MessageBox(Fehler, Channel SPS; M; 1: error trying to convert \\n "
                          "1361129467683754000000000000000000000000.00 as S7 REAL.)",
                          "daveAddVarToWriteRequest(request, 131, 0, 1, 4, [00 00 00 00])"));
}

TEST_F(RequestTest, TheValueInAWriteMessageHasTwoDecimalsAtAnyMagnitude) {
  const std::string zeros400(400, '0');
  long double unnormal = 0;
  // The x87 ten-byte format, lowest byte first: the exponent is 0x3FFF, and the top bit of the
  // significand, which this format stores explicitly, is 0. The processor treats such a pattern as
  // invalid and no literal yields it, so the bytes are copied in. This needs a long double of that
  // format.
  const unsigned char unnormal_bytes[10] = {0, 0, 0, 0, 0, 0, 0, 0x40, 0xFF, 0x3F};  // exponent set, integer bit clear
  std::memcpy(&unnormal, unnormal_bytes, 10);
  // Neither 1e39 nor 1e400 is exact in a long double, so the expected zeros show that the text is
  // rounded to a limited number of digits and then padded. 1.5e19 is over the signed 64-bit
  // maximum of about 9.2e18, so the text cannot go through such an integer.
  const struct {
    std::uint8_t type;
    long double value;
    std::string text;
  } cases[] = {
      {dtReal, 1e39L, "1000000000000000000000000000000000000000.00"},
      {dtReal, 1e400L, "1" + zeros400 + ".00"},  // beyond the range of a double
      {dtTime, -1e400L, "-1" + zeros400 + ".00"},
      {dtDate, 1.5e19L, "15000000000000000000.00"},
      {dtInt, unnormal, "NAN"},
  };
  for (const auto& c : cases) {
    // Cut short because two of the texts have more than 400 characters.
    SCOPED_TRACE(c.text.substr(0, 20));
    // Each case gets a reset fake, an empty box list and a new card, so that exactly one box can
    // be expected below.
    fake_nodave::reset();
    boxes.clear();
    card = std::make_unique<TCard>(platform::temp_folder() + "zk_write_message.mdl");
    flags(1);
    assign("SPS; M; 0", 1, 0, false, c.type).Value = c.value;
    connect();
    card->Channels->ExchangeGroups(false);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Channel SPS; M; 0: error trying to convert \\n " + c.text + " as " + DataTypes[c.type].Name + ".");
    card->Disconnect();
  }
}

TEST_F(RequestTest, AFailedWriteRequestIsReportedWithoutFreeingResults) {
  flags(1);
  assign("SPS; M; 0", 1, 0, false, dtInt);
  fake_nodave::script().exec_write = {-1002};
  fake_nodave::script().errors[-1002] = "the peer closed the connection";
  connect();
  card->Channels->ExchangeGroups(false);
  // daveFreeResults is in the filter so that its absence is checked: results are freed only after
  // a request that worked.
  EXPECT_THAT(fake_nodave::calls_named({"daveExecWriteRequest", "daveFreeResults", "MessageBox"}),
              ElementsAre("daveExecWriteRequest(connection#1, request, results)",
                          "MessageBox(Fehler, Error: the peer closed the connection)"));
}

// Skipped channels take no place in a chunk: 23 less 2 leaves 21, split into 20 and 1. If they
// were counted, the sizes would be 18 and 3.
TEST_F(RequestTest, ADataTypeOutsideTheTableIsLeftOutOfTheRequests) {
  flags(23);
  for (int i = 0; i < 23; ++i) assign("SPS; M; " + std::to_string(i), 1, i, true, dtByte);
  TChannel& odd = *card->Channels->GetChannel(1);
  // Option 1 holds the data type; 12 and 255 both lie outside the DataTypes table.
  odd.SetOption(1, 12);
  odd.Value = 9;
  card->Channels->GetChannel(2)->SetOption(1, 255);
  connect();
  card->Channels->ExchangeGroups(true);
  const auto sizes = requests("daveAddVarToReadRequest", "daveExecReadRequest");
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].size(), 20u);
  EXPECT_EQ(sizes[1].size(), 1u);
  for (const std::string& call : fake_nodave::calls_named({"daveAddVarToReadRequest"})) {
    EXPECT_NE(call, "daveAddVarToReadRequest(request, 131, 0, 1, 1)");
    EXPECT_NE(call, "daveAddVarToReadRequest(request, 131, 0, 2, 1)");
  }
  EXPECT_EQ(odd.Value, 9);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RequestTest, GroupsAreASnapshotOfTheConnect) {
  flags(2);
  assign("SPS; M; 0", 1, 0, true, dtByte);
  connect();
  assign("SPS; M; 1", 1, 1, true, dtByte);  // assigned after the connect: not yet exchanged
  card->Channels->ExchangeGroups(true);
  EXPECT_EQ(fake_nodave::calls_named({"daveAddVarToReadRequest"}).size(), 1u);
  card->Disconnect();
  // Disconnect has to clear these pointers as well, or they would still point to released groups.
  for (TLstChannels* group : card->Channels->ReadGroups) EXPECT_EQ(group, nullptr);
  EXPECT_EQ(card->Channels->Count(), 2);  // releasing the groups frees no channel
}

}  // namespace
