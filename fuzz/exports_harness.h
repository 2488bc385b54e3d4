// Cards opened through the driver's exports for fuzzing inputs, in a per-user folder of the
// fuzzer's own, and the exports a host calls about a block.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "driver/zks7drv.h"

namespace fuzz {

// A card whose configuration file holds these bytes.
ZKCardHandle open_card_with_config(std::string_view bytes);

// The text split into lines at CR, LF or CR LF.
std::vector<std::string> lines_of(std::string_view text);

// Hands the lines back to the block as a host does when it loads its system file: line 0
// first, then the lines in order until the driver answers 0, the end marker last.
void hand_back(ZKCardHandle card, std::int32_t block, const std::vector<std::string>& lines);

// The pin record, every pin's hint, the system-file lines and the documentation lines of a
// block, each line protocol from line 0 to its end.
void ask_about_block(ZKCardHandle card, std::int32_t block);

}  // namespace fuzz
