// Cards opened through the exports for tests: a configuration file with a given channel
// tree is put where the driver looks for it (the per-user folder below the local
// application-data folder; natively that folder is pointed at a fresh temporary folder).
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "host/DriverModule.h"

namespace cardfix {

// The loaded driver module, shared by the tests of one program.
DriverModule& driver();

// A host file path whose card reads a configuration file holding `tree_lines` (one
// TAB-indented node per line). `name` must be unique per test.
std::string host_path_with_tree(const std::string& name, const std::vector<std::string>& tree_lines);

// The lines a writer export delivers for the block, with line 0 first.
std::vector<std::string> read_lines(ZKCardHandle card, std::int32_t block, bool documentation);
// Hands lines to DR_ReadFromSysFile (line 0 first), the end marker last unless it is among them;
// the answer of the last call.
int feed_lines(ZKCardHandle card, std::int32_t block, const std::vector<std::string>& lines,
               bool add_end_marker = true);

// A card opened for a host path whose configuration holds the tree; closed with the object.
class Card {
 public:
  Card(const std::string& name, const std::vector<std::string>& tree) {
    std::string path = host_path_with_tree(name, tree);
    driver().DR_OpenHw(&handle, path.c_str());
    if (!handle) throw std::runtime_error("the driver opened no card");
  }
  ~Card() { driver().DR_CloseHw(handle); }
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;
  ZKCardHandle handle = nullptr;
};

}  // namespace cardfix
