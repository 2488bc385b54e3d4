// The simulation cycle of a card: the connection test, the start of a run, one step per
// block and the end of the run. One read of all read channels happens at the step of the
// card's read block, one write of all write channels at the step of its write block.
#include "common/Extended.h"
#include "driver/Hw_Card.h"

namespace {

// The pins of one direction that a block is given: the pin record holds 50 of each, so
// a block with more channels of a direction exchanges its first 50 pins only.
constexpr int MaxPins = 50;
constexpr int ExtendedBytes = 10;

// A block's channels by pin: for each position the first channel of the block in list
// order, and how many channels of the direction the block has (at most MaxPins).
struct BlockPins {
  TChannel* writes[MaxPins] = {};
  TChannel* reads[MaxPins] = {};
  int write_count = 0;
  int read_count = 0;
};

// One scan of the card's channels. Block 0 stands for no block and has none.
void collect_pins(const TLstChannels& channels, std::int32_t block, BlockPins& pins) {
  if (block == 0) return;
  for (int i = 0; i < channels.Count(); ++i) {
    TChannel* channel = channels.GetChannel(i);
    if (channel->Block != block) continue;
    TChannel** slots = channel->IsInput ? pins.reads : pins.writes;
    int& count = channel->IsInput ? pins.read_count : pins.write_count;
    ++count;
    if (channel->Position >= 0 && channel->Position < MaxPins && !slots[channel->Position])
      slots[channel->Position] = channel;
  }
  if (pins.write_count > MaxPins) pins.write_count = MaxPins;
  if (pins.read_count > MaxPins) pins.read_count = MaxPins;
}

}  // namespace

std::int32_t TCard::CanSim(std::int32_t Block) {
  const bool ok = Connect(ConfigInfo);
  ReadBlock = 0;
  WriteBlock = Block;
  Disconnect();
  return ok ? 1 : 0;
}

void TCard::InitSim(std::int32_t Block, ZKPinValues* Inputs, ZKPinValues* Outputs) {
  Simulating = 1;  // from here on failures are logged, not shown
  // A failed connect has been reported; the run then goes on without any exchange.
  Connect(ConfigInfo);
  if (ReadBlock == 0) ReadBlock = Block;
  Sim(Block, Inputs, Outputs);
}

void TCard::Sim(std::int32_t Block, ZKPinValues* Inputs, ZKPinValues* Outputs) {
  if (UseCount <= 0) return;
  BlockPins pins;
  collect_pins(*Channels, Block, pins);
  if (Inputs) {
    for (int k = 0; k < pins.write_count; ++k) {
      if (pins.writes[k]) extended_from_bytes(Inputs + k * ExtendedBytes, pins.writes[k]->Value);
    }
  }
  Exchange(Block);
  if (Outputs) {
    for (int k = 0; k < pins.read_count; ++k) {
      if (pins.reads[k]) extended_to_bytes(pins.reads[k]->Value, Outputs + k * ExtendedBytes);
    }
  }
}

void TCard::Exchange(std::int32_t Block) {
  if (UseCount < 1 || Block == 0) return;
  if (Block == ReadBlock) Channels->ExchangeGroups(true);
  if (Block == WriteBlock) Channels->ExchangeGroups(false);
}

void TCard::EndSim(std::int32_t Block) {
  if (UseCount > 0) {
    BlockPins pins;
    collect_pins(*Channels, Block, pins);
    for (int k = 0; k < pins.write_count; ++k) {
      TChannel* channel = pins.writes[k];
      if (channel && (channel->GetOption(0) & 1) && (channel->Kind == ckDX || channel->Kind == ckDO))
        channel->Value = channel->FixedValue;
    }
    Exchange(Block);
  }
  Simulating = 0;
  Disconnect();
  ReadBlock = 0;
  WriteBlock = 0;
}
