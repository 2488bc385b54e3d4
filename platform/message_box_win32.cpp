/*
 * Shows the request in the Win32 message box, wide or ANSI as it asks, and returns the pressed
 * button's id unchanged.
 */
#include <windows.h>

#include "platform/message_box.h"
#include "platform/text.h"

namespace platform {

int native_message_box(const MessageBoxRequest& request) {
  if (request.wide) {
    // Named locals keep both converted texts alive until the box closes; the call below holds only
    // pointers to them.
    const std::u16string text = ansi_to_utf16(request.text), caption = ansi_to_utf16(request.caption);
    return MessageBoxW(reinterpret_cast<HWND>(request.owner), reinterpret_cast<const wchar_t*>(text.c_str()),
                       reinterpret_cast<const wchar_t*>(caption.c_str()), request.flags);
  }
  return MessageBoxA(reinterpret_cast<HWND>(request.owner), request.text.c_str(), request.caption.c_str(),
                     request.flags);
}

void native_message_beep() { MessageBeep(MB_OK); }

}  // namespace platform
