// The texts of the test string library (ZKSTRING7.DLL), shared by its POSIX build and the
// tests; the Windows build holds the same texts in test_stringlib.rc.
#pragma once

namespace test_strings {
inline constexpr unsigned hello = 1;
inline constexpr unsigned long_text = 2;  // 300 characters: "0123456789" thirty times
inline constexpr unsigned empty_text = 3;
inline constexpr unsigned text = 10;
inline constexpr unsigned caption = 11;
inline constexpr unsigned text_without_caption = 20;  // 21 has no text
inline constexpr unsigned missing = 999;
}  // namespace test_strings
