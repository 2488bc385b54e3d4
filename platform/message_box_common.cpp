/*
 * Routes message boxes and beeps to a replaceable backend and falls back to the platform's native
 * function while none is set. The application window is merely stored here; message_box does not
 * add it to a request.
 */
#include "platform/message_box.h"

namespace platform {

int native_message_box(const MessageBoxRequest& request);
void native_message_beep();

namespace {
WindowHandle app_window = 0;
// Never destroyed: the module's clean-up, which replaces them, runs after static objects
// are destroyed.
MessageBoxBackend& box_backend() {
  static auto* backend = new MessageBoxBackend;
  return *backend;
}
BeepBackend& beep_backend() {
  static auto* backend = new BeepBackend;
  return *backend;
}
}  // namespace

WindowHandle application_window() { return app_window; }
void set_application_window(WindowHandle handle) { app_window = handle; }

int message_box(const MessageBoxRequest& request) {
  if (auto& backend = box_backend()) return backend(request);
  return native_message_box(request);
}

void message_beep() {
  if (auto& backend = beep_backend()) return backend();
  native_message_beep();
}

// Setting an empty backend brings the native box back, because message_box tests the stored one on
// every call.
void set_message_box_backend(MessageBoxBackend backend) { box_backend() = std::move(backend); }
void set_beep_backend(BeepBackend backend) { beep_backend() = std::move(backend); }

}  // namespace platform
