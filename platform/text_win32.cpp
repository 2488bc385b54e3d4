/*
 * Answers from the system's ANSI code page and the user's locale.
 */
#include <windows.h>

#include "platform/text.h"

namespace platform {

std::u16string ansi_to_utf16(std::string_view text) {
  // MultiByteToWideChar treats a zero length as an error, so empty text is answered here.
  if (text.empty()) return {};
  // Without a buffer the call only counts the UTF-16 units needed.
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::size_t ansi_char_length(std::string_view text, std::size_t index) {
  // A lead byte at the very end has no partner and counts as 1, so stepping by this length stays
  // within text.
  return index + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[index])) ? 2 : 1;
}

std::string time_separator() {
  char buf[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, buf, sizeof buf) <= 0) return ":";
  return buf;
}

}  // namespace platform
