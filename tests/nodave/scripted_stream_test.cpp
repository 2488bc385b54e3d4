// The client core and the ISO-over-TCP transport against a scripted peer: answers cut into
// pieces, stale and foreign answers, broken framing, a peer that leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "nodave/iso_frame.h"
#include "nodave/nodave.h"
#include "nodave/s7_client.h"
#include "tests/nodave/manual_clock.h"
#include "tests/support/bytes.h"

using namespace nodave;
using nodave_test::ManualClock;
using test_support::hex;

namespace {

// Each send is answered by the next scripted reply (possibly nothing); receives hand out at
// most `chunk` bytes at a time and, when nothing is waiting, let the clock run to the
// deadline and time out.
class ScriptedStream final : public Stream {
 public:
  explicit ScriptedStream(ManualClock& clock) : clock_(clock) {}

  std::deque<std::vector<uint8_t>> replies;
  std::vector<std::vector<uint8_t>> sent;
  std::vector<uint8_t> inbox;
  size_t chunk = 1 << 20;
  bool closed = false;
  bool hang_up_after_reply = false;
  int send_result = 0;           // returned by the next send instead of sending
  int recv_delay_ms = 0;         // each receive that hands out bytes takes this long on the clock
  std::vector<uint8_t> endless;  // put into the empty inbox again and again, at most 100 times
  int refills = 0;
  std::vector<Deadline> deadlines;  // of every send, receive and reconnect, in order
  int reconnects = 0;
  int reconnect_result = 0;  // what reconnects answer: 0 connects anew

  int send_all(const uint8_t* data, size_t n, Deadline deadline) override {
    deadlines.push_back(deadline);
    if (closed) return daveErrReset;
    if (send_result != 0) return std::exchange(send_result, 0);
    sent.emplace_back(data, data + n);
    if (!replies.empty()) {
      inbox.insert(inbox.end(), replies.front().begin(), replies.front().end());
      replies.pop_front();
    }
    if (hang_up_after_reply) closed = true;
    return 0;
  }
  int recv_some(uint8_t* buf, size_t cap, Deadline deadline, size_t& got) override {
    deadlines.push_back(deadline);
    if (inbox.empty() && !endless.empty() && refills < 100) {
      inbox = endless;
      ++refills;
    }
    if (inbox.empty()) {
      if (closed) return daveErrClosed;
      clock_.advance_to(deadline);
      return daveErrTimeout;
    }
    clock_.advance_ms(recv_delay_ms);
    got = std::min({cap, chunk, inbox.size()});
    std::copy(inbox.begin(), inbox.begin() + static_cast<long>(got), buf);
    inbox.erase(inbox.begin(), inbox.begin() + static_cast<long>(got));
    return 0;
  }
  void shutdown() override { closed = true; }
  int reconnect(Deadline deadline) override {
    deadlines.push_back(deadline);
    ++reconnects;
    inbox.clear();
    closed = reconnect_result != 0;
    return reconnect_result;
  }

 private:
  ManualClock& clock_;
};

std::vector<uint8_t> dt(const std::vector<uint8_t>& pdu, bool eot = true) {
  std::vector<uint8_t> f(7 + pdu.size());
  const uint8_t head[7] = {0x03, 0x00, static_cast<uint8_t>(f.size() >> 8), static_cast<uint8_t>(f.size()),
                           0x02, 0xF0, static_cast<uint8_t>(eot ? 0x80 : 0)};
  std::copy(head, head + 7, f.begin());
  std::copy(pdu.begin(), pdu.end(), f.begin() + 7);
  return f;
}

std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<uint8_t> cc = hex("03 00 00 16 11 D0 00 01 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02");
// The answer to the setup job of ref `ref`.
std::vector<uint8_t> setup_ack(uint16_t pdu, uint8_t ref = 1) {
  std::vector<uint8_t> a = hex("32 03 00 00 00 01 00 08 00 00 00 00 F0 00 00 01 00 01");
  a[5] = ref;
  a.push_back(static_cast<uint8_t>(pdu >> 8));
  a.push_back(static_cast<uint8_t>(pdu));
  return a;
}
// The answer to a 2-byte read of ref `ref`.
std::vector<uint8_t> read_ack(uint16_t ref, uint8_t b0 = 0x12, uint8_t b1 = 0x34) {
  return {0x32,
          0x03,
          0x00,
          0x00,
          static_cast<uint8_t>(ref >> 8),
          static_cast<uint8_t>(ref),
          0x00,
          0x02,
          0x00,
          0x06,
          0x00,
          0x00,
          0x04,
          0x01,
          0xFF,
          0x04,
          0x00,
          0x10,
          b0,
          b1};
}

class Scripted : public ::testing::Test {
 protected:
  ManualClock clock;  // the layer's deadlines run on it while the test lasts
  ScriptedStream* peer = nullptr;
  std::unique_ptr<Transport> transport;
  std::unique_ptr<S7Client> client;

  void SetUp() override {
    auto s = std::make_unique<ScriptedStream>(clock);
    peer = s.get();
    transport = make_iso_tcp_transport(std::move(s));
    client = std::make_unique<S7Client>(*transport, Timeouts{50, 50});
  }
  int connect(uint16_t pdu = 480) {
    peer->replies = {cc, dt(setup_ack(pdu))};
    return client->connect(2, 0, 2);
  }
  // A 2-byte read of DB1.0; the bytes land in out.
  int read(uint8_t out[2]) {
    std::vector<ItemIo> items(1);
    items[0].item = Item{0x84, 1, 0, 2};
    items[0].dst = out;
    const int e = client->execute(false, items);
    return e != 0 ? e : items[0].error;
  }
};

TEST_F(Scripted, TakesTheGrantedPduButNeverMoreThanAsked) {
  ASSERT_EQ(connect(240), 0);
  EXPECT_EQ(client->pdu(), 240);
  EXPECT_EQ(peer->sent[0], encode_cr(1, connection_type_pg, 0, 2, 0x0A));
  SetUp();
  ASSERT_EQ(connect(4096), 0);
  EXPECT_EQ(client->pdu(), 960);
  SetUp();
  EXPECT_EQ(connect(16), daveErrSetupPDU);
}

// What the client puts on the wire, byte for byte, against the frames of the protocol notes.
// The PDU reference is the client's own: 1 for the setup, then counting up by job.
TEST_F(Scripted, FramesOnTheWireAreThoseOfTheNotes) {
  ASSERT_EQ(connect(480), 0);
  ASSERT_EQ(peer->sent.size(), 2u);
  EXPECT_EQ(peer->sent[0], hex("03 00 00 16 11 E0 00 00 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02"));
  EXPECT_EQ(peer->sent[1], hex("03 00 00 19 02 F0 80 32 01 00 00 00 01 00 08 00 00 F0 00 00 01 00 01 03 C0"));

  // Read DB1: 1 byte at 40, 2 at 43, 4 at 47.
  uint8_t r1[1], r2[2], r4[4];
  std::vector<ItemIo> reads(3);
  reads[0].item = Item{0x84, 1, 40, 1};
  reads[0].dst = r1;
  reads[1].item = Item{0x84, 1, 43, 2};
  reads[1].dst = r2;
  reads[2].item = Item{0x84, 1, 47, 4};
  reads[2].dst = r4;
  peer->replies = {
      hex("03 00 00 29 02 F0 80 32 03 00 00 00 02 00 02 00 14 00 00 04 03 FF 04 00 08 23 00 "
          "FF 04 00 10 38 3F FF 04 00 20 54 5B 62 69")};
  ASSERT_EQ(client->execute(false, reads), 0);
  ASSERT_EQ(peer->sent.size(), 3u);
  EXPECT_EQ(peer->sent[2], hex("03 00 00 37 02 F0 80 32 01 00 00 00 02 00 26 00 00 04 03 "
                               "12 0A 10 02 00 01 00 01 84 00 01 40 12 0A 10 02 00 02 00 01 84 00 01 58 "
                               "12 0A 10 02 00 04 00 01 84 00 01 78"));
  for (const ItemIo& io : reads) EXPECT_EQ(io.error, 0);
  EXPECT_EQ(std::vector<uint8_t>(r1, r1 + 1), hex("23"));
  EXPECT_EQ(std::vector<uint8_t>(r2, r2 + 2), hex("38 3F"));
  EXPECT_EQ(std::vector<uint8_t>(r4, r4 + 4), hex("54 5B 62 69"));

  // Write DB1: 1 byte at 50, 2 at 53, 4 at 57.
  const uint8_t w1[] = {0xA1}, w2[] = {0xB2, 0xB3}, w4[] = {0xC4, 0xC5, 0xC6, 0xC7};
  std::vector<ItemIo> writes(3);
  writes[0].item = Item{0x84, 1, 50, 1};
  writes[0].src = w1;
  writes[1].item = Item{0x84, 1, 53, 2};
  writes[1].src = w2;
  writes[2].item = Item{0x84, 1, 57, 4};
  writes[2].src = w4;
  peer->replies = {hex("03 00 00 18 02 F0 80 32 03 00 00 00 03 00 02 00 03 00 00 05 03 FF FF FF")};
  ASSERT_EQ(client->execute(true, writes), 0);
  ASSERT_EQ(peer->sent.size(), 4u);
  EXPECT_EQ(peer->sent[3], hex("03 00 00 4B 02 F0 80 32 01 00 00 00 03 00 26 00 14 05 03 "
                               "12 0A 10 02 00 01 00 01 84 00 01 90 12 0A 10 02 00 02 00 01 84 00 01 A8 "
                               "12 0A 10 02 00 04 00 01 84 00 01 C8 00 04 00 08 A1 00 00 04 00 10 B2 B3 "
                               "00 04 00 20 C4 C5 C6 C7"));
  for (const ItemIo& io : writes) EXPECT_EQ(io.error, 0);

  // The order number: SZL 0x0011, index 0, answered with one record 0x0001.
  const std::string number = "1AB2 345-6CD78-9EF0 ";
  std::vector<uint8_t> answer =
      hex("32 07 00 00 00 04 00 0C 00 28 00 01 12 08 12 84 01 00 00 00 00 00 "
          "FF 09 00 24 00 11 00 00 00 1C 00 01 00 01");
  answer.insert(answer.end(), number.begin(), number.end());
  answer.insert(answer.end(), {0x00, 0xC0, 0x00, 0x04, 0x00, 0x01});
  peer->replies = {dt(answer)};
  char text[21] = {};
  ASSERT_EQ(client->order_code(text), 0);
  ASSERT_EQ(peer->sent.size(), 5u);
  EXPECT_EQ(peer->sent[4], hex("03 00 00 21 02 F0 80 32 07 00 00 00 04 00 08 00 08 00 01 12 04 11 44 01 00 "
                               "FF 09 00 04 00 11 00 00"));
  EXPECT_STREQ(text, "1AB2 345-6CD78-9EF0");
}

TEST_F(Scripted, ConnectIsOneBoundForTheIsoConnectionAndTheSetup) {
  ASSERT_EQ(connect(), 0);
  ASSERT_GE(peer->deadlines.size(), 4u);  // CR sent, CC received, setup sent, its answer received
  for (const Deadline& d : peer->deadlines) EXPECT_EQ(d, peer->deadlines.front());
}

TEST_F(Scripted, SendThatTimesOutEndsTheLink) {
  // Part of the packet may be on the wire already: later packets would be misread.
  ASSERT_EQ(connect(), 0);
  uint8_t out[2];
  peer->send_result = daveErrTimeout;
  EXPECT_EQ(read(out), daveErrTimeout);
  EXPECT_TRUE(peer->closed);
  EXPECT_EQ(read(out), daveErrLinkDown);
}

TEST_F(Scripted, ConnectFailures) {
  struct Case {
    const char* name;
    std::deque<std::vector<uint8_t>> replies;
    bool close;
    int expected;
  } cases[] = {
      {"dr", {hex("03 00 00 0B 06 80 00 01 00 01 88")}, false, daveErrIsoRefused},
      {"closed", {}, true, daveErrIsoRefused},
      {"silent", {}, false, daveErrTimeout},
      {"cc_wrong_reference",
       {hex("03 00 00 16 11 D0 00 02 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02")},
       false,
       daveErrIsoBadConfirm},
      {"not_a_tpkt", {hex("04 00 00 16 11 D0 00 01 00 01 00")}, false, daveErrIsoBadConfirm},
      {"dt_instead_of_cc", {dt(setup_ack(240))}, false, daveErrIsoBadConfirm},
      {"setup_refused", {cc, dt(hex("32 03 00 00 00 01 00 00 00 00 81 04"))}, false, daveErrSetupRefused},
      {"setup_garbled", {cc, dt(hex("32 03 00 00 00 01 00 08 00 00 00 00 F0"))}, false, daveErrSetupRefused},
      {"setup_silent", {cc}, false, daveErrTimeout},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    peer->replies = c.replies;
    peer->closed = c.close;
    if (c.close) peer->replies.clear();
    EXPECT_EQ(client->connect(2, 0, 2), c.expected);
    EXPECT_FALSE(client->connected());
  }
}

TEST_F(Scripted, AnswerInPiecesIsJoined) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2] = {};
  // Two DTs, the first without EOT, delivered one byte per receive.
  const std::vector<uint8_t> a = read_ack(2);
  peer->replies = {cat(dt({a.begin(), a.begin() + 9}, false), dt({a.begin() + 9, a.end()}))};
  peer->chunk = 1;
  ASSERT_EQ(read(out), 0);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0x34);
}

TEST_F(Scripted, StaleAndForeignAnswersAreDiscarded) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2] = {};
  std::vector<uint8_t> write_ack_same_ref = hex("32 03 00 00 00 02 00 02 00 01 00 00 05 01 FF");
  peer->replies = {cat(cat(dt(read_ack(7, 0xAA, 0xAA)), dt(write_ack_same_ref)), dt(read_ack(2)))};
  ASSERT_EQ(read(out), 0);
  EXPECT_EQ(out[0], 0x12);
  // Only a foreign answer: the job ends in the timeout, never in its data.
  peer->replies = {dt(read_ack(7, 0xAA, 0xAA))};
  out[0] = 0;
  EXPECT_EQ(read(out), daveErrTimeout);
  EXPECT_EQ(out[0], 0);
}

// A job that times out ends the link: the rest of a late answer can never be taken for the
// answer of a later job, which runs on a connection made anew.
TEST_F(Scripted, ATimedOutJobEndsTheLinkAndItsLateAnswerIsNeverTaken) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2] = {};
  const std::vector<uint8_t> late = dt(read_ack(2, 0x55, 0x55));
  peer->replies = {{late.begin(), late.begin() + 10}};
  EXPECT_EQ(read(out), daveErrTimeout);
  EXPECT_TRUE(peer->closed);
  clock.advance_ms(first_retry_ms);
  // The new connection: the bytes of the late answer received so far are not joined to its
  // confirm, setup answer and job answer.
  peer->replies = {cc, dt(setup_ack(480, 3)), dt(read_ack(4))};
  ASSERT_EQ(read(out), 0);
  EXPECT_EQ(peer->reconnects, 1);
  EXPECT_EQ(out[0], 0x12);
}

// A lost connection is made anew by the first job after a wait, and every failed attempt
// doubles the wait up to 5 s; meanwhile jobs fail at once and send nothing.
TEST_F(Scripted, ALostConnectionIsMadeAnewAfterAWaitThatDoublesUpToALimit) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2] = {};
  EXPECT_EQ(read(out), daveErrTimeout);  // the PLC stops answering
  peer->reconnect_result = daveErrRefused;
  for (int wait : {500, 1000, 2000, 4000, 5000, 5000}) {
    SCOPED_TRACE(wait);
    const size_t sent = peer->sent.size();
    const int reconnects = peer->reconnects;
    clock.advance_ms(wait - 1);
    EXPECT_EQ(read(out), daveErrLinkDown);
    EXPECT_EQ(peer->reconnects, reconnects);
    clock.advance_ms(1);
    EXPECT_EQ(read(out), daveErrRefused);  // the attempt, which fails
    EXPECT_EQ(peer->reconnects, reconnects + 1);
    EXPECT_EQ(peer->sent.size(), sent);
  }
  // The PLC is back: the connection is made anew with the same rack and slot, within one
  // connect bound, and the job runs on it.
  peer->reconnect_result = 0;
  peer->replies = {cc, dt(setup_ack(240, 3)), dt(read_ack(4))};
  peer->deadlines.clear();
  clock.advance_ms(5000);
  const Deadline bound = clock.now() + std::chrono::milliseconds(50);
  ASSERT_EQ(read(out), 0);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(client->pdu(), 240);
  ASSERT_EQ(peer->sent.size(), 6u);  // CR, setup, the job lost; CR, setup, the job
  EXPECT_EQ(peer->sent[3], encode_cr(1, connection_type_pg, 0, 2, 0x0A));
  ASSERT_GE(peer->deadlines.size(), 5u);  // reconnect, CR, CC, setup and its answer
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(peer->deadlines[i], bound);
  // The next loss waits the first wait again.
  EXPECT_EQ(read(out), daveErrTimeout);
  clock.advance_ms(first_retry_ms - 1);
  EXPECT_EQ(read(out), daveErrLinkDown);
}

// A PLC that takes the connection and the setup but answers no job: each connection made
// anew loses its first job, and that counts as a failed attempt, so the waits double as for
// a PLC that refuses (a step then costs a job timeout every 5 s, not every 0.5 s). A job
// answered brings the first wait back.
TEST_F(Scripted, AConnectionMadeAnewThatAnswersNoJobDoublesTheWait) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2] = {};
  EXPECT_EQ(read(out), daveErrTimeout);  // job 2
  uint8_t ref = 3;                       // the next setup's; its job then has ref + 1
  for (int wait : {500, 1000, 2000, 4000, 5000, 5000}) {
    SCOPED_TRACE(wait);
    const int reconnects = peer->reconnects;
    clock.advance_ms(wait - 1);
    EXPECT_EQ(read(out), daveErrLinkDown);
    clock.advance_ms(1);
    peer->replies = {cc, dt(setup_ack(480, ref))};
    ref += 2;
    EXPECT_EQ(read(out), daveErrTimeout);
    EXPECT_EQ(peer->reconnects, reconnects + 1);
  }
  clock.advance_ms(5000);
  peer->replies = {cc, dt(setup_ack(480, ref)), dt(read_ack(ref + 1))};
  ASSERT_EQ(read(out), 0);
  EXPECT_EQ(read(out), daveErrTimeout);
  clock.advance_ms(first_retry_ms - 1);
  EXPECT_EQ(read(out), daveErrLinkDown);
  const int reconnects = peer->reconnects;
  clock.advance_ms(1);
  peer->reconnect_result = daveErrRefused;
  EXPECT_EQ(read(out), daveErrRefused);
  EXPECT_EQ(peer->reconnects, reconnects + 1);
}

TEST_F(Scripted, AnAnswerThatIsWrongButInStepKeepsTheLink) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2];
  peer->replies = {dt(hex("32 03 00 00 00 02 00 00 00 00 85 00"))};  // the PLC refuses the job
  EXPECT_EQ(read(out), daveJobError(0x85, 0x00));
  peer->replies = {dt(read_ack(3))};
  EXPECT_EQ(read(out), 0);
  EXPECT_EQ(peer->reconnects, 0);
}

TEST_F(Scripted, DisconnectEndsTheRecovery) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2];
  EXPECT_EQ(read(out), daveErrTimeout);
  client->disconnect();
  clock.advance_ms(longest_retry_ms);
  EXPECT_EQ(read(out), daveErrNotConnected);
  EXPECT_EQ(peer->reconnects, 0);
}

TEST_F(Scripted, APeerThatKeepsSendingCannotStretchTheJobPastItsDeadline) {
  // An answer trickling in one byte every 5 ms (135 ms in all), and answers that are not
  // ours without end: both end at the 50 ms job bound (on the test's clock).
  ASSERT_EQ(connect(), 0);
  uint8_t out[2] = {};
  peer->replies = {dt(read_ack(2))};
  peer->chunk = 1;
  peer->recv_delay_ms = 5;
  EXPECT_EQ(read(out), daveErrTimeout);
  EXPECT_EQ(out[0], 0);

  SetUp();
  ASSERT_EQ(connect(), 0);
  peer->endless = dt(read_ack(7, 0xAA, 0xAA));
  peer->recv_delay_ms = 5;
  EXPECT_EQ(read(out), daveErrTimeout);
  EXPECT_LT(peer->refills, 100);
}

TEST_F(Scripted, BrokenFramingEndsTheLink) {
  struct Case {
    const char* name;
    std::vector<uint8_t> reply;
    int expected;
  } cases[] = {
      {"tpkt_version", {0x04, 0x00, 0x00, 0x07, 0x02, 0xF0, 0x80}, daveErrMalformed},
      {"tpkt_length_below_7", {0x03, 0x00, 0x00, 0x03}, daveErrMalformed},
      {"li_past_packet", {0x03, 0x00, 0x00, 0x07, 0x09, 0xF0, 0x80}, daveErrMalformed},
      {"dr_during_job", hex("03 00 00 0B 06 80 00 01 00 01 80"), daveErrIsoDisconnect},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_EQ(connect(), 0);
    uint8_t out[2];
    peer->replies = {c.reply};
    EXPECT_EQ(read(out), c.expected);
    EXPECT_EQ(read(out), daveErrLinkDown);
    EXPECT_TRUE(peer->closed);
  }
}

TEST_F(Scripted, PeerLeavingDuringAJob) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2];
  // Half an answer, then the peer closes: the job ends at once, not at the timeout.
  std::vector<uint8_t> half = dt(read_ack(2));
  half.resize(9);
  peer->replies = {half};
  peer->hang_up_after_reply = true;
  EXPECT_EQ(read(out), daveErrClosed);
  EXPECT_EQ(read(out), daveErrLinkDown);
  SetUp();
  ASSERT_EQ(connect(), 0);
  peer->closed = true;  // gone before the job is sent
  EXPECT_EQ(read(out), daveErrReset);
}

TEST_F(Scripted, AnswerOverTheNegotiatedPduIsRefusedButTheLinkStays) {
  ASSERT_EQ(connect(240), 0);
  uint8_t out[2];
  std::vector<uint8_t> big = read_ack(2);
  big.resize(300, 0);  // header lengths no longer add up either; size is judged first
  peer->replies = {dt(big)};
  EXPECT_EQ(read(out), daveErrOversized);
  peer->replies = {dt(read_ack(3))};
  EXPECT_EQ(read(out), 0);
}

TEST_F(Scripted, OtherCotpTpduDuringAJob) {
  ASSERT_EQ(connect(), 0);
  uint8_t out[2];
  peer->replies = {cc};
  EXPECT_EQ(read(out), daveErrUnexpected);
  peer->replies = {dt(read_ack(3))};
  EXPECT_EQ(read(out), 0);
}

}  // namespace
