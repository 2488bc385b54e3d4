/*
 * Gives fixed Windows-1252 and ":" answers, so results do not depend on the machine's locale.
 */
#include "platform/text.h"

namespace platform {
namespace {
// Windows-1252 code points of 0x80..0x9F; the undefined five map to themselves, as
// Windows does.
constexpr char16_t cp1252_high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

std::u16string ansi_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // The unsigned type matters: as a negative char, byte 0x80 would miss the table range.
  for (unsigned char c : text) {
    // Only 0x80..0x9F differs from Unicode: 0x80 becomes 0x20AC through the table, while 0xE4
    // stays 0x00E4.
    out.push_back(c >= 0x80 && c < 0xA0 ? cp1252_high[c - 0x80] : static_cast<char16_t>(c));
  }
  return out;
}

std::size_t ansi_char_length(std::string_view, std::size_t) { return 1; }

std::string time_separator() { return ":"; }

}  // namespace platform
