/*
 * Fetches numbered texts from a string library and shows message boxes with them.
 * LoadStringLibrary sets the shared StringLibHandle that the text functions pass on, and
 * FreeStringLibrary gives it up again.
 */
#include "common/ZKString.h"

#include "platform/message_box.h"

platform::LibraryHandle StringLibHandle = nullptr;

char* ResTextBuf(std::int32_t Id, char* Buf, std::int32_t BufSize) {
  // Room for BufSize-1 characters including the zero, so the last byte stays untouched.
  platform::load_string(StringLibHandle, static_cast<std::uint32_t>(Id), Buf, BufSize - 1);
  return Buf;
}

std::string ResText(std::int32_t Id) {
  char buf[256];
  return ResTextBuf(Id, buf, sizeof buf);
}

std::int32_t ResMessageBox(std::int32_t TextId, std::int32_t CaptionId, std::uint16_t Flags) {
  char text[256] = {};
  char caption[256] = {};
  // One missing text replaces both: a text that was found is not shown when its caption is absent.
  // The caption is not even looked up when the text fails.
  bool found = platform::load_string(StringLibHandle, static_cast<std::uint32_t>(TextId), text, 255) > 0 &&
               platform::load_string(StringLibHandle, static_cast<std::uint32_t>(CaptionId), caption, 255) > 0;
  platform::MessageBoxRequest request;
  request.owner = platform::application_window();
  request.flags = Flags;
  request.text = found ? text : "String-Resource nicht gefunden!";
  request.caption = found ? caption : "Fehler";
  return platform::message_box(request);
}

void LoadStringLibrary() { StringLibHandle = platform::load_library(string_library_name); }

void FreeStringLibrary() {
  if (StringLibHandle) {
    platform::free_library(StringLibHandle);
    // Reset so that a second call does nothing.
    StringLibHandle = nullptr;
  }
}
