// Window messages: what a control's WndProc receives, and the posted-message queue that the
// message loop delivers.
#pragma once
#include <cstdint>

#include "platform/message_box.h"

using WindowHandle = platform::WindowHandle;  // 0: none

struct TMessage {
  unsigned Msg = 0;
  std::uintptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

// Message numbers: the private range starts at WM_USER; the layer's own notifications lie
// in a range of their own.
inline constexpr unsigned wm_user = 0x0400;
inline constexpr unsigned cm_base = 0xB000;
inline constexpr unsigned cm_enter = cm_base + 10;  // the input focus has entered the control
inline constexpr unsigned cm_exit = cm_base + 11;   // the input focus has left the control

class TWinControl;

// Queues a message for the window; the message loop delivers it later to the control's
// WndProc. A message whose window no longer exists when its turn comes is lost. Returns
// false when there is no such window.
bool PostMessage(WindowHandle window, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam);

// The control of a window handle, or nullptr.
TWinControl* FindControl(WindowHandle window);
