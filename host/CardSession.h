// What the trial host's commands share: their words, a card opened for a host path as a host
// opens it, the host's line exchanges with the card, and the configuration and PLC of a
// command that runs a block.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/DriverModule.h"

// The pins of one direction the host's pin record holds.
inline constexpr int MaxPins = static_cast<int>(std::extent_v<decltype(ZKBlockPins::InNames)>);

namespace s7sim {
class Simulator;
}

// The words of a command: positional ones in order, "--name value" options by name.
struct Words {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;

  explicit Words(const std::vector<std::string>& args);
  // The option's value; throws when it is missing.
  std::string option(const std::string& name) const;
  bool has(const std::string& name) const { return options.count(name) != 0; }
  // The option's value as an integer; throws when it is missing or no integer.
  std::int32_t integer(const std::string& name) const;
  // The positional word at index; throws naming what is missing.
  std::string need_positional(std::size_t index, const char* what) const;
};

// A card opened for the host path (as the host hands it over), closed again when the command
// ends. app_window is the host's window that DR_DLL is handed first.
class OpenCard {
 public:
  OpenCard(DriverModule& driver, const std::string& host_path, ZKWindowHandle app_window = 0);
  ~OpenCard();
  OpenCard(const OpenCard&) = delete;
  OpenCard& operator=(const OpenCard&) = delete;
  ZKCardHandle handle() const { return card_; }

 private:
  DriverModule& driver_;
  ZKCardHandle card_ = nullptr;
};

// The lines of a text file, without their line ends; throws when it cannot be read.
std::vector<std::string> read_file_lines(const std::string& path);

// Hands stored lines to the card as a host loading its system file does: line 0, then the
// lines until the driver answers 0 at the end marker.
void hand_back(DriverModule& driver, ZKCardHandle card, std::int32_t block, const std::vector<std::string>& lines);

// The block's stored lines for a command: those of sysfile when one is named, else the host
// file's own when it holds a stored section (as the examples do), else none.
std::vector<std::string> stored_section(const std::string& host_path, const std::string& sysfile);

// A writer's lines (DR_WriteToSysFile, or DR_WriteToDocFile with documentation): line 0
// first, then 1, 2, ... until it answers 0.
std::vector<std::string> collect(DriverModule& driver, ZKCardHandle card, std::int32_t block, bool documentation);

// What the card of the host path reads: its configuration file's path, settings and
// channels, read again with the driver's own classes at the path the driver's rule gives
// (the handle is opaque).
void print_configuration(const std::string& host_path);

// The block's pin record, one pin a line.
void print_pins(DriverModule& driver, ZKCardHandle card, std::int32_t block);

// The configuration and PLC of a command that runs a block (run, test, block): the card
// reads the configuration file beside the host path when one lies there, else its own. With
// a PLC named (HOST:PORT) the card talks to that one; without, a card over ISO over TCP talks
// to an embedded simulator on a free loopback port when with_simulator says so. For the
// command's length that configuration is put in the card's per-user file, and what was there
// before is put back when this object goes.
class CardForRun {
 public:
  CardForRun(const std::string& host_path, const std::string& plc, bool with_simulator);
  ~CardForRun();
  CardForRun(const CardForRun&) = delete;
  CardForRun& operator=(const CardForRun&) = delete;

  // The embedded simulator, or nullptr.
  s7sim::Simulator* simulator() const { return sim_.get(); }

 private:
  class ConfigInPlace;
  std::unique_ptr<s7sim::Simulator> sim_;
  std::unique_ptr<ConfigInPlace> config_;
};
