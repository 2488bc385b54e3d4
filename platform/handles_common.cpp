/*
 * Routes each close to the installed backend, or to the platform's own function while none is set.
 */
#include "platform/handles.h"

namespace platform {

bool native_close_handle(TransportHandle handle);

namespace {
CloseHandleBackend& backend() {
  // Built on first use, so start-up order does not matter.
  static CloseHandleBackend b;
  return b;
}
}  // namespace

bool close_handle(TransportHandle handle) {
  if (auto& b = backend()) return b(handle);
  return native_close_handle(handle);
}

void set_close_handle_backend(CloseHandleBackend b) { backend() = std::move(b); }

}  // namespace platform
