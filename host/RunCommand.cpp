#include "host/RunCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <type_traits>

#include "common/Extended.h"
#include "common/IntText.h"
#include "common/TreeText.h"
#include "driver/HW_ConfigInfo.h"
#include "driver/Hw_Card.h"
#include "s7sim/s7sim.h"

namespace {

// The pins a block has at the most: as many as the host's pin record names.
constexpr int MaxPins = static_cast<int>(std::extent_v<decltype(ZKBlockPins::InNames)>);

struct RunOptions {
  std::string host_path;
  std::int32_t block = 0;
  int steps = 0;
  std::string plc;  // HOST:PORT, or empty
  std::string input = "ramp:0:100";
  std::string sysfile;
};

RunOptions parse_options(const std::vector<std::string>& args) {
  RunOptions o;
  bool have_block = false, have_steps = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.rfind("--", 0) != 0) {
      if (!o.host_path.empty()) throw std::runtime_error("run: one host path only");
      o.host_path = DriverModule::host_file_path(word);
      continue;
    }
    if (i + 1 >= args.size()) throw std::runtime_error("run: option " + word + " needs a value");
    const std::string& value = args[++i];
    if (word == "--block" || word == "--steps") {
      const std::optional<std::int32_t> n = parse_int(value);
      if (!n || (word == "--steps" && *n < 0)) throw std::runtime_error("run: " + word + " needs an integer");
      (word == "--block" ? o.block : o.steps) = *n;
      (word == "--block" ? have_block : have_steps) = true;
    } else if (word == "--plc") {
      o.plc = value;
    } else if (word == "--input") {
      o.input = value;
    } else if (word == "--sysfile") {
      o.sysfile = value;
    } else {
      throw std::runtime_error("run: unknown option " + word);
    }
  }
  if (o.host_path.empty() || !have_block || !have_steps)
    throw std::runtime_error("run HOSTPATH --block K --steps N [--plc HOST:PORT] [--input SIGNAL]");
  return o;
}

// The input signal: the value every input pin gets at step s of steps.
class Signal {
 public:
  explicit Signal(const std::string& spec) {
    std::vector<std::string> parts;
    std::stringstream in(spec);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    try {
      if (parts.size() == 2 && parts[0] == "const") {
        kind_ = Kind::constant;
        a_ = std::stold(parts[1]);
        return;
      }
      if (parts.size() == 3 && (parts[0] == "ramp" || parts[0] == "sine")) {
        kind_ = parts[0] == "ramp" ? Kind::ramp : Kind::sine;
        a_ = std::stold(parts[1]);
        b_ = std::stold(parts[2]);
        if (kind_ == Kind::sine && b_ == 0) throw std::invalid_argument("period 0");
        return;
      }
    } catch (const std::exception&) {
    }
    throw std::runtime_error("run: --input const:V, ramp:A:B or sine:AMP:PERIOD, not \"" + spec + "\"");
  }
  long double at(int step, int steps) const {
    switch (kind_) {
      case Kind::constant:
        return a_;
      case Kind::ramp:
        return steps == 0 ? a_ : a_ + (b_ - a_) * step / steps;
      case Kind::sine:
        return a_ * std::sin(2 * 3.14159265358979323846L * step / b_);
    }
    return 0;
  }

 private:
  enum class Kind { constant, ramp, sine } kind_ = Kind::constant;
  long double a_ = 0, b_ = 0;
};

bool file_exists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

std::optional<std::string> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The tree lines of a configuration file, without the empty lines that end it (writing the
// file adds one again).
TStringList tree_lines(const TStringList& lines) {
  TStringList tree = config_tree_lines(lines);
  while (!tree.empty() && tree.back().empty()) tree.pop_back();
  return tree;
}

// The card's configuration file for the length of the run: put in place, and what was
// there before put back at the end.
class ConfigForRun {
 public:
  ConfigForRun(const std::string& path, const std::string& bytes) : path_(path), before_(read_bytes(path)) {
    write_bytes(path, bytes);
  }
  ~ConfigForRun() {
    if (before_)
      write_bytes_quietly(*before_);
    else
      std::remove(path_.c_str());
  }

 private:
  void write_bytes_quietly(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::string path_;
  std::optional<std::string> before_;
};

// An embedded simulator with the data blocks the card's channels address.
std::unique_ptr<s7sim::Simulator> start_simulator(const TStringList& tree) {
  s7sim::Config config;
  TLstChannels channels(nullptr);
  channels.LoadFromTree(tree);
  std::vector<std::pair<int, std::size_t>> dbs;
  for (int i = 0; i < channels.Count(); ++i) {
    const TChannel& ch = *channels.GetChannel(i);
    if (ch.Area != 'D' || ch.Address < 0) continue;
    const std::size_t needed = static_cast<std::size_t>(ch.Address) + 4;
    bool found = false;
    for (auto& db : dbs) {
      if (db.first == ch.DBNumber) {
        db.second = std::max(db.second, needed);
        found = true;
      }
    }
    if (!found) dbs.emplace_back(ch.DBNumber, std::max<std::size_t>(needed, 256));
  }
  config.dbs = dbs;
  std::string error;
  std::unique_ptr<s7sim::Simulator> sim = s7sim::Simulator::start(config, &error);
  if (!sim) throw std::runtime_error("run: the embedded simulator did not start: " + error);
  return sim;
}

void hand_back_section(DriverModule& driver, ZKCardHandle card, std::int32_t block, const TStringList& lines) {
  driver.DR_ReadFromSysFile(card, block, 0, "", 0);
  std::int32_t line_no = 1;
  for (const std::string& line : lines) {
    if (driver.DR_ReadFromSysFile(card, block, line_no++, line.c_str(), 0) == 0) return;
  }
}

void print_row(const char* first, int in_count, const unsigned char* in, int out_count, const unsigned char* out) {
  std::printf("%s", first);
  for (int k = 0; k < in_count; ++k) std::printf(",%.10g", static_cast<double>(extended_from_bytes(in + 10 * k)));
  for (int k = 0; k < out_count; ++k) std::printf(",%.10g", static_cast<double>(extended_from_bytes(out + 10 * k)));
  std::printf("\n");
}

}  // namespace

int cmd_run(DriverModule& driver, const std::vector<std::string>& args) {
  const RunOptions o = parse_options(args);
  const Signal signal(o.input);

  // The configuration the card is to read: the one beside the host path when there is one
  // (the examples), else the card's own.
  const std::string card_config = config_file_path(card_file_path(o.host_path));
  const std::string beside = change_file_ext(o.host_path, ".CFG");
  const std::string source = file_exists(beside) ? beside : card_config;
  const TStringList source_lines = split_text_lines(read_bytes(source).value_or(""));
  TConfigInfo settings(card_config);
  settings.LoadFrom(source_lines);
  const TStringList tree = tree_lines(source_lines);

  std::unique_ptr<s7sim::Simulator> sim;
  std::string plc_host, plc_port;
  if (!o.plc.empty()) {
    const std::size_t colon = o.plc.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("run: --plc HOST:PORT");
    plc_host = o.plc.substr(0, colon);
    plc_port = o.plc.substr(colon + 1);
  } else if (settings.Connectiontype == ctISOTCP) {
    sim = start_simulator(tree);
    plc_host = "127.0.0.1";
    plc_port = std::to_string(sim->port());
  }
  std::unique_ptr<ConfigForRun> config_in_place;
  if (!plc_host.empty() || source != card_config) {
    if (!plc_host.empty()) {
      const std::optional<std::int32_t> port = parse_int(plc_port);
      if (!port) throw std::runtime_error("run: --plc HOST:PORT needs a port number");
      settings.Connectiontype = ctISOTCP;
      settings.IPAddress = plc_host;
      settings.IPPort = *port;
    }
    config_in_place = std::make_unique<ConfigForRun>(card_config, join_lines_crlf(config_file_lines(settings, tree)));
  }
  if (sim) std::fprintf(stderr, "zkhost: embedded simulator on 127.0.0.1:%s\n", plc_port.c_str());

  char name[512] = {};
  driver.DR_DLL(0, name);
  ZKCardHandle card = nullptr;
  driver.DR_OpenHw(&card, o.host_path.c_str());
  if (!card) throw std::runtime_error("the driver opened no card for \"" + o.host_path + "\"");

  // The block's assignment, as the host hands back its stored section.
  TStringList section;
  if (!o.sysfile.empty()) {
    const std::optional<std::string> text = read_bytes(o.sysfile);
    if (!text) throw std::runtime_error("cannot read " + o.sysfile);
    section = split_text_lines(*text);
  } else if (const std::optional<std::string> text = read_bytes(o.host_path)) {
    const TStringList lines = split_text_lines(*text);
    for (const std::string& line : lines) {
      if (line.find("END_OF_HARDWARE_PARAMS") != std::string::npos) {
        section = lines;
        break;
      }
    }
  }
  if (!section.empty()) hand_back_section(driver, card, o.block, section);

  ZKBlockPins pins{};
  driver.DR_GetBlConfig(card, o.block, &pins);
  const int in_count = std::min<int>(pins.InCount, MaxPins);
  const int out_count = std::min<int>(pins.OutCount, MaxPins);
  std::vector<unsigned char> inputs(10 * MaxPins, 0), outputs(10 * MaxPins, 0);

  int status = 0;
  if (driver.DR_CanSim(card, o.block) == 0) {
    std::fprintf(stderr, "zkhost: DR_CanSim answered 0: the card's PLC link does not work\n");
    status = 1;
  } else {
    std::printf("step");
    for (int k = 1; k <= in_count; ++k) std::printf(",in%d", k);
    for (int k = 1; k <= out_count; ++k) std::printf(",out%d", k);
    std::printf("\n");
    for (int step = 0; step <= o.steps; ++step) {
      const long double value = signal.at(step, o.steps);
      for (int k = 0; k < in_count; ++k) extended_to_bytes(value, inputs.data() + 10 * k);
      if (step == 0)
        driver.DR_InitSim(card, o.block, inputs.data(), outputs.data());
      else
        driver.DR_Sim(card, o.block, inputs.data(), outputs.data());
      print_row(std::to_string(step).c_str(), in_count, inputs.data(), out_count, outputs.data());
    }
    driver.DR_EndSim(card, o.block);
  }
  driver.DR_CloseHw(card);
  std::fflush(stdout);
  return status;
}
