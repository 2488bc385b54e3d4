// The configuration file of a card, as DR_OpenHw reads it: settings and channel tree; then
// what a host asks of a block whose pins are all the card's channels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/HW_DataTypes.h"
#include "driver/Hw_Card.h"
#include "fuzz/exports_harness.h"

namespace {

// Every channel of the card on block 1, read and written by turns, each direction's
// positions in list order, the data types in turn and one code past the table: the names
// and types the file made then reach the pin record, the hints and the lines written.
void assign_all_to_block_1(ZKCardHandle handle) {
  TCard& card = *static_cast<TCard*>(handle);
  int positions[2] = {0, 0};
  for (int i = 0; i < card.Channels->Count(); ++i) {
    TChannel& channel = *card.Channels->GetChannel(i);
    const int read = i % 2;
    channel.Block = 1;
    channel.IsFree = 0;
    channel.IsInput = read;
    channel.Position = positions[read]++;
    channel.SetOption(1, static_cast<std::uint8_t>(i % (DataTypeCount + 1)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ZKCardHandle card = fuzz::open_card_with_config(std::string_view(reinterpret_cast<const char*>(data), size));
  assign_all_to_block_1(card);
  fuzz::ask_about_block(card, 1);
  DR_CloseHw(card);
  return 0;
}
