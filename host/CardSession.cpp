/*
 * Takes a command from its words to an open card and prints what comes back. Words splits the
 * arguments, CardForRun puts the run's configuration in place, OpenCard opens the card, hand_back
 * feeds it stored lines, and collect and the print functions show results. What a command cannot
 * go on without is reported as std::runtime_error. A CardForRun has to be built before the
 * OpenCard and destroyed after it, so that the configuration file, and the simulator if one was
 * started, are there for as long as the card is open.
 */
#include "host/CardSession.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "common/IntText.h"
#include "common/TreeText.h"
#include "driver/HW_ConfigInfo.h"
#include "driver/HW_DataTypes.h"
#include "driver/Hw_Card.h"
#include "s7sim/s7sim.h"

// ---- words

Words::Words(const std::vector<std::string>& args) {
  // An option takes the next word as its value whatever that looks like: "--block --plc" stores
  // "--plc" under "block". A repeated option keeps its last value, and an option as the last word
  // throws.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      if (i + 1 >= args.size()) throw std::runtime_error("option " + args[i] + " needs a value");
      options[args[i].substr(2)] = args[i + 1];
      ++i;
    } else {
      positional.push_back(args[i]);
    }
  }
}

std::string Words::option(const std::string& name) const {
  auto it = options.find(name);
  if (it == options.end()) throw std::runtime_error("missing --" + name);
  return it->second;
}

std::int32_t Words::integer(const std::string& name) const {
  const std::optional<std::int32_t> value = parse_int(option(name));
  if (!value) throw std::runtime_error("--" + name + " needs an integer");
  return *value;
}

std::string Words::need_positional(std::size_t index, const char* what) const {
  if (positional.size() <= index) throw std::runtime_error(std::string("missing ") + what);
  return positional[index];
}

namespace {

// Tells whether the file opens for reading, so one that exists but may not be read counts as
// missing.
bool file_exists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

}  // namespace

// ---- the card and the host's lines

OpenCard::OpenCard(DriverModule& driver, const std::string& host_path, ZKWindowHandle app_window) : driver_(driver) {
  char name[512] = {};
  driver.DR_DLL(app_window, name);
  driver.DR_OpenHw(&card_, DriverModule::host_file_path(host_path).c_str());
  // A constructor that throws runs no destructor, so DR_CloseHw is not called for a card that did
  // not open.
  if (!card_) throw std::runtime_error("the driver opened no card for \"" + host_path + "\"");
}

OpenCard::~OpenCard() { driver_.DR_CloseHw(card_); }

std::vector<std::string> read_file_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary mode, so a CRLF line still carries its "\r" here; one is dropped,
    // and an LF file passes unchanged.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void hand_back(DriverModule& driver, ZKCardHandle card, std::int32_t block, const std::vector<std::string>& lines) {
  driver.DR_ReadFromSysFile(card, block, 0, "", 0);
  std::int32_t line_no = 1;
  for (const std::string& line : lines) {
    // The 0 ends the exchange early, so lines may be a whole host file with more text after the
    // section. If the lines run out first, the loop just ends.
    if (driver.DR_ReadFromSysFile(card, block, line_no++, line.c_str(), 0) == 0) return;
  }
}

// Either file is returned whole, not cut down to the section; hand_back stops where the driver
// says so. A named sysfile that cannot be read throws, while a missing host file only means there
// are no stored lines.
std::vector<std::string> stored_section(const std::string& host_path, const std::string& sysfile) {
  if (!sysfile.empty()) return read_file_lines(sysfile);
  if (!file_exists(host_path)) return {};
  std::vector<std::string> lines = read_file_lines(host_path);
  const bool stored = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find("END_OF_HARDWARE_PARAMS") != std::string::npos;
  });
  return stored ? lines : std::vector<std::string>{};
}

std::vector<std::string> collect(DriverModule& driver, ZKCardHandle card, std::int32_t block, bool documentation) {
  auto writer = documentation ? driver.DR_WriteToDocFile : driver.DR_WriteToSysFile;
  constexpr std::int32_t buf_len = 1024;
  // One byte longer than the length the writer is told.
  char buf[buf_len + 1];
  std::vector<std::string> lines;
  writer(card, block, 0, buf, buf_len);
  for (std::int32_t k = 1; writer(card, block, k, buf, buf_len) == 1; ++k) lines.emplace_back(buf);
  return lines;
}

void print_configuration(const std::string& host_path) {
  const TCard view(card_file_path(DriverModule::host_file_path(host_path)));
  const std::string& file = view.ConfigInfo.FileName;
  std::printf("configuration file: %s\n", file.c_str());
  if (!file_exists(file)) {
    std::printf("  (missing or unreadable: the card runs with the default settings and an empty tree)\n");
  }
  std::printf("settings:\n");
  TStringList settings;
  view.ConfigInfo.SaveTo(settings);
  for (const std::string& line : settings) std::printf("  %s\n", line.c_str());
  const int stopped = read_tree_text(view.TreeText).stopped_at;
  if (stopped >= 0) {
    std::printf(
        "warning: tree line %d is more than one level deeper than the line before; it and the lines "
        "after it give no channels\n",
        stopped + 1);
  }
  std::printf("channels: %d\n", view.Channels->Count());
  for (int i = 0; i < view.Channels->Count(); ++i) {
    const TChannel& ch = *view.Channels->GetChannel(i);
    // The lookup gives null for a data type it does not know, which is printed as "?".
    const TDataTypeInfo* type = data_type_info(ch.GetOption(1));
    std::printf("  %s: area %c, kind %d, address %d, data block %d, direction %s, data type %s\n", ch.Name.c_str(),
                ch.Area, ch.Kind, ch.Address, ch.DBNumber, ch.IsInput ? "Inputs" : "Outputs", type ? type->Name : "?");
  }
}

void print_pins(DriverModule& driver, ZKCardHandle card, std::int32_t block) {
  ZKBlockPins pins{};
  driver.DR_GetBlConfig(card, block, &pins);
  std::printf("input pins: %d\n", pins.InCount);
  // The count comes from the driver and is printed as given, but the loop also stops at MaxPins,
  // the size of the name array, so a larger count does not read past it.
  for (int i = 0; i < pins.InCount && i < MaxPins; ++i) std::printf("  %d: %s\n", i + 1, pins.InNames[i]);
  std::printf("output pins: %d\n", pins.OutCount);
  for (int i = 0; i < pins.OutCount && i < MaxPins; ++i) std::printf("  %d: %s\n", i + 1, pins.OutNames[i]);
}

// ---- the configuration and PLC of a run

namespace {

// Nothing means the file could not be opened, an empty string that it is empty. ConfigInPlace
// depends on the difference: it removes the file in the first case and writes it back in the
// second.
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

// An embedded simulator with the data blocks the card's channels address.
std::unique_ptr<s7sim::Simulator> start_simulator(const TStringList& tree) {
  s7sim::Config config;
  TLstChannels channels(nullptr);
  channels.LoadFromTree(tree);
  std::vector<std::pair<int, std::size_t>> dbs;
  for (int i = 0; i < channels.Count(); ++i) {
    const TChannel& ch = *channels.GetChannel(i);
    // Only channels in area 'D' with an address of 0 or more ask for a data block.
    if (ch.Area != 'D' || ch.Address < 0) continue;
    // Each block must reach four past its highest channel address and is never smaller than 256.
    // Addresses 10 and 300 in one block need 14 and 304: the first creates it with 256, the second
    // raises it to 304.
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
  if (!sim) throw std::runtime_error("the embedded simulator did not start: " + error);
  return sim;
}

}  // namespace

// The card's configuration file for the length of the command: put in place, and what was
// there before put back at the end.
class CardForRun::ConfigInPlace {
 public:
  // before_ is filled in the initialiser list, ahead of the write in the body; the other way round
  // it would save the run's own configuration.
  ConfigInPlace(const std::string& path, const std::string& bytes) : path_(path), before_(read_bytes(path)) {
    write_bytes(path, bytes);
  }
  // Writes through a plain stream instead of write_bytes, because an exception leaving a
  // destructor ends the program.
  ~ConfigInPlace() {
    if (before_) {
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out << *before_;
    } else {
      std::remove(path_.c_str());
    }
  }
  ConfigInPlace(const ConfigInPlace&) = delete;
  ConfigInPlace& operator=(const ConfigInPlace&) = delete;

 private:
  std::string path_;
  std::optional<std::string> before_;
};

CardForRun::CardForRun(const std::string& host_path, const std::string& plc, bool with_simulator) {
  // The path as the card gets it, so that the file put in place is the one the card reads.
  const std::string host = DriverModule::host_file_path(host_path);
  const std::string card_config = config_file_path(card_file_path(host));
  const std::string beside = change_file_ext(host, ".CFG");
  const std::string source = file_exists(beside) ? beside : card_config;
  // A source that cannot be read counts as empty text, so a card without a configuration file
  // still gets a run.
  const TStringList source_lines = split_text_lines(read_bytes(source).value_or(""));
  TConfigInfo settings(card_config);
  settings.LoadFrom(source_lines);
  const TStringList tree = tree_lines(source_lines);

  std::string plc_host;
  std::int32_t plc_port = 0;
  if (!plc.empty()) {
    // The last colon splits the text, so "plc1:102" gives host "plc1" and port 102.
    const std::size_t colon = plc.rfind(':');
    if (colon == std::string::npos) throw std::runtime_error("--plc HOST:PORT");
    plc_host = plc.substr(0, colon);
    const std::optional<std::int32_t> port = parse_int(plc.substr(colon + 1));
    if (!port) throw std::runtime_error("--plc HOST:PORT needs a port number");
    plc_port = *port;
  } else if (with_simulator && settings.Connectiontype == ctISOTCP) {
    sim_ = start_simulator(tree);
    plc_host = "127.0.0.1";
    plc_port = sim_->port();
  }
  if (!plc_host.empty()) {
    // Set for a named PLC too, since the stored configuration may use another connection type, for
    // which host and port would have no effect.
    settings.Connectiontype = ctISOTCP;
    settings.IPAddress = plc_host;
    settings.IPPort = plc_port;
  }
  // The card's file is replaced only when the run differs from it: the connection was redirected,
  // or the settings come from the file beside the host path. Otherwise it is left untouched and
  // there is nothing to put back.
  if (!plc_host.empty() || source != card_config) {
    config_ = std::make_unique<ConfigInPlace>(card_config, join_lines_crlf(config_file_lines(settings, tree)));
  }
  if (sim_) std::fprintf(stderr, "zkhost: embedded simulator on 127.0.0.1:%d\n", static_cast<int>(plc_port));
}

// The same order as the members' own destruction, the reverse of their declaration, which also
// applies when the constructor throws after the simulator has started. Keep sim_ declared before
// config_. The destructor stands here because unique_ptr needs the complete types to delete them.
CardForRun::~CardForRun() {
  // The card's file goes back while the simulator still serves; the simulator stops last.
  config_.reset();
  sim_.reset();
}
