// The layer's exported functions against the simulator on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include "tests/nodave/client_fixture.h"
#include "tests/nodave/close_handle.h"

using namespace nodave_test;
using s7sim::Area;
using s7sim::Fault;

namespace {

// The simulator's default configuration with one setting changed.
template <typename T, typename V>
s7sim::Config with(T s7sim::Config::*setting, V value) {
  // V is separate from T so that a string literal can be assigned to a std::string setting such as
  // order_code.
  s7sim::Config c = Plc::default_config();
  c.*setting = value;
  return c;
}

// The simulator's storage of an item: timers and counters at twice their number.
void fill(s7sim::Simulator& sim, const ReadItem& it, const std::vector<uint8_t>& bytes) {
  // Timer 3 lies at byte 6 and counter 12 at byte 24, since an element takes two bytes. An
  // odd-length value is filled up to a whole element with 0xEE, a byte the test does not expect
  // back: a read of one byte from counter 12 must return the first byte alone.
  const bool tc = it.area == daveTimer || it.area == daveCounter;
  const size_t at = tc ? static_cast<size_t>(it.start) * 2 : static_cast<size_t>(it.start);
  std::vector<uint8_t> padded = bytes;
  if (tc && padded.size() % 2 != 0) padded.push_back(0xEE);
  ASSERT_TRUE(sim.write_area(static_cast<Area>(it.area), it.db, at, padded.data(), padded.size()));
}

// Reads back exactly it.bytes from the simulator's memory, bypassing the layer, so a mistake made
// the same way in the layer's read and write cannot hide. There is no padding here, so the timers
// and counters passed in should have even lengths.
std::vector<uint8_t> stored(s7sim::Simulator& sim, const ReadItem& it) {
  const bool tc = it.area == daveTimer || it.area == daveCounter;
  std::vector<uint8_t> v(static_cast<size_t>(it.bytes));
  EXPECT_TRUE(sim.read_area(static_cast<Area>(it.area), it.db,
                            tc ? static_cast<size_t>(it.start) * 2 : static_cast<size_t>(it.start), v.data(),
                            v.size()));
  return v;
}

// Every area, 1-, 2- and 4-byte items, odd lengths in the middle of the job.
const std::vector<ReadItem> every_area = {
    {daveInputs, 0, 0, 1},   {daveInputs, 0, 9, 2}, {daveOutputs, 0, 3, 4}, {daveFlags, 0, 95, 1},
    {daveFlags, 0, 100, 3},  {daveDB, 1, 40, 1},    {daveDB, 1, 43, 2},     {daveDB, 1, 47, 4},
    {daveDB, 2, 63, 1},      {daveTimer, 0, 3, 4},  {daveTimer, 0, 7, 2},   {daveCounter, 0, 9, 2},
    {daveCounter, 0, 12, 1}, {daveDB, 1, 255, 1},
};

// The order of the members matters: link takes its port from plc, so plc must be built first.
// Destruction runs the other way and closes the link while the simulator still exists.
class ClientTest : public ::testing::Test {
 protected:
  Plc plc;
  Link link{plc.sim->port()};
  void SetUp() override { ASSERT_EQ(link.connect(), 0); }
};

TEST_F(ClientTest, ReadsEveryAreaAndSize) {
  // The seeds run from 0 to 13 * 16 = 208, so they fit in a byte and differ for each item. An
  // answer assigned to the wrong item therefore shows as a wrong value and not just as a wrong
  // length.
  for (size_t k = 0; k < every_area.size(); ++k)
    fill(*plc.sim, every_area[k], pattern(static_cast<size_t>(every_area[k].bytes), static_cast<uint8_t>(k * 16)));
  std::vector<std::vector<uint8_t>> values;
  std::vector<int> results;
  ASSERT_EQ(link.read(every_area, values, results), 0);
  for (size_t k = 0; k < every_area.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(results[k], 0);
    EXPECT_EQ(values[k], pattern(static_cast<size_t>(every_area[k].bytes), static_cast<uint8_t>(k * 16)));
  }
}

TEST_F(ClientTest, WritesEveryAreaAndSize) {
  std::vector<ReadItem> items;
  std::vector<std::vector<uint8_t>> values;
  for (size_t k = 0; k < every_area.size(); ++k) {
    const ReadItem& it = every_area[k];
    // Half a timer or counter cannot be written: the layer answers such an item with
    // daveErrBadAddress. This drops the one-byte counter 12 and leaves 13 of the 14 items.
    if ((it.area == daveTimer || it.area == daveCounter) && it.bytes % 2 != 0) continue;
    items.push_back(it);
    // The seed uses k, the index in every_area, which runs ahead of the index in items once an
    // entry has been skipped. The later check therefore compares with the saved values and does
    // not compute the pattern again.
    values.push_back(pattern(static_cast<size_t>(it.bytes), static_cast<uint8_t>(0x80 + k)));
  }
  std::vector<int> results;
  ASSERT_EQ(link.write(items, values, results), 0);
  for (size_t k = 0; k < items.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(results[k], 0);
    EXPECT_EQ(stored(*plc.sim, items[k]), values[k]);
  }
}

TEST_F(ClientTest, FailedItemsDoNotStopTheOthers) {
  const std::vector<ReadItem> items = {
      {daveDB, 1, 0, 2},     // served
      {daveDB, 3, 0, 2},     // no such data block
      {daveDB, 1, 255, 2},   // runs past the end
      {0, 0, 0, 2},          // unknown area: not sent
      {daveDB, 1, -1, 2},    // invalid start: not sent
      {daveFlags, 0, 7, 1},  // served
  };
  std::vector<std::vector<uint8_t>> values;
  std::vector<int> results;
  ASSERT_EQ(link.read(items, values, results), 0);
  // Results stay at the position of their item even when some items are not sent. The last item is
  // sixth in the request but only fourth among those sent, and its 0 must still arrive at index 5.
  EXPECT_EQ(results,
            (std::vector<int>{0, daveItemError(0x0A), daveItemError(0x05), daveErrBadArea, daveErrBadAddress, 0}));
  // The same failure through the raw calls, to see what Link::read hides: the request as a whole
  // succeeds, the error belongs to the item, and a failed item leaves resultPointer null, so it
  // cannot point at the data of an earlier one.
  PDU p;
  daveResultSet rs;
  davePrepareReadRequest(link.dc, &p);
  daveAddVarToReadRequest(&p, daveDB, 3, 0, 2);
  ASSERT_EQ(daveExecReadRequest(link.dc, &p, &rs), 0);
  EXPECT_EQ(daveUseResult(link.dc, &rs, 0), daveItemError(0x0A));
  EXPECT_EQ(link.dc->resultPointer, nullptr);
  // The set holds one result, so index 1 is just past its end and -1 just before its start. Both
  // give a code of their own rather than the error of item 0.
  EXPECT_EQ(daveUseResult(link.dc, &rs, 1), daveErrNoResult);
  EXPECT_EQ(daveUseResult(link.dc, &rs, -1), daveErrNoResult);
  daveFreeResults(&rs);
  // Freeing empties the set: index 0, which gave the item's error a moment ago, now has no result.
  EXPECT_EQ(daveUseResult(link.dc, &rs, 0), daveErrNoResult);

  std::vector<int> wresults;
  // Three bytes of a timer are one and a half elements, which the layer refuses by itself. The
  // write to data block 1 between the two failing items must still be carried out.
  ASSERT_EQ(
      link.write({{daveDB, 3, 0, 2}, {daveDB, 1, 10, 2}, {daveTimer, 0, 1, 3}}, {{1, 2}, {3, 4}, {5, 6, 7}}, wresults),
      0);
  EXPECT_EQ(wresults, (std::vector<int>{daveItemError(0x0A), 0, daveErrBadAddress}));
}

TEST_F(ClientTest, RequestRecordLimitsAndMisuse) {
  PDU p;
  daveResultSet rs;
  davePrepareReadRequest(link.dc, &p);
  // The bound is inclusive, so this adds one item more than the record holds. The add calls report
  // nothing; the overflow is kept in the record and comes out when the request is executed.
  for (int i = 0; i <= DAVE_MAX_ITEMS; ++i) daveAddVarToReadRequest(&p, daveFlags, 0, i, 1);
  EXPECT_EQ(daveExecReadRequest(link.dc, &p, &rs), daveErrRequestFull);
  // After a failed execution the result set is still usable with daveUseResult and simply holds no
  // results.
  EXPECT_EQ(daveUseResult(link.dc, &rs, 0), daveErrNoResult);

  davePrepareWriteRequest(link.dc, &p);
  std::vector<uint8_t> big(DAVE_MAX_BYTES);
  daveAddVarToWriteRequest(&p, daveDB, 1, 0, 200, big.data());
  // 200 + (DAVE_MAX_BYTES - 199) = DAVE_MAX_BYTES + 1, one byte over the limit on a record's data.
  // Each item fits by itself, so it is the sum that is refused. The buffer is long enough for
  // either item alone.
  daveAddVarToWriteRequest(&p, daveDB, 1, 0, DAVE_MAX_BYTES - 199, big.data());
  EXPECT_EQ(daveExecWriteRequest(link.dc, &p, &rs), daveErrRequestFull);

  davePrepareWriteRequest(link.dc, &p);
  EXPECT_EQ(daveExecReadRequest(link.dc, &p, &rs), daveErrNoRequest);  // a write record
  std::memset(&p, 0, sizeof p);
  EXPECT_EQ(daveExecReadRequest(link.dc, &p, &rs), daveErrNoRequest);  // never prepared
  // The record is still all zeros here, so this also shows that the missing result set is noticed
  // before the unprepared record.
  EXPECT_EQ(daveExecReadRequest(link.dc, &p, nullptr), daveErrBadArgument);
}

TEST_F(ClientTest, ReadsTheOrderCode) {
  char buf[22] = {};
  ASSERT_EQ(daveGetOrderCode(link.dc, buf), 0);
  EXPECT_STREQ(buf, "ZK-S7SIM 000-0AA0");
}

TEST(Client, OrderCodeOfTwentyCharacters) {
  Plc plc(with(&s7sim::Config::order_code, "ABCDEFGHIJKLMNOPQRST"));
  Link link(plc.sim->port());
  ASSERT_EQ(link.connect(), 0);
  // Twenty characters and the terminator take 21 of the 22 bytes. The buffer is zeroed first, so
  // the string comparison ends within it.
  char buf[22];
  std::memset(buf, 0, sizeof buf);
  ASSERT_EQ(daveGetOrderCode(link.dc, buf), 0);
  EXPECT_STREQ(buf, "ABCDEFGHIJKLMNOPQRST");
}

// A 20-item chunk, as the driver sends it, at every PDU size: split where it does not fit.
class ChunkTest : public ::testing::TestWithParam<int> {};

TEST_P(ChunkTest, TwentyItemReadAndWrite) {
  const int pdu = GetParam();
  Plc plc(with(&s7sim::Config::pdu, pdu));
  Link link(plc.sim->port());
  ASSERT_EQ(link.connect(), 0);
  // The simulator's setting becomes the connection's limit during connect, and the layer splits
  // its requests by this value.
  EXPECT_EQ(link.dc->maxPDUlength, pdu);
  for (int size : {1, 2, 4}) {
    SCOPED_TRACE(size);
    std::vector<ReadItem> items;
    std::vector<std::vector<uint8_t>> values;
    for (int k = 0; k < 20; ++k) {
      // Items start five bytes apart, so even the four-byte ones do not overlap, and the last ends
      // at byte 98 of a 256-byte block.
      items.push_back({daveDB, 1, k * 5, size});
      // The size is part of the seed, so the first byte at each address changes from one round to
      // the next. Data left by the previous size cannot pass for a successful write.
      values.push_back(pattern(static_cast<size_t>(size), static_cast<uint8_t>(k * 3 + size)));
    }
    // Taken after connect, so that only the jobs of this round are counted.
    const uint64_t jobs_before = plc.sim->stats().jobs;
    std::vector<int> results;
    ASSERT_EQ(link.write(items, values, results), 0);
    EXPECT_EQ(results, std::vector<int>(20, 0));
    std::vector<std::vector<uint8_t>> back;
    ASSERT_EQ(link.read(items, back, results), 0);
    EXPECT_EQ(results, std::vector<int>(20, 0));
    EXPECT_EQ(back, values);
    // At 240 neither direction fits one job; at 480 and 960 both do.
    const uint64_t jobs = plc.sim->stats().jobs - jobs_before;
    // Twenty items need a read request of 252 bytes and a write request of 371 to 412 bytes,
    // depending on their size. Both exceed 240, giving two jobs each way and four in total; both
    // fit in 480, giving one each way.
    EXPECT_EQ(jobs, pdu == 240 ? 4u : 2u);
  }
}

INSTANTIATE_TEST_SUITE_P(Pdu, ChunkTest, ::testing::Values(240, 480, 960));

TEST(Client, ItemLargerThanThePduIsCutAndJoined) {
  Plc plc(with(&s7sim::Config::pdu, 240));
  Link link(plc.sim->port());
  ASSERT_EQ(link.connect(), 0);
  const std::vector<uint8_t> big = pattern(500, 1);
  std::vector<int> results;
  // Puts a known value in data block 2, the item that follows the large one in the read below. It
  // shows that joining the pieces does not shift the results after them.
  ASSERT_EQ(link.write({{daveDB, 2, 0, 1}}, {{8}}, results), 0);
  // The 500 bytes go straight into the simulator at inputs 100 to 599. No single answer of 240
  // bytes can carry them, so the layer has to cut the item and join the pieces into one value.
  ASSERT_TRUE(plc.sim->write_area(Area::inputs, 0, 100, big.data(), big.size()));
  std::vector<std::vector<uint8_t>> values;
  ASSERT_EQ(link.read({{daveFlags, 0, 0, 1}, {daveInputs, 0, 100, 500}, {daveDB, 2, 0, 1}}, values, results), 0);
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(values[1], big);
  EXPECT_EQ(values[2], std::vector<uint8_t>{8});
}

TEST(Client, RefusedIsoConnection) {
  Plc plc;
  // Set before connect, because the refusal concerns the ISO handshake. The TCP connection itself
  // opens, so Link gets a handle and the error comes from connect, not from openSocket.
  plc.sim->set_fault(Fault::refuse_connection);
  Link link(plc.sim->port());
  EXPECT_EQ(link.connect(), daveErrIsoRefused);
}

TEST(Client, WrongRackOrSlotIsRefused) {
  s7sim::Config c = Plc::default_config();
  c.rack = 0;
  c.slot = 2;
  Plc plc(c);
  Link wrong(plc.sim->port(), 0, 3);
  EXPECT_EQ(wrong.connect(), daveErrIsoRefused);
  Link right(plc.sim->port(), 0, 2);
  EXPECT_EQ(right.connect(), 0);
  // Rack and slot share one byte of the connection request, with three bits for the rack, so 7 is
  // the highest. Rack 8 fails as a bad argument, unlike the wrong slot above, which the simulator
  // refuses.
  Link out_of_range(plc.sim->port(), 8, 2);
  EXPECT_EQ(out_of_range.connect(), daveErrBadArgument);
}

TEST(Client, ClosedPortGivesNoHandle) {
  uint16_t port;
  {
    // The simulator lives only in this block. Its port was just in use and has no listener
    // afterwards, which makes it a better closed port than a fixed number.
    Plc plc;
    port = plc.sim->port();
  }
  EXPECT_EQ(openSocket(port, "127.0.0.1"), -1);
  // Port 0, text that is no address and a null address give the same -1 as a refused connection,
  // so callers have one value to test.
  EXPECT_EQ(openSocket(0, "127.0.0.1"), -1);
  EXPECT_EQ(openSocket(102, "not an address"), -1);
  EXPECT_EQ(openSocket(102, nullptr), -1);
}

TEST(Client, SilentPlcEndsConnectWithinTheBound) {
  Plc plc;
  plc.sim->set_fault(Fault::no_answer);
  Link link(plc.sim->port());
  // Started after the Link is built, so the time measured is that of the ISO connect alone. Two
  // seconds leave ample room over the 300 ms for a slow machine.
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(link.connect(), daveErrTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));  // bound set to 300 ms
}

// Clients that connect and never speak cannot lock a good client out: at its limit the
// simulator makes room by closing the connection that has been quiet longest.
TEST(Simulator, IdleConnectionsBeyondTheLimitLeaveRoomForAGoodClient) {
  Plc plc(with(&s7sim::Config::max_connections, 4));
  std::vector<daveHandle> idle;
  for (int i = 0; i < 12; ++i) {
    // These stop at the TCP level: no ISO connection request is sent. Twelve of them are three
    // times the limit of four.
    idle.push_back(openSocket(plc.sim->port(), "127.0.0.1"));
    ASSERT_NE(idle.back(), -1);
  }
  Link good(plc.sim->port());
  ASSERT_EQ(good.connect(), 0);
  std::vector<std::vector<uint8_t>> values;
  std::vector<int> results;
  EXPECT_EQ(good.read({{daveDB, 1, 0, 4}}, values, results), 0);
  EXPECT_EQ(results, std::vector<int>{0});
  // The simulator closes connections on its own threads, so the count is polled. Once it has
  // settled at four, the second read shows that the good client was not among those closed.
  EXPECT_TRUE(open_connections_become(*plc.sim, 4));
  EXPECT_EQ(good.read({{daveDB, 1, 0, 4}}, values, results), 0);  // the active client stays
  // No Link owns these handles, so the test closes them itself, including those whose other end
  // the simulator has already closed.
  for (daveHandle h : idle) close_handle(h);
}

// A connection closed to make room while its answer is held back goes at once: its thread
// does not sit out the delay (nor would the simulator's acceptor, when it waits for a
// descriptor to come free).
TEST(Simulator, AConnectionClosedToMakeRoomEndsWhileItsAnswerIsHeldBack) {
  Plc plc(with(&s7sim::Config::max_connections, 1));
  Link first(plc.sim->port());
  ASSERT_EQ(first.connect(), 0);
  // The answer is held back for 60 seconds, far beyond the five seconds or so that
  // open_connections_become waits. If the first connection sat out its delay, the count could not
  // fall to one in time.
  plc.sim->set_fault(Fault::late_answer, 60000);
  std::vector<std::vector<uint8_t>> values;
  std::vector<int> results;
  EXPECT_EQ(first.read({{daveDB, 1, 0, 4}}, values, results), daveErrTimeout);  // its answer waits
  // Cleared before the second client connects, since its handshake and read need prompt answers.
  plc.sim->set_fault(Fault::none);
  Link second(plc.sim->port());
  ASSERT_EQ(second.connect(), 0);
  EXPECT_EQ(second.read({{daveDB, 1, 0, 4}}, values, results), 0);
  EXPECT_TRUE(open_connections_become(*plc.sim, 1));
}

TEST(Simulator, AConnectionQuietForTheIdleTimeoutIsClosed) {
  Plc plc(with(&s7sim::Config::idle_timeout_ms, 200));
  Link link(plc.sim->port());
  ASSERT_EQ(link.connect(), 0);
  // Nothing is sent after connect, so the 200 ms run out while this polls. The count falls to zero
  // although the client still holds its handle.
  EXPECT_TRUE(open_connections_become(*plc.sim, 0));
}

// Each fault trigger on a read of two items, and what becomes of the link: it stays, or it
// ends (a timeout, a peer that leaves) and the connection is made anew by the first read
// after the wait, while the simulator serves one connection again.
struct FaultCase {
  // The name becomes the suffix of the test's name, so it may hold only letters, digits and
  // underscores. delay_ms goes to set_fault unchanged, and ends_link selects the steps for a lost
  // connection after the faulty read.
  const char* name;
  Fault fault;
  int delay_ms;
  int expected;
  bool ends_link;
};

class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, ReadUnderFault) {
  const FaultCase& fc = GetParam();
  Plc plc;
  Link link(plc.sim->port());
  ASSERT_EQ(link.connect(), 0);
  const std::vector<uint8_t> a = {0x12, 0x34, 0x56, 0x78}, b = {0x9A};
  ASSERT_TRUE(plc.sim->write_area(Area::db, 1, 10, a.data(), a.size()));
  ASSERT_TRUE(plc.sim->write_area(Area::flags, 0, 3, b.data(), b.size()));
  const std::vector<ReadItem> items = {{daveDB, 1, 10, 4}, {daveFlags, 0, 3, 1}};
  // Set after connect and after the values are stored, so the fault strikes the read and not the
  // handshake.
  plc.sim->set_fault(fc.fault, fc.delay_ms);
  std::vector<std::vector<uint8_t>> values;
  std::vector<int> results;
  const int r = link.read(items, values, results);
  // A peer that leaves may show as an orderly close or as a reset, depending on what was in
  // flight. Both are accepted, and the expected value in the table is not used for this fault.
  if (fc.fault == Fault::drop_link) {
    EXPECT_TRUE(r == daveErrClosed || r == daveErrReset) << r;
  } else {
    EXPECT_EQ(r, fc.expected);
  }
  if (r == 0) {
    EXPECT_EQ(values, (std::vector<std::vector<uint8_t>>{a, b}));
  }
  plc.sim->set_fault(Fault::none);
  if (fc.ends_link) {
    // Within the wait after a loss, a read fails at once instead of trying to connect. This call
    // has to come before the sleep, or it would find the wait already over.
    EXPECT_EQ(link.read(items, values, results), daveErrLinkDown);
    // 500 ms of wait and 50 ms of margin. The read below then connects again by itself; the test
    // does not call connect a second time.
    std::this_thread::sleep_for(std::chrono::milliseconds(nodave_first_retry_ms + 50));
  }
  ASSERT_EQ(link.read(items, values, results), 0);
  EXPECT_EQ(values, (std::vector<std::vector<uint8_t>>{a, b}));
  // A new connection that left the old one open would count as two, so this also shows that the
  // lost one has ended on the simulator's side.
  EXPECT_TRUE(open_connections_become(*plc.sim, 1));
}

// The timeouts are set to 300 ms for these tests (NODAVE_TIMEOUT_MS).
INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         ::testing::Values(FaultCase{"no_answer", Fault::no_answer, 0, daveErrTimeout, true},
                                           FaultCase{"late_within_bound", Fault::late_answer, 50, 0, false},
                                           FaultCase{"late_past_bound", Fault::late_answer, 400, daveErrTimeout, true},
                                           FaultCase{"one_byte_at_a_time", Fault::one_byte_at_a_time, 1, 0, false},
                                           FaultCase{"wrong_pdu_reference", Fault::wrong_pdu_reference, 0, 0, false},
                                           FaultCase{"malformed_length", Fault::malformed_length, 0, daveErrMalformed,
                                                     false},
                                           FaultCase{"drop_link", Fault::drop_link, 0, daveErrClosed, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Client, WriteAndOrderCodeUnderFaults) {
  Plc plc;
  Link link(plc.sim->port());
  ASSERT_EQ(link.connect(), 0);
  std::vector<int> results;
  plc.sim->set_fault(Fault::one_byte_at_a_time, 0);
  char buf[22] = {};
  EXPECT_EQ(daveGetOrderCode(link.dc, buf), 0);
  EXPECT_STREQ(buf, "ZK-S7SIM 000-0AA0");
  // The write still succeeds: an answer with a foreign reference does not count as the answer to
  // this job and does not end the link.
  plc.sim->set_fault(Fault::wrong_pdu_reference);
  EXPECT_EQ(link.write({{daveDB, 1, 0, 2}}, {{5, 6}}, results), 0);
  EXPECT_EQ(results, std::vector<int>{0});
  plc.sim->set_fault(Fault::no_answer);
  // The marker shows that a failed call leaves the caller's buffer as it was.
  char untouched[22] = "x";
  EXPECT_EQ(daveGetOrderCode(link.dc, untouched), daveErrTimeout);
  EXPECT_STREQ(untouched, "x");
  // The connection is lost: the next request fails at once, without waiting for an answer.
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(link.write({{daveDB, 1, 0, 2}}, {{5, 6}}, results), daveErrLinkDown);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(250));  // the job bound is 300 ms
}

TEST(Client, LifecycleAndFreeOrder) {
  Plc plc;
  Link link(plc.sim->port());
  EXPECT_EQ(link.init_result, 0);
  ASSERT_EQ(link.connect(), 0);
  // The interface freed first: the connection stays a valid record that answers no more.
  daveDisconnectAdapter(link.di);
  daveFree(link.di);
  // Cleared so that Link::close does not free the interface again. The handle is separate and is
  // still closed by the destructor.
  link.di = nullptr;
  std::vector<std::vector<uint8_t>> values;
  std::vector<int> results;
  EXPECT_EQ(link.read({{daveFlags, 0, 0, 1}}, values, results), daveErrNotConnected);
  // Connecting again does not help, because the interface this connection was made on no longer
  // exists.
  EXPECT_EQ(daveConnectPLC(link.dc), daveErrNotConnected);
  daveFree(link.dc);
  daveFree(link.dc);  // a second free is ignored
  link.dc = nullptr;
  daveFree(nullptr);
  // The address of a local variable, which the layer did not hand out. daveFree must recognise
  // that and leave it alone, as it does with null.
  int not_ours = 0;
  daveFree(&not_ours);
}

TEST(Client, DisconnectedConnectionRefusesRequestsUntilConnectedAgain) {
  Plc plc;
  Link link(plc.sim->port());
  ASSERT_EQ(link.connect(), 0);
  EXPECT_EQ(link.connect(), 0);  // already connected: nothing sent
  // stats().connections counts connections made so far, while open counts those being served. It
  // is still 1 here, so the second connect did not open another.
  EXPECT_EQ(plc.sim->stats().connections, 1u);
  EXPECT_EQ(daveDisconnectPLC(link.dc), 0);
  std::vector<std::vector<uint8_t>> values;
  std::vector<int> results;
  EXPECT_EQ(link.read({{daveFlags, 0, 0, 1}}, values, results), daveErrNotConnected);
  char buf[22] = {};
  EXPECT_EQ(daveGetOrderCode(link.dc, buf), daveErrNotConnected);
  // Connected again, on a new TCP connection: the ended one is not used again.
  EXPECT_EQ(link.connect(), 0);
  EXPECT_EQ(link.read({{daveFlags, 0, 0, 1}}, values, results), 0);
  // Two were made in total, and the next line waits until one is open: the first has ended rather
  // than lingering beside the second.
  EXPECT_EQ(plc.sim->stats().connections, 2u);
  EXPECT_TRUE(open_connections_become(*plc.sim, 1));
}

TEST(Client, InterfaceKindsWithoutImplementation) {
  // The handle is -1 in each case, so the protocol alone decides the code: MPI and PPI share one,
  // ISO over TCP and S7online have their own, and 77 stands for a number the layer does not know.
  struct Case {
    daveHandle handle;
    int protocol;
    int expected;
  } cases[] = {
      {-1, daveProtoISOTCP, daveErrNotOpen},  {-1, daveProtoMPI, daveErrPortNotOpen},
      {-1, daveProtoPPI, daveErrPortNotOpen}, {-1, daveProtoS7online, daveErrS7onlineUnavailable},
      {-1, 77, daveErrUnknownProtocol},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    daveInterface* di = daveNewInterface(daveOSserialType{c.handle, c.handle}, "IF1", 0, c.protocol, 2);
    ASSERT_NE(di, nullptr);
    EXPECT_EQ(daveInitAdapter(di), c.expected);
    char buf[126];
    std::memset(buf, 'x', sizeof buf);
    // Zero partners and an untouched buffer, even though initialising the adapter has just failed.
    EXPECT_EQ(daveListReachablePartners(di, buf), 0);
    EXPECT_EQ(buf[0], 'x');
    daveConnection* dc = daveNewConnection(di, 2, 0, 2);
    ASSERT_NE(dc, nullptr);
    // An interface that failed to initialise still yields a connection record. The failure appears
    // when connecting, so callers must check this result and not just the pointer.
    EXPECT_NE(daveConnectPLC(dc), 0);
    daveFree(dc);
    daveDisconnectAdapter(di);
    daveFree(di);
  }
  EXPECT_EQ(openS7online("S7ONLINE", nullptr), -1);
  EXPECT_EQ(daveInitAdapter(nullptr), daveErrBadArgument);
  EXPECT_EQ(daveNewConnection(nullptr, 2, 0, 2), nullptr);
}

TEST(Client, ReachablePartnersOnTcpIsEmpty) {
  Plc plc;
  Link link(plc.sim->port());
  char buf[126];
  std::memset(buf, 'x', sizeof buf);
  // No partners are listed on TCP even though the simulator is listening, so a result of 0 does
  // not mean that the PLC is absent.
  EXPECT_EQ(daveListReachablePartners(link.di, buf), 0);
}

TEST(Client, ErrorTexts) {
  // The order matters: the first 27 entries are the layer's own codes, and the item and job errors
  // built from PLC codes follow. A new code of the layer belongs before daveItemError(0x0A), and
  // the 27 below must grow with it.
  const int known[] = {daveErrTimeout,
                       daveErrClosed,
                       daveErrReset,
                       daveErrRefused,
                       daveErrSocket,
                       daveErrNotOpen,
                       daveErrIsoRefused,
                       daveErrIsoBadConfirm,
                       daveErrIsoDisconnect,
                       daveErrSetupRefused,
                       daveErrSetupPDU,
                       daveErrMalformed,
                       daveErrOversized,
                       daveErrItemCount,
                       daveErrUnexpected,
                       daveErrItemLength,
                       daveErrNotConnected,
                       daveErrNoRequest,
                       daveErrRequestFull,
                       daveErrBadArea,
                       daveErrBadAddress,
                       daveErrNoResult,
                       daveErrBadArgument,
                       daveErrAdapterUnavailable,
                       daveErrPortNotOpen,
                       daveErrS7onlineUnavailable,
                       daveErrUnknownProtocol,
                       daveItemError(0x0A),
                       daveItemError(0x05),
                       daveItemError(0x00),
                       daveItemError(0x42),
                       daveJobError(0x85, 0x00),
                       daveJobError(0x81, 0x04),
                       daveJobError(0xD4, 0x02),
                       daveJobError(0x99, 0x01)};
  std::vector<std::string> seen;
  for (int code : known) {
    SCOPED_TRACE(code);
    const std::string text = daveStrerror(code);
    EXPECT_EQ(text.find("no message defined"), std::string::npos);
    EXPECT_FALSE(text.empty());
    seen.push_back(text);
  }
  // The layer's own codes each have a text of their own.
  std::vector<std::string> own(seen.begin(), seen.begin() + 27);
  std::sort(own.begin(), own.end());
  // std::unique finds only neighbouring duplicates, hence the sort before it. It returns the end
  // when no two texts are equal.
  EXPECT_EQ(std::unique(own.begin(), own.end()), own.end());
  EXPECT_NE(std::string(daveStrerror(daveErrAdapterUnavailable)).find("not available in this build"),
            std::string::npos);
  // Positive, negative and large numbers outside the known codes get the fallback text, so
  // daveStrerror gives a usable string for them too.
  for (int code : {1, -1, 12345, 0x1FF, 0x20000, -999999})
    EXPECT_NE(std::string(daveStrerror(code)).find("no message defined"), std::string::npos) << code;
}

TEST(Client, ResultPointerIsTheSecondField) {
  // One pointer-sized slot precedes the field: offset 4 with four-byte pointers, 8 with eight-byte
  // ones. Another field placed before it would move it and fail here.
  EXPECT_EQ(offsetof(daveConnection, resultPointer), sizeof(void*) == 4 ? 4u : 8u);
}

}  // namespace
