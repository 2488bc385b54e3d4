#include "driver/HW_Requests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/Extended.h"
#include "driver/HW_Channels.h"
#include "driver/HW_DataTypes.h"
#include "driver/HW_ErrorLog.h"
#include "driver/Hw_Card.h"

namespace {

// One chunk of a group: the channels of one request and their sizes.
struct Chunk {
  TChannel* channels[ChunkItems];
  int sizes[ChunkItems];
  int count = 0;
};

// Fills chunk with the channels from index next on, in list order, while fewer than
// ChunkItems are in it and its bytes plus the next channel's stay below ChunkBytes.
// Channels without a data-type size are passed over. next ends at the first channel not
// taken; count 0 when the group is done.
void next_chunk(const TLstChannels& group, int& next, Chunk& chunk) {
  chunk.count = 0;
  int bytes = 0;
  while (next < group.Count() && chunk.count < ChunkItems) {
    TChannel* channel = group.GetChannel(next);
    const TDataTypeInfo* type = data_type_info(channel->GetOption(1));
    if (!type) {
      ++next;
      continue;
    }
    if (chunk.count > 0 && bytes + type->Size >= ChunkBytes) break;
    chunk.channels[chunk.count] = channel;
    chunk.sizes[chunk.count] = type->Size;
    ++chunk.count;
    bytes += type->Size;
    ++next;
  }
}

// Data blocks are addressed with their number; every other area with 0.
int item_db(const TChannel& channel) { return channel.Area == 'D' ? channel.DBNumber : 0; }

std::string hex_digits(std::uint32_t raw, int size) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", 2 * size, static_cast<unsigned>(raw));
  return buf;
}

// Fixed notation with two decimals, "." as the separator; NAN, INF and -INF for the
// values that have no digits.
std::string fixed_two_decimals(long double value) {
  const ExtendedParts parts = extended_parts(value);
  if (parts.biased_exponent == 0x7FFF) {
    if (parts.significand != (std::uint64_t{1} << 63)) return "NAN";
    return parts.negative ? "-INF" : "INF";
  }
  // An unnormal (exponent set, integer bit clear) is no number to the FPU either.
  if (parts.biased_exponent != 0 && !(parts.significand >> 63)) return "NAN";
  const long double magnitude = std::fabs(value);
  char buf[64];
  if (magnitude < 1e15L) {
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    return buf;
  }
  // Large values: the sixteen leading digits of the extended value (which may lie far
  // beyond the range of a double), then zeros up to the decimal point; formed as an integer
  // so that every C library gives the same text.
  int zeros = std::max(0, static_cast<int>(std::floor(std::log10(magnitude))) - 15);
  auto leading = [&](int k) { return k > 0 ? magnitude / std::pow(10.0L, static_cast<long double>(k)) : magnitude; };
  long double scaled = leading(zeros);
  if (scaled >= 1e16L) scaled = leading(++zeros);
  if (scaled < 1e15L && zeros > 0) scaled = leading(--zeros);
  auto digits = static_cast<std::uint64_t>(std::llround(scaled));
  if (digits >= 10000000000000000ull) {
    digits /= 10;
    ++zeros;
  }
  std::string out = value < 0 ? "-" : "";
  out += std::to_string(digits);
  out.append(static_cast<std::size_t>(zeros), '0');
  return out + ".00";
}

}  // namespace

void TLstChannels::BuildGroups() {
  ReleaseGroups();
  for (int g = 0; g < ChannelGroupCount; ++g) {
    ReadGroups[g] = new TLstChannels(Owner);
    WriteGroups[g] = new TLstChannels(Owner);
  }
  for (int i = 0; i < Count(); ++i) {
    TChannel* channel = GetChannel(i);
    if (channel->Block == 0 || channel->IsFree != 0) continue;
    (channel->IsInput ? ReadGroups[0] : WriteGroups[0])->Add(channel);
  }
}

void TLstChannels::ReleaseGroups() {
  for (auto* groups : {&ReadGroups, &WriteGroups}) {
    for (TLstChannels*& group : *groups) {
      if (!group) continue;
      group->Clear();  // the channels belong to this list, not to the group
      delete group;
      group = nullptr;
    }
  }
}

void TLstChannels::ExchangeGroups(bool Read) {
  for (TLstChannels* group : Read ? ReadGroups : WriteGroups) {
    if (!group || group->Count() == 0) continue;
    if (Read)
      group->ReadGroup();
    else
      group->WriteGroup();
  }
}

void TLstChannels::ReadGroup() {
  TCard* card = Owner;
  if (!card) return;
  daveConnection* connection = card->Connection;
  PDU& request = card->Requests.Request;
  daveResultSet& results = card->Requests.Results;
  Chunk chunk;
  int next = 0;
  for (next_chunk(*this, next, chunk); chunk.count > 0; next_chunk(*this, next, chunk)) {
    davePrepareReadRequest(connection, &request);
    for (int k = 0; k < chunk.count; ++k) {
      const TChannel& channel = *chunk.channels[k];
      daveAddVarToReadRequest(&request, channel.AreaCode(), item_db(channel), channel.Address, chunk.sizes[k]);
    }
    const int r = daveExecReadRequest(connection, &request, &results);
    if (r != 0) {
      card->ReportError({}, r);
      continue;
    }
    for (int k = 0; k < chunk.count; ++k) {
      TChannel& channel = *chunk.channels[k];
      const int e = daveUseResult(connection, &results, k);
      if (e != 0) {
        card->ReportError(channel.Name, e);
        continue;
      }
      // The layer answers exactly the bytes asked for; anything shorter is not taken.
      if (!connection->resultPointer || connection->AnswLen < chunk.sizes[k]) continue;
      channel.RawValue = raw_from_bytes(connection->resultPointer, chunk.sizes[k]);
      if (!channel.RawToValue()) {
        const TDataTypeInfo& type = DataTypes[channel.GetOption(1)];
        card->ReportError(
            fill_format(ReadConversionFormat, {channel.Name, hex_digits(channel.RawValue, type.Size), type.Name}), 0);
      }
    }
    daveFreeResults(&results);
  }
}

void TLstChannels::WriteGroup() {
  TCard* card = Owner;
  if (!card) return;
  daveConnection* connection = card->Connection;
  PDU& request = card->Requests.Request;
  daveResultSet& results = card->Requests.Results;
  Chunk chunk;
  int next = 0;
  for (next_chunk(*this, next, chunk); chunk.count > 0; next_chunk(*this, next, chunk)) {
    davePrepareWriteRequest(connection, &request);
    for (int k = 0; k < chunk.count; ++k) {
      TChannel& channel = *chunk.channels[k];
      if (!channel.ValueToRaw()) {
        // Reported, and sent all the same with the bytes it had before.
        const TDataTypeInfo& type = DataTypes[channel.GetOption(1)];
        card->ReportError(
            fill_format(translate(WriteConversionFormat), {channel.Name, fixed_two_decimals(channel.Value), type.Name}),
            0);
      }
      unsigned char bytes[4];
      raw_to_bytes(channel.RawValue, chunk.sizes[k], bytes);
      daveAddVarToWriteRequest(&request, channel.AreaCode(), item_db(channel), channel.Address, chunk.sizes[k], bytes);
    }
    const int r = daveExecWriteRequest(connection, &request, &results);
    if (r != 0)
      card->ReportError({}, r);
    else
      daveFreeResults(&results);
  }
}
