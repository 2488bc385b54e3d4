#include "host/BlockCommands.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

namespace {

// The words of a command: positional ones in order, "--name value" options by name.
struct Words {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;

  explicit Words(const std::vector<std::string>& args) {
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
  std::string option(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) throw std::runtime_error("missing --" + name);
    return it->second;
  }
  bool has(const std::string& name) const { return options.count(name) != 0; }
  std::int32_t integer(const std::string& name) const {
    std::string text = option(name);
    std::size_t used = 0;
    long value = std::stol(text, &used);
    if (used != text.size()) throw std::runtime_error("--" + name + " needs an integer");
    return static_cast<std::int32_t>(value);
  }
};

// A card opened for the host path, closed again when the command ends.
class OpenCard {
 public:
  OpenCard(DriverModule& driver, const std::string& host_path) : driver_(driver) {
    char name[512] = {};
    driver.DR_DLL(0, name);
    driver.DR_OpenHw(&card_, DriverModule::host_file_path(host_path).c_str());
    if (!card_) throw std::runtime_error("the driver opened no card for \"" + host_path + "\"");
  }
  ~OpenCard() { driver_.DR_CloseHw(card_); }
  ZKCardHandle handle() const { return card_; }

 private:
  DriverModule& driver_;
  ZKCardHandle card_ = nullptr;
};

std::vector<std::string> read_file_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Hands stored lines to the card as a host loading its system file does: line 0, then the
// lines until the driver answers 0 at the end marker.
void hand_back(DriverModule& driver, ZKCardHandle card, std::int32_t block, const std::vector<std::string>& lines) {
  driver.DR_ReadFromSysFile(card, block, 0, "", 0);
  std::int32_t line_no = 1;
  for (const std::string& line : lines) {
    if (driver.DR_ReadFromSysFile(card, block, line_no++, line.c_str(), 0) == 0) return;
  }
}

void load_sysfile_option(DriverModule& driver, ZKCardHandle card, std::int32_t block, const Words& w) {
  if (w.has("sysfile")) hand_back(driver, card, block, read_file_lines(w.option("sysfile")));
}

// Collects a writer's lines: line 0 first, then 1, 2, ... until it answers 0.
std::vector<std::string> collect(DriverModule& driver, ZKCardHandle card, std::int32_t block, bool documentation) {
  auto writer = documentation ? driver.DR_WriteToDocFile : driver.DR_WriteToSysFile;
  constexpr std::int32_t buf_len = 1024;
  char buf[buf_len + 1];
  std::vector<std::string> lines;
  writer(card, block, 0, buf, buf_len);
  for (std::int32_t k = 1; writer(card, block, k, buf, buf_len) == 1; ++k) lines.emplace_back(buf);
  return lines;
}

void print_pins(DriverModule& driver, ZKCardHandle card, std::int32_t block) {
  ZKBlockPins pins{};
  driver.DR_GetBlConfig(card, block, &pins);
  std::printf("input pins: %d\n", pins.InCount);
  for (int i = 0; i < pins.InCount && i < 50; ++i) std::printf("  %d: %s\n", i + 1, pins.InNames[i]);
  std::printf("output pins: %d\n", pins.OutCount);
  for (int i = 0; i < pins.OutCount && i < 50; ++i) std::printf("  %d: %s\n", i + 1, pins.OutNames[i]);
}

std::string need_positional(const Words& w, std::size_t index, const char* what) {
  if (w.positional.size() <= index) throw std::runtime_error(std::string("missing ") + what);
  return w.positional[index];
}

}  // namespace

int cmd_pins(DriverModule& driver, const std::vector<std::string>& args) {
  Words w(args);
  OpenCard card(driver, need_positional(w, 0, "HOSTPATH"));
  std::int32_t block = w.integer("block");
  load_sysfile_option(driver, card.handle(), block, w);
  print_pins(driver, card.handle(), block);
  return 0;
}

int cmd_hint(DriverModule& driver, const std::vector<std::string>& args) {
  Words w(args);
  OpenCard card(driver, need_positional(w, 0, "HOSTPATH"));
  std::int32_t block = w.integer("block");
  std::string dir = w.option("dir");
  if (dir != "in" && dir != "out") throw std::runtime_error("--dir is in or out");
  load_sysfile_option(driver, card.handle(), block, w);
  // A block's input pin is served by a channel written to the PLC (IsInput 0).
  std::int32_t is_input = dir == "in" ? 0 : 1;
  std::string text = w.has("text") ? w.option("text") : "";
  // The hint is the host's text plus the channel name, its type name and four characters.
  std::vector<char> buf(text.size() + 4096, '\0');
  std::memcpy(buf.data(), text.c_str(), text.size() + 1);
  driver.DR_GetHintStr(card.handle(), block, is_input, w.integer("pin"), 0, buf.data());
  std::printf("%s\n", buf.data());
  return 0;
}

int cmd_sysfile(DriverModule& driver, const std::vector<std::string>& args) {
  Words w(args);
  std::string mode = need_positional(w, 0, "write or read");
  OpenCard card(driver, need_positional(w, 1, "HOSTPATH"));
  std::int32_t block = w.integer("block");
  if (mode == "write") {
    load_sysfile_option(driver, card.handle(), block, w);
    for (const std::string& line : collect(driver, card.handle(), block, false)) std::printf("%s\n", line.c_str());
    return 0;
  }
  if (mode == "read") {
    hand_back(driver, card.handle(), block, read_file_lines(need_positional(w, 2, "FILE")));
    print_pins(driver, card.handle(), block);
    std::printf("section:\n");
    for (const std::string& line : collect(driver, card.handle(), block, false)) std::printf("  %s\n", line.c_str());
    return 0;
  }
  throw std::runtime_error("sysfile write or sysfile read");
}

int cmd_doc(DriverModule& driver, const std::vector<std::string>& args) {
  Words w(args);
  OpenCard card(driver, need_positional(w, 0, "HOSTPATH"));
  std::int32_t block = w.integer("block");
  load_sysfile_option(driver, card.handle(), block, w);
  for (const std::string& line : collect(driver, card.handle(), block, true)) std::printf("%s\n", line.c_str());
  return 0;
}
