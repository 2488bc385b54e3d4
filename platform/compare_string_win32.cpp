/*
 * Asks the system's locale comparison, passing explicit lengths so that no closing null is needed.
 */
#include <windows.h>

#include <climits>

#include "platform/compare_string.h"

namespace platform {

namespace {
// CompareStringA takes int lengths; longer texts are cut at INT_MAX.
int length(std::string_view text) { return text.size() > INT_MAX ? INT_MAX : static_cast<int>(text.size()); }
}  // namespace

int compare_string(std::string_view a, std::string_view b) {
  return CompareStringA(LOCALE_USER_DEFAULT, 0, a.data(), length(a), b.data(), length(b)) - 2;
}

}  // namespace platform
