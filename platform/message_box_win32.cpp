#include <windows.h>

#include "platform/message_box.h"

namespace platform {

int native_message_box(const MessageBoxRequest& request) {
  return MessageBoxA(reinterpret_cast<HWND>(request.owner), request.text.c_str(), request.caption.c_str(),
                     request.flags);
}

void native_message_beep() { MessageBeep(MB_OK); }

}  // namespace platform
