// The lines a card exchanges with the host's files: the block's hardware-parameter section
// of the system file (written and read back), its documentation lines, and the C function
// lines (none).
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/AsciiText.h"
#include "common/FloatText.h"
#include "common/IntText.h"
#include "common/ZKUtils.h"
#include "driver/Hw_Card.h"

namespace {

constexpr const char* EndMarker = "END_OF_HARDWARE_PARAMS";
// The pin record and the pin arrays hold this many pins per direction.
constexpr int MaxPinsPerDirection = 50;

// The block's channels of one direction, in list order.
std::vector<const TChannel*> block_channels(const TLstChannels& channels, std::int32_t block, bool inputs) {
  std::vector<const TChannel*> result;
  for (int i = 0; i < channels.Count(); ++i) {
    const TChannel* c = channels.GetChannel(i);
    if (c->Block == block && (c->IsInput != 0) == inputs) result.push_back(c);
  }
  return result;
}

// For p = 0..n-1 the first channel at position p, if any.
template <class F>
void for_each_position(const std::vector<const TChannel*>& channels, F&& emit) {
  for (std::size_t p = 0; p < channels.size(); ++p) {
    for (const TChannel* c : channels) {
      if (c->Position == static_cast<std::int32_t>(p)) {
        emit(*c);
        break;
      }
    }
  }
}

void build_section(const TLstChannels& channels, std::int32_t block, TStringList& lines) {
  for (bool inputs : {true, false}) {
    auto list = block_channels(channels, block, inputs);
    lines.push_back(std::string(inputs ? "Inputs=" : "Outputs=") + std::to_string(list.size()));
    for_each_position(list, [&](const TChannel& c) {
      lines.push_back(c.Name);
      lines.push_back(std::to_string(static_cast<std::int32_t>(c.Options)));
      lines.push_back(FloatToStrDefault(c.FixedValue));
    });
  }
  lines.push_back(EndMarker);
}

void build_documentation(const TLstChannels& channels, std::int32_t block, TStringList& lines) {
  for (bool inputs : {true, false}) {
    auto list = block_channels(channels, block, inputs);
    lines.push_back(std::string(inputs ? "Inputs\\~=\\~" : "\\par Outputs\\~=\\~") + std::to_string(list.size()) +
                    "\\par");
    for_each_position(list, [&](const TChannel& c) { lines.push_back("  " + c.Name); });
  }
}

// One call of a writer's line protocol over the built lines.
std::int32_t deliver_line(const TStringList& lines, std::int32_t line_no, char* buf, std::int32_t buf_len) {
  if (!buf) return line_no >= 1 && line_no <= static_cast<std::int64_t>(lines.size()) ? 1 : 0;
  buf[0] = '\0';
  if (line_no < 1 || line_no > static_cast<std::int64_t>(lines.size())) return 0;
  const std::string& line = lines[static_cast<std::size_t>(line_no - 1)];
  std::size_t n = buf_len > 0 ? std::min(line.size(), static_cast<std::size_t>(buf_len)) : 0;
  std::memcpy(buf, line.data(), n);
  buf[n] = '\0';
  return 1;
}

// The count of the first line whose key (its text up to the first "=") is `key`, letter
// case ignored. A missing line, or a count that is no integer or negative, gives 0.
std::int64_t section_count(const TStringList& lines, std::string_view key) {
  for (const std::string& line : lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || !same_text(std::string_view(line).substr(0, eq), key)) continue;
    auto count = parse_int(std::string_view(line).substr(eq + 1));
    return count && *count > 0 ? *count : 0;
  }
  return 0;
}

// Assigns the channels of `count` triples whose name lines start at index `first` to the
// block. A triple whose lines are missing, or whose options or value line does not read,
// is skipped like one whose name matches no free channel; at most 50 channels are taken.
void assign_triples(TLstChannels& channels, const TStringList& lines, std::int64_t first, std::int64_t count,
                    std::int32_t block, std::uint8_t is_input) {
  std::int32_t position = 0;
  const auto size = static_cast<std::int64_t>(lines.size());
  for (std::int64_t t = 0; t < count && position < MaxPinsPerDirection; ++t) {
    std::int64_t name_index = first + 3 * t;
    if (name_index + 2 >= size) break;
    const std::string& name = lines[static_cast<std::size_t>(name_index)];
    auto options = parse_int(lines[static_cast<std::size_t>(name_index + 1)]);
    auto fixed = parse_float(lines[static_cast<std::size_t>(name_index + 2)]);
    if (!options || !fixed) continue;
    for (int i = 0; i < channels.Count(); ++i) {
      TChannel* c = channels.GetChannel(i);
      if (c->IsFree != 0 && c->Name == name) {
        c->Options = static_cast<std::uint32_t>(*options);
        c->FixedValue = *fixed;
        c->Block = block;
        c->IsFree = 0;
        c->IsInput = is_input;
        c->Position = position++;
        break;
      }
    }
  }
}

}  // namespace

std::int32_t TCard::WriteToSysFile(std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen) {
  if (LineNo == 0) {
    Lines.clear();
    build_section(*Channels, Block, Lines);
    if (Buf) Buf[0] = '\0';
    return 1;
  }
  return deliver_line(Lines, LineNo, Buf, BufLen);
}

std::int32_t TCard::WriteToDocFile(std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen) {
  if (LineNo == 0) {
    Lines.clear();
    build_documentation(*Channels, Block, Lines);
    if (Buf) Buf[0] = '\0';
    return 1;
  }
  return deliver_line(Lines, LineNo, Buf, BufLen);
}

std::int32_t TCard::WriteCFct(std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen) {
  if (Buf) Buf[0] = '\0';
  return 0;
}

std::int32_t TCard::ReadFromSysFile(std::int32_t Block, std::int32_t LineNo, const char* Line) {
  if (LineNo == 0) {
    Lines.clear();
    return 1;
  }
  std::string_view line = Line ? std::string_view(Line) : std::string_view();
  if (line.find(EndMarker) == std::string_view::npos) {
    Lines.emplace_back(line);
    return 1;
  }
  const std::int64_t inputs = section_count(Lines, "Inputs");
  assign_triples(*Channels, Lines, 1, inputs, Block, 1);
  const std::int64_t outputs = section_count(Lines, "Outputs");
  assign_triples(*Channels, Lines, 3 * inputs + 2, outputs, Block, 0);
  return 0;
}
