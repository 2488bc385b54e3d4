// Text services of the user's system: code page and regional settings.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// 8-bit text in the Windows ANSI code page to UTF-16 (POSIX: Windows-1252).
std::u16string ansi_to_utf16(std::string_view text);

// The length in bytes of the character at text[index] in the ANSI code page (2 for the lead
// byte of a double-byte character, else 1; POSIX: always 1).
std::size_t ansi_char_length(std::string_view text, std::size_t index);

// The time separator of the user's regional settings (POSIX: ":").
std::string time_separator();

}  // namespace platform
