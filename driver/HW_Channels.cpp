/*
 * Parses tree text into channels and finds or updates them by Name. LoadFromTree has
 * CollectLeafPaths gather a ";"-joined path for each channel node, splits each path and lets
 * TChannel::Parse derive area, kind, data type and address from the parts. Paths use ";" while
 * names use "; ", so FindByName rebuilds the name before comparing. CopyStatesFrom carries
 * assignments from an older list to channels of the same Name.
 */
#include "driver/HW_Channels.h"

#include <memory>
#include <optional>

#include "common/IntText.h"
#include "driver/HW_DataTypes.h"

void TChannel::SetOption(int Index, std::uint8_t Value) {
  if (Index < 0 || Index > 3) return;
  // Index 1 gives shift 8: the mask clears 0xFF00 and Value 5 is put back as 0x0500. Both shifted
  // operands are unsigned so that shifting by 24 cannot run into a sign bit.
  const int shift = 8 * Index;
  Options = (Options & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(Value) << shift);
}

bool TChannel::Parse(const TStringList& Parts) {
  if (Parts.empty()) return false;
  Name = Parts[0];
  for (std::size_t i = 1; i < Parts.size(); ++i) Name += "; " + trim_blanks(Parts[i]);
  if (Parts.size() < 2 || Parts[1].empty()) return false;

  // Only the first character picks the area. E, A, M and D leave IsInput at its initial 0, T and Z
  // set it to 1; an unknown letter keeps kind ckNone but still makes a channel if the address
  // parses.
  Area = Parts[1][0];
  switch (Area) {
    case 'E':
    case 'A':
    case 'M':
    case 'D':
      Kind = ckDX;
      SetOption(1, dtInt);
      break;
    case 'T':
      Kind = ckAD;
      IsInput = 1;
      SetOption(1, dtTime);
      break;
    case 'Z':
      Kind = ckAD;
      IsInput = 1;
      SetOption(1, dtBcdWord);
      break;
    default:
      break;
  }

  // The address is the third part, or the fourth after a data block number: "SPS; E; 0" reads
  // index 2, "SPS; DB; 10; 4" reads index 3.
  std::size_t address_part = 2;
  if (Parts[1] == "DB") {
    if (Parts.size() < 4) return false;
    std::optional<std::int32_t> db = parse_int(Parts[2]);
    if (!db) return false;
    DBNumber = static_cast<std::uint8_t>(*db & 0xFF);
    address_part = 3;
  } else {
    if (Parts.size() < 3) return false;
    DBNumber = 1;
  }
  std::optional<std::int32_t> address = parse_int(Parts[address_part]);
  if (!address) return false;
  Address = *address;

  Value = 0.0L;
  IsFree = 1;
  FixedValue = 0.0L;
  Block = 0;
  Position = 0;
  return true;
}

void TChannel::CopyState(const TChannel& Source) {
  Value = Source.Value;
  RawValue = Source.RawValue;
  IsFree = Source.IsFree;
  FixedValue = Source.FixedValue;
  Options = Source.Options;
  Block = Source.Block;
  Position = Source.Position;
  IsInput = Source.IsInput;
}

TLstChannels::TLstChannels(TCard* Owner) : Owner(Owner) {}

TLstChannels::~TLstChannels() {
  // Groups only borrow this list's channels: empty them before freeing them.
  for (auto* groups : {&ReadGroups, &WriteGroups}) {
    for (TLstChannels*& group : *groups) {
      if (!group) continue;
      group->Clear();
      delete group;
      group = nullptr;
    }
  }
}

TChannel* TLstChannels::FindByName(std::string_view Path) const {
  if (Path.find(';') == std::string_view::npos) return nullptr;
  TStringList parts;
  SplitString(Path, parts, ";", false);
  if (parts.empty()) return nullptr;
  std::string name = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) name += "; " + parts[i];
  for (int i = 0; i < Count(); ++i) {
    TChannel* channel = GetChannel(i);
    if (channel->Name == name) return channel;
  }
  return nullptr;
}

void TLstChannels::CopyStatesFrom(const TLstChannels& Old) {
  for (int i = 0; i < Old.Count(); ++i) {
    const TChannel* old = Old.GetChannel(i);
    for (int k = 0; k < Count(); ++k) {
      TChannel* channel = GetChannel(k);
      if (channel->Name == old->Name) {
        channel->CopyState(*old);
        break;
      }
    }
  }
}

int TLstChannels::LoadFromTree(const TStringList& TreeText) {
  TreeTextRead read = read_tree_text(TreeText);
  TStringList paths;
  CollectLeafPaths(read.tree, read.tree.first_root(), std::string(), paths);
  for (const std::string& path : paths) {
    TStringList parts;
    SplitString(path, parts, ";", false);
    auto channel = std::make_unique<TChannel>();
    if (channel->Parse(parts)) Add(channel.release());
  }
  return read.stopped_at;
}

namespace {

bool holds_d(std::string_view text) { return text.find_first_of("Dd") != std::string_view::npos; }

// A node without children at level 2 or deeper under a parent without "D", or at level 3.
bool is_channel_node(const TextTree& tree, const TreeTextNode& node) {
  // Under "DB", a level 2 node without children is a data block number with no address, so the "D"
  // test leaves it out. Checking the level first ensures that there is a parent to look up.
  if (!node.children.empty() || node.level < 2) return false;
  if (node.level == 3) return true;
  return !holds_d(tree.nodes[static_cast<std::size_t>(node.parent)].text);
}

}  // namespace

void CollectLeafPaths(const TextTree& Tree, int Node, const std::string& Prefix, TStringList& Paths) {
  // One path buffer and a stack of sibling chains still to visit, each with the length of
  // its prefix in the buffer (npos: the caller's Prefix, for the roots after a root).
  struct Pending {
    int node;
    std::size_t prefix_length;
  };
  constexpr std::size_t caller_prefix = std::string::npos;
  std::string path = Prefix;
  std::vector<Pending> pending;
  int node = Node;
  for (;;) {
    while (node >= 0) {
      const TreeTextNode& n = Tree.nodes[static_cast<std::size_t>(node)];
      if (!n.children.empty()) {
        if (n.level == 0) {
          pending.push_back({n.next_sibling, caller_prefix});
          path = n.text;
        } else {
          // The length is saved before this node's text is added, so it fits the next sibling.
          // With path "SPS", entering "E" saves 3 and makes "SPS;E"; the leaf "0" gives "SPS;E;0",
          // and resizing to 3 restores "SPS" for "A".
          pending.push_back({n.next_sibling, path.size()});
          path += ';';
          path += n.text;
        }
        node = n.children.front();
        continue;
      }
      if (is_channel_node(Tree, n)) Paths.push_back(path + ';' + n.text);
      node = n.next_sibling;
    }
    if (pending.empty()) break;
    const Pending next = pending.back();
    pending.pop_back();
    if (next.prefix_length == caller_prefix) {
      path = Prefix;
    } else {
      path.resize(next.prefix_length);
    }
    // A negative index, saved when there was no further sibling, just skips the inner loop, and
    // the next pop goes on one level up.
    node = next.node;
  }
}
