// The numeric edits' test string library, loaded by the edits as ZKSTRING7.DLL.
#include <cstdint>

#include "edit_texts.h"

// Returns constant strings, not to be freed, under an unmangled exported name that a run-time
// lookup can find.
extern "C" __attribute__((visibility("default"))) const char* zk_string_lookup(std::uint32_t id) {
  switch (id) {
    case 1002:
      return edit_texts::error_caption;
    case 1011:
      return edit_texts::range_heading;
    case 1316:
      return edit_texts::range_from;
    case 1317:
      return edit_texts::range_to;
    case 1552:
      return edit_texts::zero_rule;
    case 1553:
      return edit_texts::no_number;
    case 1554:
      return edit_texts::too_large;
    case 1555:
      return edit_texts::too_small;
    // A refused zero, code 4, asks for 1552 + 4 = 1556 and ends here.
    default:
      return nullptr;
  }
}
