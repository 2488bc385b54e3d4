// What the host asks of a block (its pin record and pin hints), the release of a closed
// block's channels, and the host's settings, which the card only stores.
#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/HW_DataTypes.h"
#include "driver/Hw_Card.h"

namespace {

constexpr int PinSlots = 50;
constexpr std::size_t PinNameLength = 40;

// Writes the names of the block's channels of one direction, in ascending order of their
// positions (equal positions in list order), into the record's slots; returns the count.
std::uint8_t fill_names(const TLstChannels& channels, std::int32_t block, bool inputs, char (*slots)[41]) {
  std::vector<const TChannel*> list;
  for (int i = 0; i < channels.Count(); ++i) {
    const TChannel* c = channels.GetChannel(i);
    if (c->Block == block && (c->IsInput != 0) == inputs) list.push_back(c);
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const TChannel* a, const TChannel* b) { return a->Position < b->Position; });
  std::uint8_t count = 0;
  for (const TChannel* c : list) {
    if (count == PinSlots) break;
    std::size_t n = std::min(c->Name.size(), PinNameLength);
    std::memcpy(slots[count], c->Name.data(), n);
    slots[count][n] = '\0';
    ++count;
  }
  return count;
}

}  // namespace

void TCard::GetBlConfig(std::int32_t Block, ZKBlockPins* Pins) {
  if (!Pins) return;
  Pins->InCount = 0;
  Pins->OutCount = 0;
  // The block's input pins feed the channels written to the PLC (IsInput 0).
  Pins->InCount = fill_names(*Channels, Block, false, Pins->InNames);
  Pins->OutCount = fill_names(*Channels, Block, true, Pins->OutNames);
}

void TCard::GetHintStr(std::int32_t Block, std::int32_t IsInput, std::int32_t Pin, char* Text) {
  if (!Text) return;
  for (int i = 0; i < Channels->Count(); ++i) {
    const TChannel* c = Channels->GetChannel(i);
    if (c->Block != Block || static_cast<std::int32_t>(c->IsInput) != IsInput ||
        static_cast<std::int64_t>(c->Position) != static_cast<std::int64_t>(Pin) - 1) {
      continue;
    }
    const TDataTypeInfo* type = data_type_info(c->GetOption(1));
    std::string hint = c->Name + " [" + (type ? type->Name : "?") + "]";
    if (Text[0] != '\0') hint += std::string("=") + Text;
    std::memcpy(Text, hint.c_str(), hint.size() + 1);
    return;
  }
}

void TCard::BlockClosed(std::int32_t Block) {
  for (int i = 0; i < Channels->Count(); ++i) {
    TChannel* c = Channels->GetChannel(i);
    if (c->Block == Block) {
      c->IsFree = 1;
      c->Block = 0;
    }
  }
}

void TCard::SetSimStepSize(long double Step) { StepSize = Step; }

void TCard::SetDigLevels(long double A, long double B, long double C) {
  DigHighLevel = A;
  DigThreshold = B;
  DigLowLevel = C;
}

void TCard::SetCCodeParams(std::int32_t Params) {}
