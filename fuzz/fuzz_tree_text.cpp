// The channel tree text as a configuration file or the tree editor hands it over: lines
// read into a tree, written back, and made into channels.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/TreeText.h"
#include "driver/HW_Channels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = split_text_lines(std::string_view(reinterpret_cast<const char*>(data), size));
  const TreeTextRead read = read_tree_text(lines);
  // What was read writes back to lines that read to the same shape.
  const std::vector<std::string> written = write_tree_text(read.tree);
  const TreeTextRead again = read_tree_text(written);
  if (again.stopped_at != -1 || again.tree.nodes.size() != read.tree.nodes.size()) __builtin_trap();
  TLstChannels channels(nullptr);
  channels.LoadFromTree(lines);
  for (int i = 0; i < channels.Count(); ++i) {
    const TChannel& channel = *channels.GetChannel(i);
    if (channel.Name.empty()) __builtin_trap();
  }
  return 0;
}
