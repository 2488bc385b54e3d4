// The hardware-parameter section of the host's system file, handed back line by line
// through DR_ReadFromSysFile to a card with channels of every area and type; then the
// block's pins, hints and the lines written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/exports_harness.h"

namespace {

// Two addresses twice, so that a name can be taken a second time.
constexpr const char* config =
    "Connectiontype=4\r\n>ChT<\r\nSPS\r\n\tE\r\n\t\t0\r\n\t\t1\r\n\tA\r\n\t\t0\r\n\tM\r\n\t\t0\r\n\t\t0\r\n"
    "\tT\r\n\t\t3\r\n\tZ\r\n\t\t4\r\n\tDB\r\n\t\t1\r\n\t\t\t0\r\n\t\t\t4\r\n\t\t\t4\r\n\r\n>EOT<\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ZKCardHandle card = fuzz::open_card_with_config(config);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first line picks the block: the same card sees block after block.
  const std::int32_t block = size > 0 ? 1 + data[0] % 4 : 1;
  fuzz::hand_back(card, block, fuzz::lines_of(text.substr(size > 0 ? 1 : 0)));
  fuzz::ask_about_block(card, block);
  DR_BlockClosed(card, block);
  return 0;
}
