// The simulation cycle against the recording fake: block roles, pins by position, the
// end-of-run values, and where errors go during a run.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "common/Extended.h"
#include "driver/HW_DataTypes.h"
#include "tests/driver/card_fixture.h"
#include "tests/driver/held_file.h"

namespace {

using testing::ElementsAre;
using testing::StartsWith;

// Packed pin arrays of ten-byte values, one byte off any alignment, with guard bytes after.
class Pins {
 public:
  // Each byte starts as 0xEE, so that a write shows up. Pins(2) holds 31 bytes: one in front, 20
  // for the two values and 10 as guard.
  explicit Pins(int count) : bytes_(1 + 10 * count + 10, 0xEE), count_(count) {}
  // Because of the odd offset, the code under test cannot treat the array as aligned long doubles;
  // it has to copy the bytes.
  ZKPinValues* data() { return bytes_.data() + 1; }
  void set(int k, long double v) { extended_to_bytes(v, data() + 10 * k); }
  long double get(int k) { return extended_from_bytes(data() + 10 * k); }
  // k may also be the pin count itself: that slot is the guard.
  bool untouched(int k) {
    for (int i = 0; i < 10; ++i)
      if (data()[10 * k + i] != 0xEE) return false;
    return true;
  }
  bool guard_intact() { return untouched(count_); }

 private:
  std::vector<unsigned char> bytes_;
  int count_;
};

class SimulationTest : public CardFixture {
 protected:
  // Leaves the card ready for CanSim, InitSim or Connect, which open the link from ConfigInfo.
  void SetUp() override {
    CardFixture::SetUp();
    card->ConfigInfo.Connectiontype = 4;
  }
  // Binary mode keeps the line ends and the zero bytes of the log as they are. A file that cannot
  // be opened yields an empty string.
  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// CanSim makes the block the writer; InitSim makes it the reader and already runs the first
// complete step. With a single block both roles fall to it, so each step reads, passes the pins
// and writes.
TEST_F(SimulationTest, OneBlockReadsThenWritesEveryStep) {
  load_tree({"SPS", "\tM", "\t\t0", "\t\t2", "\tDB", "\t\t1", "\t\t\t0", "\t\t\t4"});
  assign("SPS; M; 0", 7, 0, false, dtInt);
  assign("SPS; DB; 1; 0", 7, 1, false, dtReal);
  assign("SPS; M; 2", 7, 0, true, dtInt);
  assign("SPS; DB; 1; 4", 7, 1, true, dtDInt);
  fake_nodave::poke(daveFlags, 0, 2, {0x01, 0x02});
  fake_nodave::poke(daveDB, 1, 4, {0xFF, 0xFF, 0xFF, 0xFE});

  EXPECT_EQ(card->CanSim(7), 1);
  EXPECT_EQ(card->WriteBlock, 7);
  EXPECT_EQ(card->ReadBlock, 0);
  // UseCount goes up with InitSim, not with CanSim.
  EXPECT_EQ(card->UseCount, 0);

  Pins in(2), out(2);
  in.set(0, 12);
  in.set(1, -2.5L);
  // The bytes 01 02 become 258 on output pin 0, and FF FF FF FE become -2 on pin 1. The other way,
  // 12 goes out as 00 0C and -2.5 as the single precision value C0 20 00 00.
  card->InitSim(7, in.data(), out.data());
  EXPECT_EQ(card->ReadBlock, 7);
  EXPECT_EQ(card->Simulating, 1);
  EXPECT_EQ(card->UseCount, 1);
  EXPECT_EQ(out.get(0), 0x0102);
  EXPECT_EQ(out.get(1), -2);
  EXPECT_TRUE(out.guard_intact());
  EXPECT_EQ(fake_nodave::peek(daveFlags, 0, 0, 2), (std::vector<unsigned char>{0x00, 0x0C}));
  EXPECT_EQ(fake_nodave::peek(daveDB, 1, 0, 4), (std::vector<unsigned char>{0xC0, 0x20, 0x00, 0x00}));

  fake_nodave::clear_calls();
  in.set(0, 13);
  fake_nodave::poke(daveFlags, 0, 2, {0x00, 0x05});
  card->Sim(7, in.data(), out.data());
  // Reading first gives the outputs the PLC's state at the start of the step; writing last sends
  // the inputs of this same step, here 13 as 00 0D.
  EXPECT_THAT(fake_nodave::calls_named({"daveExecReadRequest", "daveExecWriteRequest"}),
              ElementsAre(StartsWith("daveExecReadRequest("), StartsWith("daveExecWriteRequest(")));
  EXPECT_EQ(out.get(0), 5);
  EXPECT_EQ(fake_nodave::peek(daveFlags, 0, 0, 2), (std::vector<unsigned char>{0x00, 0x0D}));

  card->EndSim(7);
  EXPECT_EQ(card->UseCount, 0);
  EXPECT_EQ(card->Simulating, 0);
  EXPECT_EQ(card->ReadBlock, 0);
  EXPECT_EQ(card->WriteBlock, 0);
}

TEST_F(SimulationTest, TwoBlocksShareOneReadAndOneWritePerStep) {
  load_tree({"SPS", "\tM", "\t\t0", "\t\t2", "\t\t4", "\t\t6"});
  assign("SPS; M; 0", 1, 0, false, dtInt);
  assign("SPS; M; 2", 1, 0, true, dtInt);
  assign("SPS; M; 4", 2, 0, false, dtInt);
  assign("SPS; M; 6", 2, 0, true, dtInt);
  // The order of calls gives out the roles: the last CanSim makes block 2 the writer, and the
  // first InitSim makes block 1 the reader. In a step the reader then has to run first and the
  // writer last.
  ASSERT_EQ(card->CanSim(1), 1);
  ASSERT_EQ(card->CanSim(2), 1);
  Pins in1(1), out1(1), in2(1), out2(1);
  card->InitSim(1, in1.data(), out1.data());
  card->InitSim(2, in2.data(), out2.data());
  EXPECT_EQ(card->ReadBlock, 1);
  EXPECT_EQ(card->WriteBlock, 2);
  EXPECT_EQ(card->UseCount, 2);

  fake_nodave::clear_calls();
  fake_nodave::poke(daveFlags, 0, 6, {0x00, 0x21});
  in1.set(0, 11);
  in2.set(0, 22);
  card->Sim(1, in1.data(), out1.data());
  // clear_calls empties the call list but not this counter, so the read made in InitSim(1) still
  // counts.
  EXPECT_EQ(fake_nodave::exec_read_count(), 2);      // the first step of block 1, and this one
  fake_nodave::poke(daveFlags, 0, 6, {0x00, 0x99});  // changed after the read: not seen this step
  card->Sim(2, in2.data(), out2.data());
  EXPECT_EQ(out2.get(0), 0x21);
  EXPECT_THAT(fake_nodave::calls_named({"daveExecReadRequest", "daveExecWriteRequest"}),
              ElementsAre(StartsWith("daveExecReadRequest("), StartsWith("daveExecWriteRequest(")));
  // Block 2 writes the values of both blocks.
  EXPECT_EQ(fake_nodave::peek(daveFlags, 0, 0, 2), (std::vector<unsigned char>{0x00, 11}));
  EXPECT_EQ(fake_nodave::peek(daveFlags, 0, 4, 2), (std::vector<unsigned char>{0x00, 22}));

  card->EndSim(1);
  EXPECT_EQ(card->UseCount, 1);
  card->EndSim(2);
  EXPECT_EQ(card->UseCount, 0);
  // Counted since clear_calls: two steps and two EndSim calls leave a single wait.
  EXPECT_EQ(fake_nodave::calls_named({"wait"}).size(), 1u);
}

TEST_F(SimulationTest, CanSimWithoutAPlcStillSetsTheRoles) {
  fake_nodave::script().open_socket = -1;
  // A reader left from before. CanSim clears it even though connecting fails, so the role is free
  // for a later InitSim.
  card->ReadBlock = 3;
  EXPECT_EQ(card->CanSim(4), 0);
  EXPECT_EQ(card->WriteBlock, 4);
  EXPECT_EQ(card->ReadBlock, 0);
  // No run is active yet, so the failure goes to a box.
  EXPECT_EQ(boxes.size(), 1u);
}

// A block has as many pins per direction as it has channels in it, and pin k takes the first
// channel in list order whose position is k - 1. Two write channels serve positions 0 and 1, so
// the one at position 2 gets no input.
TEST_F(SimulationTest, PinsGoByPositionWithinTheBlock) {
  load_tree({"SPS", "\tM", "\t\t0", "\t\t2", "\t\t4", "\t\t6", "\t\t8"});
  TChannel& w0 = assign("SPS; M; 0", 5, 0, false, dtInt);
  TChannel& w2 = assign("SPS; M; 2", 5, 2, false, dtInt);  // pins 1 and 2 look for positions 0 and 1
  TChannel& r_first = assign("SPS; M; 4", 5, 0, true, dtInt);
  TChannel& r_second = assign("SPS; M; 6", 5, 0, true, dtInt);  // same position: never delivered
  r_first.Value = 40;
  r_second.Value = 60;
  ASSERT_TRUE(card->Connect(card->ConfigInfo));  // the link is open; this block holds no role
  Pins in(2), out(2);
  in.set(0, 1);
  in.set(1, 2);
  card->Sim(5, in.data(), out.data());
  EXPECT_EQ(w0.Value, 1);
  EXPECT_EQ(w2.Value, 0);
  EXPECT_EQ(out.get(0), 40);
  // Two read channels make two pins, but neither has position 1, so the second pin is not written,
  // not even with 0.
  EXPECT_TRUE(out.untouched(1));
  // Sim moves values between pins and channels for a block without a role too; the requests are
  // left to the blocks that hold one.
  EXPECT_EQ(fake_nodave::exec_read_count() + fake_nodave::exec_write_count(), 0);
  card->Disconnect();
}

TEST_F(SimulationTest, NothingHappensWithoutAnOpenLink) {
  load_tree({"SPS", "\tM", "\t\t0"});
  assign("SPS; M; 0", 5, 0, true, dtInt).Value = 3;
  Pins in(1), out(1);
  // The channel holds 3, but without a link not even this stored value is passed to the pin.
  card->Sim(5, in.data(), out.data());
  EXPECT_TRUE(out.untouched(0));
  // A run whose connect failed: logged, and every step does nothing.
  fake_nodave::script().connect_plc = -1010;
  card->ConfigInfo.WriteProtocol = 0;
  // Connecting fails inside InitSim. The empty box list below shows that such a report already
  // counts as one made during a run.
  card->InitSim(5, in.data(), out.data());
  EXPECT_TRUE(out.untouched(0));
  EXPECT_TRUE(boxes.empty());
  card->EndSim(5);
  EXPECT_EQ(card->Simulating, 0);
}

TEST_F(SimulationTest, ABlockWithoutChannelsLeavesItsArraysAlone) {
  load_tree({"SPS", "\tM", "\t\t0"});
  assign("SPS; M; 0", 1, 0, true, dtInt);
  // Block 9 gets both roles although it has no channel, so its InitSim reads block 1's channel
  // from the PLC and leaves its own pins alone.
  ASSERT_EQ(card->CanSim(9), 1);
  Pins in(1), out(1);
  card->InitSim(9, in.data(), out.data());
  EXPECT_TRUE(out.untouched(0));
  EXPECT_EQ(fake_nodave::exec_read_count(), 1);  // the exchange runs for the roles it holds
  card->EndSim(9);
}

TEST_F(SimulationTest, ABlockIsCutAtFiftyPinsPerDirection) {
  TStringList tree{"SPS", "\tM"};
  for (int i = 0; i < 60; ++i) tree.push_back("\t\t" + std::to_string(i));
  card->Channels->LoadFromTree(tree);
  // The value equals the position, so output pin 49 must show 49. The block holds no role, so no
  // read replaces these values.
  for (int i = 0; i < 60; ++i) assign("SPS; M; " + std::to_string(i), 3, i, true, dtByte).Value = i;
  ASSERT_TRUE(card->Connect(card->ConfigInfo));
  // There is no write channel, hence no input pin. The outputs have room for fifty: a fifty-first
  // would land in the guard.
  Pins in(0), out(50);
  card->Sim(3, in.data(), out.data());
  EXPECT_EQ(out.get(49), 49);
  EXPECT_TRUE(out.guard_intact());
  card->Disconnect();
}

TEST_F(SimulationTest, EndOfRunValuesReachThePlcThroughTheFirstBlockThatEnds) {
  load_tree({"SPS", "\tM", "\t\t0", "\t\t2", "\t\t4"});
  TChannel& fixed = assign("SPS; M; 0", 1, 0, false, dtInt);
  fixed.FixedValue = 77;
  // Option 0 switches the end-of-run value on. The channel called plain has a FixedValue too, but
  // without the option it keeps its last input, 6.
  fixed.SetOption(0, 1);
  TChannel& plain = assign("SPS; M; 2", 1, 1, false, dtInt);
  plain.FixedValue = 88;
  TChannel& other = assign("SPS; M; 4", 2, 0, false, dtInt);
  other.FixedValue = 99;
  other.SetOption(0, 1);
  ASSERT_EQ(card->CanSim(2), 1);
  ASSERT_EQ(card->CanSim(1), 1);  // block 1 writes
  Pins in(2), out(1), in2(1);
  in.set(0, 5);
  in.set(1, 6);
  in2.set(0, 7);
  // Block 1 starts first and so reads as well as writes. The input 7 of block 2 arrives after this
  // write and has not reached the PLC when block 1 ends.
  card->InitSim(1, in.data(), out.data());
  card->InitSim(2, in2.data(), out.data());
  card->EndSim(1);
  EXPECT_EQ(fixed.Value, 77);
  EXPECT_EQ(plain.Value, 6);
  // EndSim sets the fixed values before its last write, and that write covers both blocks: 77 from
  // the option, 6 from the last input and 7 from block 2, two bytes each.
  EXPECT_EQ(fake_nodave::peek(daveFlags, 0, 0, 6), (std::vector<unsigned char>{0, 77, 0, 6, 0, 7}));
  EXPECT_EQ(card->ReadBlock, 0);
  EXPECT_EQ(card->WriteBlock, 0);

  // The later block sets its own end-of-run values but, with the roles cleared, sends nothing.
  const int writes = fake_nodave::exec_write_count();
  card->EndSim(2);
  EXPECT_EQ(other.Value, 99);
  EXPECT_EQ(fake_nodave::exec_write_count(), writes);
  EXPECT_EQ(card->UseCount, 0);
}

TEST_F(SimulationTest, ABlockWithoutARoleEndingFirstSetsItsEndValuesSendsNothingAndClearsTheRoles) {
  load_tree({"SPS", "\tM", "\t\t0", "\t\t2", "\t\t4", "\t\t6", "\t\t8", "\t\t10", "\t\t12"});
  assign("SPS; M; 0", 1, 0, true, dtInt);
  assign("SPS; M; 2", 2, 0, false, dtInt);
  // Block 3's write channels, each with the end-of-run option; which take their value goes
  // by the kind and by the pin the position stands for (pins 1..5 for five channels).
  const struct {
    const char* name;
    std::int32_t position;
    std::uint8_t kind;
    bool takes_fixed;
  } cases[] = {
      {"SPS; M; 4", 0, ckDX, true},   {"SPS; M; 6", 1, ckDO, true},
      {"SPS; M; 8", 2, ckAD, false},  {"SPS; M; 10", 7, ckDX, false},  // no pin 8: neither input nor end value
      {"SPS; M; 12", 3, ckDI, false},
  };
  // Filled in the order of cases, so that one index finds a case and its channel later.
  std::vector<TChannel*> channels;
  for (const auto& c : cases) {
    TChannel& channel = assign(c.name, 3, c.position, false, dtInt);
    channel.Kind = c.kind;
    channel.SetOption(0, 1);
    // Fixed values start at 50 and inputs at 10, so a result tells which of the two it came from.
    channel.FixedValue = 50 + c.position;
    channels.push_back(&channel);
  }
  // CanSim(2) comes last and makes block 2 the writer; InitSim(1) comes first and makes block 1
  // the reader. Block 3 is left without a role.
  ASSERT_EQ(card->CanSim(3), 1);
  ASSERT_EQ(card->CanSim(2), 1);
  Pins in(5), out(1), none(1);
  for (int k = 0; k < 5; ++k) in.set(k, 10 + k);
  card->InitSim(1, none.data(), out.data());
  card->InitSim(2, none.data(), none.data());
  card->InitSim(3, in.data(), none.data());
  ASSERT_EQ(card->ReadBlock, 1);
  ASSERT_EQ(card->WriteBlock, 2);

  fake_nodave::clear_calls();
  // Blocks 1 and 2 are still running, yet this clears both roles and Simulating, so their own
  // EndSim calls exchange nothing and just count down.
  card->EndSim(3);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::int32_t position = cases[i].position;
    // Positions 0 and 1 take 50 and 51, positions 2 and 3 keep their inputs 12 and 13, and
    // position 7, beyond the five pins, stays at 0.
    EXPECT_EQ(channels[i]->Value, cases[i].takes_fixed ? 50 + position : position < 5 ? 10 + position : 0);
  }
  EXPECT_EQ(card->ReadBlock, 0);
  EXPECT_EQ(card->WriteBlock, 0);
  EXPECT_EQ(card->Simulating, 0);
  card->EndSim(1);
  card->EndSim(2);
  EXPECT_EQ(card->UseCount, 0);
  EXPECT_TRUE(fake_nodave::calls_named({"daveExecReadRequest", "daveExecWriteRequest"}).empty());
}

TEST_F(SimulationTest, EndSimWithoutARunOnlyResetsTheFlags) {
  card->Simulating = 1;
  card->ReadBlock = 4;
  card->WriteBlock = 4;
  // No InitSim came before, so there is no run to count down and no last exchange to make.
  card->EndSim(4);
  EXPECT_EQ(card->Simulating, 0);
  EXPECT_EQ(card->ReadBlock, 0);
  EXPECT_EQ(card->WriteBlock, 0);
  EXPECT_TRUE(log().empty());
}

// Reports during a run go to the error log; outside a run to a message box.
class ReportTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    // A fixed clock makes the time stamps predictable: these numbers are logged as "05.03.24
    // 14:03:07", day first and the year in two digits.
    set_error_log_clock([] { return LogTime{2024, 3, 5, 14, 3, 7}; });
    fake_nodave::script().errors[0x10A] = "the object does not exist";
  }
  // A zero byte after each character gives UTF-16 with the low byte first. This holds for ASCII
  // only.
  static std::string utf16le(const std::string& ascii) {
    std::string out;
    // The braces make a string of two characters; with round brackets c would be taken as a count.
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
  }
};

TEST_F(ReportTest, OutsideARunABoxShowsTheMessage) {
  // The second argument is an error code; 0 adds no error text.
  card->ReportError("X", 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "X");
  EXPECT_EQ(boxes[0].caption, "Fehler");
  EXPECT_EQ(boxes[0].flags, platform::mb_ok | platform::mb_iconerror);
  EXPECT_EQ(boxes[0].owner, 0x4711u);
  card->ReportError("", 0);  // nothing to say: nothing shown
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ReportTest, DuringARunEntriesAreAppendedToTheLog) {
  card->Simulating = 1;
  card->ConfigInfo.WriteProtocol = 1;
  card->ReportError("X", 0);
  EXPECT_EQ(read_file(log_path()), utf16le("05.03.24 14:03:07: X\r\n"));
  // 17 characters of time, two of separator, the X and two for the line end make 22, or 44 bytes,
  // which leaves no room for a byte order mark.
  EXPECT_EQ(read_file(log_path()).size(), 44u);
  // An entry has one time stamp even if the error text takes a second line. With an empty message,
  // as in the next call, the error text follows the time directly.
  card->ReportError("SPS; DB; 10; 4", 0x10A);
  card->ReportError("", 0x10A);
  EXPECT_EQ(read_file(log_path()), utf16le("05.03.24 14:03:07: X\r\n"
                                           "05.03.24 14:03:07: SPS; DB; 10; 4\r\nError: the object does not exist\r\n"
                                           "05.03.24 14:03:07: Error: the object does not exist\r\n"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ReportTest, DuringARunWithoutLoggingNothingIsKept) {
  card->Simulating = 1;
  card->ConfigInfo.WriteProtocol = 0;
  card->ReportError("X", 0x10A);
  EXPECT_TRUE(boxes.empty());
  // The file must not even be created.
  EXPECT_FALSE(std::ifstream(log_path()).good());
}

TEST_F(ReportTest, AnItemThatFailsDuringARunIsLoggedAndTheStepGoesOn) {
  load_tree({"SPS", "\tM", "\t\t0", "\t\t1"});
  assign("SPS; M; 0", 1, 0, true, dtByte);
  assign("SPS; M; 1", 1, 1, true, dtByte);
  fake_nodave::poke(daveFlags, 0, 0, {0x00, 0x2A});
  fake_nodave::script().item_errors[{daveFlags, 0, 0}] = 0x10A;
  card->ConfigInfo.WriteProtocol = 1;
  ASSERT_EQ(card->CanSim(1), 1);
  Pins in(0), out(2);
  card->InitSim(1, in.data(), out.data());
  EXPECT_EQ(out.get(1), 0x2A);
  // One step has run so far, so one entry is expected. The failed item did not keep the second
  // one, 0x2A, from its pin.
  EXPECT_EQ(read_file(log_path()), utf16le("05.03.24 14:03:07: SPS; M; 0\r\nError: the object does not exist\r\n"));
  card->EndSim(1);
}

TEST_F(ReportTest, ALogThatCannotBeWrittenLosesTheEntryOnly) {
  card->Simulating = 1;
  card->ConfigInfo.WriteProtocol = 1;
  // No path, a folder, and a file in a folder that does not exist: three ways for opening the log
  // to fail. In each case neither a box nor an exception may disturb the run.
  for (const std::string& path : {std::string(), platform::temp_folder(), platform::temp_folder() + "zk_no_dir/x"}) {
    card->ConfigInfo.ProtokollFileName = path;
    card->ReportError("lost", 0);
  }
  card->ConfigInfo.ProtokollFileName = log_path();
  card->ReportError("A", 0);
  {
    // Another program writes to the log at this moment: this entry is lost, the log kept.
    const HeldFile other(log_path());
    ASSERT_TRUE(other.held());
    card->ReportError("B", 0);
  }
  // The hold on the file ended with the block above, so appending works again; B is not added
  // later.
  card->ReportError("C", 0);
  EXPECT_EQ(read_file(log_path()), utf16le("05.03.24 14:03:07: A\r\n05.03.24 14:03:07: C\r\n"));
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
