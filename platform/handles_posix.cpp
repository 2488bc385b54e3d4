/*
 * Closes a descriptor, turning negative handles away before the system call.
 */
#include <unistd.h>

#include "platform/handles.h"

namespace platform {

bool native_close_handle(TransportHandle handle) {
  if (handle < 0) return false;
  return ::close(static_cast<int>(handle)) == 0;
}

}  // namespace platform
