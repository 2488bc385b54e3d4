// The simulator's answers, byte for byte, to the jobs of the protocol notes and to jobs that
// break a PLC's limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "s7sim/server_core.h"
#include "tests/support/bytes.h"

using namespace s7sim;
using test_support::hex;

namespace {

// A read job of the given 12-byte item specifications (hex), reference 5.
std::vector<uint8_t> read_job(const std::vector<std::string>& specs) {
  // The header is ten bytes: these six, the parameter length and a zero data length. One item
  // gives 2 + 12 = 14 parameter bytes (00 0E) and a job of 24 bytes.
  std::vector<uint8_t> out = hex("32 01 00 00 00 05");
  const size_t plen = 2 + 12 * specs.size();
  out.insert(out.end(), {static_cast<uint8_t>(plen >> 8), static_cast<uint8_t>(plen), 0, 0, 0x04,
                         static_cast<uint8_t>(specs.size())});
  for (const std::string& s : specs) {
    const std::vector<uint8_t> b = hex(s);
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// Calls answer_pdu directly, without a socket. The config goes with every job, so a test can
// change a limit between jobs, but memory is built from config.dbs and must be built again when
// the blocks change.
class Server : public ::testing::Test {
 protected:
  Config config;
  std::unique_ptr<PlcMemory> memory;
  Session session;

  void SetUp() override { make(480); }
  // The setup job at the end asks for 960 bytes (03 C0), so the session is granted the whole of
  // pdu up to that size. Without it the reads and writes that follow would be refused.
  void make(int pdu) {
    config.pdu = pdu;
    config.dbs = {{1, 100}, {2, 64}};
    memory = std::make_unique<PlcMemory>(config);
    session = Session{};
    answer("32 01 00 00 00 01 00 08 00 00 F0 00 00 01 00 01 03 C0");
  }
  std::vector<uint8_t> answer(const std::vector<uint8_t>& job) {
    return answer_pdu(job.data(), job.size(), session, *memory, config);
  }
  std::vector<uint8_t> answer(const std::string& job) { return answer(hex(job)); }
};

// The grant is the smaller of the request and the limit, but not below 240: asking 960 of 480
// gives 480 (01 E0), and asking 100 of 960 gives 240. The job counts come back as 1 and 1 even
// when 3 and 300 are asked.
TEST_F(Server, SetupGrantsWhatItCan) {
  struct Case {
    int max;
    std::string job;
    std::string ack;
  } cases[] = {
      {960, "32 01 00 00 00 01 00 08 00 00 F0 00 00 01 00 01 00 F0",
       "32 03 00 00 00 01 00 08 00 00 00 00 F0 00 00 01 00 01 00 F0"},
      {480, "32 01 00 00 00 02 00 08 00 00 F0 00 00 01 00 01 03 C0",
       "32 03 00 00 00 02 00 08 00 00 00 00 F0 00 00 01 00 01 01 E0"},
      {960, "32 01 00 00 00 03 00 08 00 00 F0 00 00 03 01 2C 00 64",  // AmQ 3/300, PDU 100
       "32 03 00 00 00 03 00 08 00 00 00 00 F0 00 00 01 00 01 00 F0"},
  };
  for (const Case& c : cases) {
    config.pdu = c.max;
    session = Session{};
    EXPECT_EQ(answer(c.job), hex(c.ack));
  }
}

TEST_F(Server, JobsBeforeSetupAreRefused) {
  // Drops the setup made by SetUp. The refusal is a bare 12-byte header that keeps reference 5 and
  // ends in the error code.
  session = Session{};
  EXPECT_EQ(answer(read_job({"12 0A 10 02 00 01 00 01 84 00 00 00"})), hex("32 02 00 00 00 05 00 00 00 00 81 04"));
}

// Item addresses count bits: 01 40 is 320, so byte 40, and the others are bytes 43 and 47. A fill
// byte after the one-byte item keeps the next one at an even offset, so the data take 6 + 6 + 8 =
// 20 bytes (00 14).
TEST_F(Server, ReadOfTheNotes) {
  const std::vector<uint8_t> bytes = hex("23 00 00 38 3F 00 00 54 5B 62 69");
  ASSERT_TRUE(memory->write(Area::db, 1, 40, bytes.data(), bytes.size()));
  EXPECT_EQ(answer(read_job({"12 0A 10 02 00 01 00 01 84 00 01 40", "12 0A 10 02 00 02 00 01 84 00 01 58",
                             "12 0A 10 02 00 04 00 01 84 00 01 78"})),
            hex("32 03 00 00 00 05 00 02 00 14 00 00 04 03 FF 04 00 08 23 00 FF 04 00 10 38 3F "
                "FF 04 00 20 54 5B 62 69"));
}

TEST_F(Server, WriteOfTheNotes) {
  EXPECT_EQ(answer("32 01 00 00 00 08 00 26 00 14 05 03 12 0A 10 02 00 01 00 01 84 00 01 90 "
                   "12 0A 10 02 00 02 00 01 84 00 01 A8 12 0A 10 02 00 04 00 01 84 00 01 C8 "
                   "00 04 00 08 A1 00 00 04 00 10 B2 B3 00 04 00 20 C4 C5 C6 C7"),
            hex("32 03 00 00 00 08 00 02 00 03 00 00 05 03 FF FF FF"));
  // The items went to bytes 50, 53 and 57; reading the whole span also shows that the bytes
  // between them stayed zero.
  uint8_t got[11];
  ASSERT_TRUE(memory->read(Area::db, 1, 50, got, sizeof got));
  EXPECT_EQ(std::vector<uint8_t>(got, got + 11), hex("A1 00 00 B2 B3 00 00 C4 C5 C6 C7"));
}

// A bad item fails alone, with its code and a zero length in four bytes, and the good one still
// brings its data. Address 03 18 is bit 792, byte 99, so two bytes there pass the end of the
// 100-byte DB 1. In the writes, the first two items need 16 bits but announce 2 and 8.
TEST_F(Server, ItemReturnCodes) {
  // Missing DB, past the end, a good one, an unknown area, a timer asked as bytes, a byte
  // item at a bit address, a bit count of 2.
  EXPECT_EQ(answer(read_job({"12 0A 10 02 00 02 00 03 84 00 00 00", "12 0A 10 02 00 02 00 01 84 00 03 18",
                             "12 0A 10 02 00 02 00 01 84 00 00 00", "12 0A 10 02 00 01 00 00 85 00 00 00",
                             "12 0A 10 02 00 02 00 00 1D 00 00 00", "12 0A 10 02 00 01 00 00 83 00 00 03",
                             "12 0A 10 01 00 02 00 00 83 00 00 03"})),
            hex("32 03 00 00 00 05 00 02 00 1E 00 00 04 07 0A 00 00 00 05 00 00 00 FF 04 00 10 00 00 "
                "0A 00 00 00 06 00 00 00 05 00 00 00 06 00 00 00"));
  // Writes: a length in bytes where bits are due, too few bytes, a missing DB.
  EXPECT_EQ(answer("32 01 00 00 00 09 00 26 00 11 05 03 12 0A 10 02 00 02 00 01 84 00 00 00 "
                   "12 0A 10 02 00 02 00 01 84 00 00 10 12 0A 10 02 00 01 00 09 84 00 00 00 "
                   "00 04 00 02 01 02 00 04 00 08 01 00 00 04 00 08 07"),
            hex("32 03 00 00 00 09 00 02 00 03 00 00 05 03 07 07 0A"));
}

// A flag's address is 95 * 8 + 5 = 765 (02 FD), while timers and counters go by number and take
// two bytes each: T7 lies at byte 14, C9 at byte 18. The answer's length counts bits for the flag
// (00 01) but bytes for the timers (00 04).
TEST_F(Server, BitsTimersAndCounters) {
  const uint8_t flags95 = 0x20;  // M95.5
  ASSERT_TRUE(memory->write(Area::flags, 0, 95, &flags95, 1));
  const std::vector<uint8_t> timers = hex("11 22 33 44");
  ASSERT_TRUE(memory->write(Area::timers, 0, 14, timers.data(), timers.size()));  // T7, T8
  EXPECT_EQ(answer(read_job({"12 0A 10 01 00 01 00 00 83 00 02 FD", "12 0A 10 1D 00 02 00 00 1D 00 00 07"})),
            hex("32 03 00 00 00 05 00 02 00 0E 00 00 04 02 FF 03 00 01 01 00 FF 09 00 04 11 22 33 44"));
  // Clear M95.5, set C9 to 01 23.
  EXPECT_EQ(answer("32 01 00 00 00 06 00 1A 00 0C 05 02 12 0A 10 01 00 01 00 00 83 00 02 FD "
                   "12 0A 10 1C 00 01 00 00 1C 00 00 09 00 03 00 01 00 00 00 09 00 02 01 23"),
            hex("32 03 00 00 00 06 00 02 00 02 00 00 05 02 FF FF"));
  uint8_t b = 0xFF, c[2] = {};
  ASSERT_TRUE(memory->read(Area::flags, 0, 95, &b, 1));
  EXPECT_EQ(b, 0x00);
  ASSERT_TRUE(memory->read(Area::counters, 0, 18, c, 2));
  EXPECT_EQ(c[0], 0x01);
  EXPECT_EQ(c[1], 0x23);
}

TEST_F(Server, LimitsOfAPlc) {
  make(240);
  const std::string refused = "32 03 00 00 00 05 00 00 00 00 85 00";
  // 21 items: over the item limit.
  EXPECT_EQ(answer(read_job(std::vector<std::string>(21, "12 0A 10 02 00 01 00 01 84 00 00 00"))), hex(refused));
  // 20 items: a 252-byte request over a 240-byte PDU.
  config.max_items = 30;
  // With the item limit at 30, only the length of the request can refuse these 20 items.
  EXPECT_EQ(answer(read_job(std::vector<std::string>(20, "12 0A 10 02 00 01 00 01 84 00 00 00"))), hex(refused));
  // One 223-byte item: the answer would be 241 bytes.
  config.dbs = {{1, 1000}};
  // The larger DB 1 keeps its end from being what stops the read; the session keeps its 240.
  // Before the data come 12 header, 2 parameter and 4 item bytes, so 222 data bytes fill the PDU
  // exactly.
  memory = std::make_unique<PlcMemory>(config);
  EXPECT_EQ(answer(read_job({"12 0A 10 02 00 DF 00 01 84 00 00 00"})), hex(refused));
  EXPECT_EQ(answer(read_job({"12 0A 10 02 00 DE 00 01 84 00 00 00"})).size(), 240u);
}

// An unknown function (1A) gets the same error as lengths that disagree, while two bytes that form
// no header get no answer at all.
TEST_F(Server, FramesThatDoNotAddUpAndUnknownFunctions) {
  const std::string frame_error = "32 02 00 00 00 05 00 00 00 00 81 04";
  std::vector<uint8_t> job = read_job({"12 0A 10 02 00 01 00 01 84 00 00 00"});
  job.push_back(0x00);  // one byte more than the header says
  EXPECT_EQ(answer(job), hex(frame_error));
  job = read_job({"12 0A 10 02 00 01 00 01 84 00 00 00"});
  job[11] = 2;  // two items announced, one present
  EXPECT_EQ(answer(job), hex(frame_error));
  EXPECT_EQ(answer("32 01 00 00 00 05 00 02 00 00 1A 00"), hex(frame_error));
  EXPECT_TRUE(answer("47 11").empty());
}

TEST_F(Server, OrderNumberQuery) {
  config.order_code = "TEST-CPU 12";
  const std::vector<uint8_t> a =
      answer("32 07 00 00 00 09 00 08 00 08 00 01 12 04 11 44 01 00 FF 09 00 04 00 11 00 00");
  // Guards the iterators below. Header and parameters take 10 + 12 = 22 bytes; the order number
  // lies at 36 to 55, filled with blanks to 20 characters.
  ASSERT_GE(a.size(), 56u);
  EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 22),
            hex("32 07 00 00 00 09 00 0C 00 60 00 01 12 08 12 84 01 00 00 00 00 00"));
  EXPECT_EQ(std::string(a.begin() + 36, a.begin() + 56), "TEST-CPU 12         ");
  // The list 01 32 is refused with D4 02 at the end of the parameters and four bytes of data.
  EXPECT_EQ(answer("32 07 00 00 00 09 00 08 00 08 00 01 12 04 11 44 01 00 FF 09 00 04 01 32 00 00"),
            hex("32 07 00 00 00 09 00 0C 00 04 00 01 12 08 12 84 01 00 00 00 D4 02 0A 00 00 00"));
}

// C0 01 0A offers a TPDU of 2^10 = 1024 bytes. The called TSAP 01 02 asks for rack 0, slot 2, so
// it is refused with reason 82 once slot 3 is configured.
TEST(ConnectionRequest, ConfirmRefuseAndTsapCheck) {
  Config config;
  const std::vector<uint8_t> cr = hex("03 00 00 16 11 E0 00 00 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02");
  bool accepted = false;
  size_t tpdu = 0;
  EXPECT_EQ(answer_connection_request(cr.data(), cr.size(), config, false, accepted, tpdu),
            hex("03 00 00 16 11 D0 00 01 00 01 00 C0 01 0A C1 02 01 00 C2 02 01 02"));
  EXPECT_TRUE(accepted);
  EXPECT_EQ(tpdu, 1024u);
  // accepted is still true from the confirmed request, so the check below shows that a refusal
  // clears it.
  EXPECT_EQ(answer_connection_request(cr.data(), cr.size(), config, true, accepted, tpdu),
            hex("03 00 00 0B 06 80 00 01 00 01 88"));
  EXPECT_FALSE(accepted);
  config.rack = 0;
  config.slot = 3;
  EXPECT_EQ(answer_connection_request(cr.data(), cr.size(), config, false, accepted, tpdu).back(), 0x82);
  EXPECT_FALSE(accepted);
  const std::vector<uint8_t> dt = hex("03 00 00 07 02 F0 80");
  EXPECT_EQ(answer_connection_request(dt.data(), dt.size(), config, false, accepted, tpdu)[5], 0x80);
  EXPECT_FALSE(accepted);
}

// Each frame adds 4 TPKT and 3 COTP bytes. The TPDU size covers only the latter, so the first
// frame carries 125 bytes and the second, starting at 132, the other 75.
TEST(Framing, AnswersLargerThanTheTpduAreSplit) {
  std::vector<uint8_t> pdu(200, 0xAB);
  const std::vector<uint8_t> frames = frame_pdu(pdu, 128);
  EXPECT_EQ(frames.size(), 200u + 2 * 7);
  EXPECT_EQ(frames[6], 0x00);            // first DT: more follows
  EXPECT_EQ(frames[128 + 4 + 6], 0x80);  // second DT: the last
}

TEST(Arguments, ProgramOptions) {
  Config c;
  std::string error;
  const char* good[] = {"s7sim", "--port", "10102",        "--pdu", "240",         "--db", "1:256",
                        "--db",  "7:10",   "--order-code", "X 1",   "--max-items", "30"};
  ASSERT_TRUE(parse_arguments(13, good, c, error)) << error;
  EXPECT_EQ(c.port, 10102);
  EXPECT_EQ(c.pdu, 240);
  EXPECT_EQ(c.dbs, (std::vector<std::pair<int, size_t>>{{1, 256}, {7, 10}}));
  EXPECT_EQ(c.order_code, "X 1");
  EXPECT_EQ(c.max_items, 30);
  // 70000 is above the largest port, 65535, and the order code has 21 characters, one more than
  // the order number answer holds.
  const std::vector<std::vector<const char*>> bad = {{"s7sim", "--port"},
                                                     {"s7sim", "--port", "70000"},
                                                     {"s7sim", "--pdu", "300"},
                                                     {"s7sim", "--db", "1"},
                                                     {"s7sim", "--db", "x:5"},
                                                     {"s7sim", "--db", "1:99999"},
                                                     {"s7sim", "--order-code", "123456789012345678901"},
                                                     {"s7sim", "--verbose"}};
  for (const auto& args : bad) {
    Config d;
    EXPECT_FALSE(parse_arguments(static_cast<int>(args.size()), args.data(), d, error)) << args[1];
    EXPECT_FALSE(error.empty());
  }
}

TEST(InProcess, StartStopAndAreas) {
  Config c;
  c.pdu = 300;
  std::string error;
  EXPECT_EQ(Simulator::start(c, &error), nullptr);
  EXPECT_FALSE(error.empty());
  c.pdu = 240;
  c.dbs = {{5, 8}, {5, 8}};
  EXPECT_EQ(Simulator::start(c, &error), nullptr);
  c.dbs = {{5, 8}};
  auto sim = Simulator::start(c, &error);
  ASSERT_NE(sim, nullptr) << error;
  EXPECT_NE(sim->port(), 0);
  const uint8_t v[3] = {1, 2, 3};
  // Bytes 5 to 7 end exactly with the 8-byte block; starting at 6 would pass it. The counters end
  // at byte 512, so 510 is the last place for two bytes.
  EXPECT_TRUE(sim->write_area(Area::db, 5, 5, v, 3));
  EXPECT_FALSE(sim->write_area(Area::db, 5, 6, v, 3));
  EXPECT_FALSE(sim->write_area(Area::db, 6, 0, v, 1));
  EXPECT_TRUE(sim->write_area(Area::counters, 0, 510, v, 2));
  EXPECT_FALSE(sim->write_area(Area::counters, 0, 511, v, 2));
  uint8_t got[3] = {};
  EXPECT_TRUE(sim->read_area(Area::db, 5, 5, got, 3));
  EXPECT_EQ(got[2], 3);
  sim->stop();
  sim->stop();
}

}  // namespace
