// Whole runs through the exports of the built module against the simulator on loopback:
// the module is loaded as the host loads it and drives the real communication layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/Extended.h"
#include "host/DriverModule.h"
#include "platform/files.h"
#include "s7sim/s7sim.h"
#include "tests/common/test_local_appdata.h"
#include "tests/support/message_box_answers.h"

namespace {

namespace fs = std::filesystem;
const std::string sep(1, platform::path_separator);

DriverModule& driver() {
  static DriverModule module(DriverModule::default_path());
  return module;
}

std::string unique_name(const char* what) {
  std::random_device random;
  return std::string("zke2e_") + what + "_" + std::to_string(random() % 1000000000u);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Packed pin values, ten bytes each.
class Pins {
 public:
  explicit Pins(int count) : bytes_(10 * count, 0) {}
  ZKPinValues* data() { return bytes_.data(); }
  void set(int k, long double v) { extended_to_bytes(v, bytes_.data() + 10 * k); }
  long double get(int k) const { return extended_from_bytes(bytes_.data() + 10 * k); }

 private:
  std::vector<unsigned char> bytes_;
};

// One assigned channel of a block: its name, data type code and options byte 0.
struct Assigned {
  std::string name;
  int type;
  bool end_value = false;
  double fixed = 0;
};

class SimulationE2E : public testing::Test {
 protected:
  void SetUp() override {
    scratch_ = platform::temp_folder() + unique_name("scratch");
    ASSERT_TRUE(platform::create_directory(scratch_));
    const std::string appdata = use_test_local_appdata(scratch_);
    ASSERT_FALSE(appdata.empty());
    folder_ = appdata + sep + "Zenkaro-Driver-Files";
    if (!platform::directory_exists(folder_)) platform::create_directory(folder_);
    name_ = unique_name("card");
    log_path_ = scratch_ + sep + "errors.TXT";

    s7sim::Config config;
    config.dbs = {{1, 256}, {2, 256}};
    sim_ = s7sim::Simulator::start(config);
    ASSERT_TRUE(sim_);
  }

  void TearDown() override {
    if (card_) driver().DR_CloseHw(card_);
    sim_.reset();
    std::error_code ignored;
    fs::remove(folder_ + sep + name_ + ".CFG", ignored);
    fs::remove_all(scratch_, ignored);
  }

  // Writes the card's configuration file (ISO over TCP to the simulator, errors logged)
  // with the given tree lines, and opens the card.
  void open_card(const std::vector<std::string>& tree, int port = -1) {
    std::string text = "WriteProtocol=1\r\nProtokollFileName=" + log_path_ +
                       "\r\nComport=2\r\nConnectiontype=4\r\nBaudrate=0\r\nLocalMPI=0\r\nLocalPPI=0\r\n"
                       "RemoteMPI=2\r\nRemotePPI=2\r\nProfibusSpeedIndex=2\r\nIPAddress=127.0.0.1\r\nIPPort=" +
                       std::to_string(port < 0 ? sim_->port() : port) + "\r\nRack=0\r\nSlot=2\r\n>ChT<\r\n";
    for (const std::string& line : tree) text += line + "\r\n";
    text += "\r\n>EOT<\r\n";
    std::ofstream(folder_ + sep + name_ + ".CFG", std::ios::binary) << text;
    driver().DR_OpenHw(&card_, (scratch_ + sep + name_ + ".mdl").c_str());
    ASSERT_NE(card_, nullptr);
  }

  // Assigns channels to a block through the host's system-file lines: reads (the
  // hardware's inputs) and writes (its outputs), each in pin order.
  void assign(std::int32_t block, const std::vector<Assigned>& reads, const std::vector<Assigned>& writes) {
    std::vector<std::string> lines{"Inputs=" + std::to_string(reads.size())};
    auto triple = [&](const Assigned& a) {
      lines.push_back(a.name);
      lines.push_back(std::to_string((a.type << 8) | (a.end_value ? 1 : 0)));
      lines.push_back(std::to_string(a.fixed));
    };
    for (const Assigned& a : reads) triple(a);
    lines.push_back("Outputs=" + std::to_string(writes.size()));
    for (const Assigned& a : writes) triple(a);
    lines.push_back("END_OF_HARDWARE_PARAMS");
    driver().DR_ReadFromSysFile(card_, block, 0, "", 0);
    int n = 1;
    for (const std::string& line : lines) driver().DR_ReadFromSysFile(card_, block, n++, line.c_str(), 0);
    ZKBlockPins pins{};
    driver().DR_GetBlConfig(card_, block, &pins);
    ASSERT_EQ(pins.InCount, writes.size());
    ASSERT_EQ(pins.OutCount, reads.size());
  }

  std::vector<unsigned char> plc(s7sim::Area area, int db, std::size_t offset, std::size_t n) {
    std::vector<unsigned char> bytes(n);
    EXPECT_TRUE(sim_->read_area(area, db, offset, bytes.data(), n));
    return bytes;
  }
  void set_plc(s7sim::Area area, int db, std::size_t offset, std::vector<unsigned char> bytes) {
    ASSERT_TRUE(sim_->write_area(area, db, offset, bytes.data(), bytes.size()));
  }

  std::unique_ptr<s7sim::Simulator> sim_;
  ZKCardHandle card_ = nullptr;
  std::string scratch_, folder_, name_, log_path_;
};

using Bytes = std::vector<unsigned char>;
using s7sim::Area;

TEST_F(SimulationE2E, OneBlockWritesItsInputsAndReadsItsOutputsEveryStep) {
  open_card({"SPS", "\tM", "\t\t5", "\tDB", "\t\t1", "\t\t\t0", "\t\t\t2", "\t\t\t10"});
  assign(7, {{"SPS; DB; 1; 10", 3}, {"SPS; M; 5", 0}}, {{"SPS; DB; 1; 0", 1, true, -4}, {"SPS; DB; 1; 2", 7}});
  set_plc(Area::db, 1, 10, {0xFF, 0xFF, 0xFF, 0xFB});
  set_plc(Area::flags, 0, 5, {0x2A});

  ASSERT_EQ(driver().DR_CanSim(card_, 7), 1);
  Pins in(2), out(2);
  in.set(0, 300.5);
  in.set(1, -2.5);
  driver().DR_InitSim(card_, 7, in.data(), out.data());
  EXPECT_EQ(out.get(0), -5);
  EXPECT_EQ(out.get(1), 42);
  EXPECT_EQ(plc(Area::db, 1, 0, 6), (Bytes{0x01, 0x2C, 0xC0, 0x20, 0x00, 0x00}));

  for (int step = 1; step <= 3; ++step) {
    set_plc(Area::flags, 0, 5, {static_cast<unsigned char>(step)});
    in.set(0, step);
    driver().DR_Sim(card_, 7, in.data(), out.data());
    EXPECT_EQ(out.get(1), step);
    EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0x00, static_cast<unsigned char>(step)}));
  }
  driver().DR_EndSim(card_, 7);
  EXPECT_EQ(plc(Area::db, 1, 0, 2), (Bytes{0xFF, 0xFC}));  // the end-of-run value -4
  EXPECT_EQ(plc(Area::db, 1, 2, 4), (Bytes{0xC0, 0x20, 0x00, 0x00}));
  EXPECT_EQ(read_file(log_path_), "");  // nothing went wrong
}

TEST_F(SimulationE2E, TwoBlocksOneReadsForBothTheOtherWritesForBoth) {
  open_card({"SPS", "\tM", "\t\t0", "\t\t2", "\t\t4", "\t\t6"});
  assign(1, {{"SPS; M; 0", 1}}, {{"SPS; M; 2", 1}});
  assign(2, {{"SPS; M; 4", 1}}, {{"SPS; M; 6", 1}});
  ASSERT_EQ(driver().DR_CanSim(card_, 1), 1);
  ASSERT_EQ(driver().DR_CanSim(card_, 2), 1);
  Pins in1(1), out1(1), in2(1), out2(1);
  driver().DR_InitSim(card_, 1, in1.data(), out1.data());
  driver().DR_InitSim(card_, 2, in2.data(), out2.data());

  for (int step = 1; step <= 3; ++step) {
    set_plc(Area::flags, 0, 0, {0x00, static_cast<unsigned char>(10 + step)});
    set_plc(Area::flags, 0, 4, {0x00, static_cast<unsigned char>(20 + step)});
    in1.set(0, 30 + step);
    in2.set(0, 40 + step);
    const std::uint64_t jobs = sim_->stats().jobs;
    driver().DR_Sim(card_, 1, in1.data(), out1.data());
    EXPECT_EQ(sim_->stats().jobs, jobs + 1);   // the read of both blocks' channels
    set_plc(Area::flags, 0, 4, {0x00, 0x77});  // after the read: block 2 sees the value read before
    driver().DR_Sim(card_, 2, in2.data(), out2.data());
    EXPECT_EQ(sim_->stats().jobs, jobs + 2);  // the write of both blocks' channels
    EXPECT_EQ(out1.get(0), 10 + step);
    EXPECT_EQ(out2.get(0), 20 + step);
    EXPECT_EQ(plc(Area::flags, 0, 2, 2), (Bytes{0x00, static_cast<unsigned char>(30 + step)}));
    EXPECT_EQ(plc(Area::flags, 0, 6, 2), (Bytes{0x00, static_cast<unsigned char>(40 + step)}));
  }
  driver().DR_EndSim(card_, 1);
  driver().DR_EndSim(card_, 2);
}

TEST_F(SimulationE2E, FortyFiveReadChannelsAreThreeRequestsPerStep) {
  std::vector<std::string> tree{"SPS", "\tDB", "\t\t2"};
  std::vector<Assigned> reads;
  for (int i = 0; i < 45; ++i) {
    tree.push_back("\t\t\t" + std::to_string(2 * i));
    reads.push_back({"SPS; DB; 2; " + std::to_string(2 * i), 1});
    set_plc(Area::db, 2, 2 * i, {0x01, static_cast<unsigned char>(i)});
  }
  open_card(tree);
  assign(3, reads, {});
  ASSERT_EQ(driver().DR_CanSim(card_, 3), 1);
  Pins in(0), out(45);
  driver().DR_InitSim(card_, 3, in.data(), out.data());
  const std::uint64_t jobs = sim_->stats().jobs;
  driver().DR_Sim(card_, 3, in.data(), out.data());
  EXPECT_EQ(sim_->stats().jobs, jobs + 3);
  for (int i = 0; i < 45; ++i) EXPECT_EQ(out.get(i), 256 + i) << i;
  driver().DR_EndSim(card_, 3);
}

TEST_F(SimulationE2E, AFailingItemIsLoggedAndTheOthersAreRead) {
  open_card({"SPS", "\tM", "\t\t0", "\tDB", "\t\t99", "\t\t\t0"});
  assign(4, {{"SPS; DB; 99; 0", 1}, {"SPS; M; 0", 1}}, {});
  set_plc(Area::flags, 0, 0, {0x00, 0x2A});
  ASSERT_EQ(driver().DR_CanSim(card_, 4), 1);
  Pins in(0), out(2);
  driver().DR_InitSim(card_, 4, in.data(), out.data());
  driver().DR_Sim(card_, 4, in.data(), out.data());
  driver().DR_EndSim(card_, 4);
  EXPECT_EQ(out.get(1), 42);
  EXPECT_EQ(out.get(0), 0);

  // Three entries (the first step, one step, the last exchange), each of two lines, in
  // UTF-16 little-endian without a byte-order mark.
  const std::string bytes = read_file(log_path_);
  ASSERT_GE(bytes.size(), 2u);
  ASSERT_EQ(bytes.size() % 2, 0u);
  EXPECT_FALSE(bytes[0] == '\xFF' && bytes[1] == '\xFE');
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    ASSERT_EQ(bytes[i + 1], '\0') << "offset " << i;
    text += bytes[i];
  }
  const std::string stamp = R"(\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d: )";
  const std::string entry = stamp + R"(SPS; DB; 99; 0\r\nError: [^\r\n]+\r\n)";
  EXPECT_TRUE(std::regex_match(text, std::regex("(" + entry + "){3}"))) << text;
}

// Sets an environment variable of the process for as long as it lives (the layer reads its
// timeouts when the card connects).
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) { put(value); }
  ~EnvironmentVariable() { put(""); }

 private:
  void put(const char* value) {
#if defined(ZK_WIN32)
    _putenv_s(name_, value);
#else
    if (*value)
      setenv(name_, value, 1);
    else
      unsetenv(name_);
#endif
  }
  const char* name_;
};

using WallClock = std::chrono::steady_clock;

// Steps of one block until its first output pin reads `value`; false when it does not
// within the bound (a generous one: the connection is made anew within a second).
bool steps_until(ZKCardHandle card, std::int32_t block, Pins& in, Pins& out, long double value) {
  const auto until = WallClock::now() + std::chrono::seconds(10);
  while (WallClock::now() < until) {
    driver().DR_Sim(card, block, in.data(), out.data());
    if (out.get(0) == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The PLC restarts in the middle of a run: the steps meanwhile fail and are logged, then
// the same run reaches it again, over one connection.
TEST_F(SimulationE2E, APlcThatRestartsIsReachedAgainByTheSameRun) {
  open_card({"SPS", "	M", "		0", "		2"});
  assign(6, {{"SPS; M; 0", 1}}, {{"SPS; M; 2", 1}});
  set_plc(Area::flags, 0, 0, {0x00, 0x11});
  ASSERT_EQ(driver().DR_CanSim(card_, 6), 1);
  Pins in(1), out(1);
  in.set(0, 5);
  driver().DR_InitSim(card_, 6, in.data(), out.data());
  ASSERT_EQ(out.get(0), 0x11);

  s7sim::Config config;
  config.port = sim_->port();
  sim_.reset();  // the PLC goes away
  for (int step = 0; step < 3; ++step) driver().DR_Sim(card_, 6, in.data(), out.data());
  EXPECT_EQ(out.get(0), 0x11);  // not read: the value before stays
  sim_ = s7sim::Simulator::start(config);
  ASSERT_TRUE(sim_) << "port " << config.port << " taken meanwhile";
  set_plc(Area::flags, 0, 0, {0x00, 0x22});
  in.set(0, 7);
  ASSERT_TRUE(steps_until(card_, 6, in, out, 0x22));
  EXPECT_EQ(plc(Area::flags, 0, 2, 2), (Bytes{0x00, 0x07}));
  EXPECT_EQ(sim_->stats().connections, 1u);
  EXPECT_EQ(sim_->stats().open, 1u);
  driver().DR_EndSim(card_, 6);
  EXPECT_NE(read_file(log_path_), "");  // the failed steps
}

// A PLC that stops answering: the step in which a job times out costs that one timeout (its
// other requests fail at once), later steps cost nothing until the next attempt, and the
// attempts come ever less often. When the PLC answers again, the values flow again.
TEST_F(SimulationE2E, APlcThatStopsAnsweringCostsAStepOneTimeoutAtMost) {
  const EnvironmentVariable timeouts("NODAVE_TIMEOUT_MS", "300");
  std::vector<std::string> tree{"SPS", "	DB", "		2"};
  std::vector<Assigned> reads, writes;
  for (int i = 0; i < 90; ++i) {
    tree.push_back("\t\t\t" + std::to_string(2 * i));
    (i < 45 ? reads : writes).push_back({"SPS; DB; 2; " + std::to_string(2 * i), 1});
  }
  open_card(tree);
  assign(8, reads, writes);  // three read and three write requests a step
  set_plc(Area::db, 2, 0, {0x00, 0x01});
  ASSERT_EQ(driver().DR_CanSim(card_, 8), 1);
  Pins in(45), out(45);
  driver().DR_InitSim(card_, 8, in.data(), out.data());
  ASSERT_EQ(out.get(0), 1);

  sim_->set_fault(s7sim::Fault::no_answer);
  const std::uint64_t connections = sim_->stats().connections;
  WallClock::duration longest{};
  int steps = 0;
  for (const auto end = WallClock::now() + std::chrono::milliseconds(2500); WallClock::now() < end; ++steps) {
    const auto t0 = WallClock::now();
    driver().DR_Sim(card_, 8, in.data(), out.data());
    longest = std::max(longest, WallClock::now() - t0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Six requests of 300 ms each would be 1.8 s a step.
  EXPECT_LT(longest, std::chrono::milliseconds(1200));
  EXPECT_GT(steps, 30);
  // Attempts 0.5 s after the loss and 1 s after the first failed one: two or three in
  // 2.5 s, where an attempt at every step would be dozens.
  EXPECT_LE(sim_->stats().connections - connections, 4u);

  sim_->set_fault(s7sim::Fault::none);
  set_plc(Area::db, 2, 0, {0x00, 0x02});
  EXPECT_TRUE(steps_until(card_, 8, in, out, 2));
  EXPECT_TRUE([&] {
    for (int i = 0; i < 100 && sim_->stats().open != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return sim_->stats().open == 1;
  }());
  driver().DR_EndSim(card_, 8);
}

TEST_F(SimulationE2E, NoPlcMeansNoRun) {
  const std::uint16_t unused = sim_->port();
  sim_.reset();  // nothing listens there any more
  open_card({"SPS", "\tM", "\t\t0"}, unused);
  assign(5, {{"SPS; M; 0", 1}}, {});
  MessageBoxAnswers answers;  // the failed connection test is reported at once
  EXPECT_EQ(driver().DR_CanSim(card_, 5), 0);
  Pins in(0), out(1);
  out.set(0, 99);
  driver().DR_InitSim(card_, 5, in.data(), out.data());
  driver().DR_Sim(card_, 5, in.data(), out.data());
  EXPECT_EQ(out.get(0), 99);  // never written
  driver().DR_EndSim(card_, 5);
}

}  // namespace
