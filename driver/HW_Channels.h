// The channel model: one PLC address that a block pin can exchange (TChannel), the card's
// owning list of them (TLstChannels), and how the channel tree text becomes that list.
//
// The channel tree text (common/TreeText.h for the line format): root (level 0, normally
// "SPS"), areas (level 1: "E", "A", "M", "T", "Z", "DB"; the first character selects the
// area, exactly "DB" the data-block form), then byte addresses, timer or counter numbers,
// or data block numbers (level 2) with their byte addresses (level 3). A node without
// children is a channel when it is at level 2 or deeper and its parent's text, in upper
// case, holds no "D", or when it is at level 3. Its path is the texts from the root down,
// joined by ";"; the channel's Name is that path split at ";", trimmed, without empty
// parts, joined by "; " (for example "SPS; E; 0", "SPS; DB; 10; 4"). Name is the channel's
// identity everywhere, compared exactly and case-sensitively.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/TreeText.h"
#include "common/ZKList.h"
#include "common/ZKUtils.h"
#include "nodave/nodave.h"

class TCard;

// Channel kind codes (TChannel::Kind). This driver makes ckDX for E, A, M and data blocks
// and ckAD (read from the PLC) for timers and counters; ckNone for an unknown area letter.
enum TChannelKind : std::uint8_t {
  ckNone = 0,
  ckAD = 1,
  ckDA = 2,
  ckDX = 3,
  ckDI = 4,
  ckDO = 5,
  ckCounter = 6,
  ckDecoder = 7,
  ckSignalGenerator = 8,
};

class TChannel : public TObject {
 public:
  // Every field zero or empty; Parse fills it.
  TChannel() = default;

  // Byte Index (0..3, 0 = least significant) of Options; 0 for another index.
  std::uint8_t GetOption(int Index) const {
    return Index < 0 || Index > 3 ? 0 : static_cast<std::uint8_t>(Options >> (8 * Index));
  }
  // Sets byte Index (0..3) of Options to Value; the other bytes stay. Another index
  // changes nothing.
  void SetOption(int Index, std::uint8_t Value);

  // Fills a new channel from the parts of its path (trimmed, non-empty). False when the
  // parts describe no channel: fewer than three parts (four for "DB"), or an address or
  // data block number that is no integer; the caller then frees the channel.
  bool Parse(const TStringList& Parts);

  // Takes the assignment state of Source: Value, RawValue, IsFree, FixedValue, Options,
  // Block, Position and IsInput. Kind, Area, DBNumber, Address and Name stay.
  void CopyState(const TChannel& Source);

  // Value from RawValue by the data type, and back; defined with the data-type conversions.
  // False when the conversion fails (see raw_to_value and value_to_raw in HW_DataTypes.h):
  // the requests report it and go on.
  bool RawToValue();
  bool ValueToRaw();
  // The communication layer's area number of Area; 0 for another letter. Asked for every
  // item of every request, so defined here.
  int AreaCode() const {
    switch (Area) {
      case 'E':
        return daveInputs;
      case 'A':
        return daveOutputs;
      case 'M':
        return daveFlags;
      case 'D':
        return daveDB;
      case 'T':
        return daveTimer;
      case 'Z':
        return daveCounter;
      default:
        return 0;
    }
  }

  // Fixed when the channel is made:
  std::uint8_t Kind = 0;      // TChannelKind
  char Area = 0;              // "E", "A", "M", "T", "Z"; "D" for data blocks
  std::uint8_t DBNumber = 0;  // data block number in the "DB" form; 1 otherwise
  std::int32_t Address = 0;   // start byte; timer or counter number for "T" and "Z"
  std::string Name;           // the tree path, parts joined by "; "
  // Assignment and exchange state:
  std::uint8_t IsInput = 0;       // 1: read from the PLC (to a block output pin); 0: written
  std::uint32_t RawValue = 0;     // the PLC bytes as a big-endian number (a 32-bit pattern)
  long double Value = 0.0L;       // the value exchanged with the host
  long double FixedValue = 0.0L;  // the value at the end of a run when Options bit 0 is set
  std::uint32_t Options = 0;      // byte 0 bit 0: end-of-run value; byte 1: data type code
  std::uint8_t IsFree = 0;        // 1: assigned to no block (Block 0)
  std::int32_t Position = 0;      // 0-based pin index within the block's direction
  std::int32_t Block = 0;         // the block key; 0 = none
};

inline constexpr int ChannelGroupCount = 16;

// The card's channels, owned: freeing the list frees them, the last first. The group lists
// (built while connected) are TLstChannels as well but hold references to the main list's
// channels without owning them: they are emptied, never freed with their items.
class TLstChannels : public TObjectList {
 public:
  // An empty list for the card Owner (may be null for a list of no card); no groups.
  explicit TLstChannels(TCard* Owner);
  // Drops groups still built (without freeing their channels), then frees the channels.
  ~TLstChannels() override;

  // Appends Channel (the list owns it from now on); its index.
  int Add(TChannel* Channel) { return TObjectList::Add(Channel); }
  // The channel at Index; raises EListError outside 0..Count-1.
  TChannel* GetChannel(int Index) const { return ItemAs<TChannel>(Index); }

  // The first channel whose Name equals Path after Path is split at ";", trimmed, emptied
  // of empty parts and joined with "; "; nullptr for a path without ";" or without parts.
  TChannel* FindByName(std::string_view Path) const;
  // For each channel of Old in order, the first channel of this list with the same Name
  // takes its state (TChannel::CopyState).
  void CopyStatesFrom(const TLstChannels& Old);
  // Appends a channel for every channel node of the tree text, in line order. Reading
  // stops at a line more than one level deeper than the line before: the channels of the
  // lines before are kept, and the answer is that line's index; -1 when all lines were read.
  int LoadFromTree(const TStringList& TreeText);

  // Groups and requests; defined with the requests.
  void BuildGroups();
  void ReleaseGroups();
  void ExchangeGroups(bool Read);
  void ReadGroup();
  void WriteGroup();

  std::array<TLstChannels*, ChannelGroupCount> ReadGroups{};
  std::array<TLstChannels*, ChannelGroupCount> WriteGroups{};
  TCard* Owner = nullptr;
};

// Appends to Paths the path of every channel node reachable from Node: Node, its
// descendants, its following siblings and theirs, in line order. Prefix is the path above
// Node (empty for a root). Walks without recursion, so any depth is safe.
void CollectLeafPaths(const TextTree& Tree, int Node, const std::string& Prefix, TStringList& Paths);
