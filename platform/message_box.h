// Message boxes and the default beep. The widget layer installs the backend that shows
// them; until one is installed, the platform's own is used (Windows: MessageBoxA;
// POSIX: the box is printed to standard error and answered with its first button).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

using WindowHandle = std::uintptr_t;  // 0: none

// Flags and answers with the values of the Win32 message box.
enum : unsigned {
  mb_ok = 0x0,
  mb_okcancel = 0x1,
  mb_yesnocancel = 0x3,
  mb_yesno = 0x4,
  mb_iconerror = 0x10,
  mb_iconquestion = 0x20,
  mb_iconwarning = 0x30,
  mb_iconinformation = 0x40,
  mb_taskmodal = 0x2000,
};
enum : int { id_ok = 1, id_cancel = 2, id_yes = 6, id_no = 7 };

struct MessageBoxRequest {
  WindowHandle owner = 0;  // 0: no owner window
  std::string text;        // 8-bit ANSI text
  std::string caption;
  unsigned flags = mb_ok;
  // Shown through the wide-character box: the texts are converted from the ANSI code page
  // to UTF-16 first (Windows: MessageBoxW instead of MessageBoxA).
  bool wide = false;
};

using MessageBoxBackend = std::function<int(const MessageBoxRequest&)>;
using BeepBackend = std::function<void()>;

// The window handle of the module's application object: the owner of the module's dialogs
// and application-owned message boxes; 0 until the host hands one over.
WindowHandle application_window();
void set_application_window(WindowHandle handle);

// Shows a modal message box and returns the code of the button pressed.
int message_box(const MessageBoxRequest& request);
// The default beep (MessageBeep with MB_OK).
void message_beep();

// Replaces the backends; an empty function restores the platform's own.
void set_message_box_backend(MessageBoxBackend backend);
void set_beep_backend(BeepBackend backend);

// The platform's own box and beep, whatever backend is installed (a backend falls back on
// them when nothing else answers).
int native_message_box(const MessageBoxRequest& request);
void native_message_beep();

}  // namespace platform
