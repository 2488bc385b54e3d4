// The configuration file of a card, as DR_OpenHw reads it: settings and channel tree; then
// what a host asks of a block whose pins are all the card's channels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/exports_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZKCardHandle card = fuzz::open_card_with_config(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::ask_about_block(card, 1);
  DR_CloseHw(card);
  return 0;
}
