// Texts by number from the product family's string library "ZKSTRING7.DLL", loaded when
// the module loads; its absence is tolerated silently.
#pragma once
#include <cstdint>
#include <string>

#include "platform/string_library.h"

inline constexpr const char* string_library_name = "ZKSTRING7.DLL";

// nullptr while the library is not loaded.
extern platform::LibraryHandle StringLibHandle;

// Text number Id into Buf: at most BufSize-2 characters and a zero; the last byte of Buf
// is never touched. No text: Buf becomes empty. BufSize must be at least 2. Returns Buf.
char* ResTextBuf(std::int32_t Id, char* Buf, std::int32_t BufSize);
// Text number Id, at most 254 characters; empty when there is none.
std::string ResText(std::int32_t Id);
// A modal message box with text and caption by number; a missing text or caption shows
// "String-Resource nicht gefunden!" captioned "Fehler". Returns the pressed button.
std::int32_t ResMessageBox(std::int32_t TextId, std::int32_t CaptionId, std::uint16_t Flags);

// Module start-up and clean-up steps.
void LoadStringLibrary();
void FreeStringLibrary();
