// The integer and number readers: configuration values, registry values, tree node texts,
// system-file lines and the numeric edits' text all go through them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/FloatText.h"
#include "common/IntText.h"
#include "numedits/zkcomps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> n = parse_int(text);
  // A number read is read the same with a blank in front, and its decimal text reads back.
  if (n != parse_int(" " + std::string(text))) __builtin_trap();
  if (n && parse_int(std::to_string(*n)) != n) __builtin_trap();
  parse_float(text);
  read_edit_number(text);
  return 0;
}
