#include <windows.h>

#include "platform/handles.h"

namespace platform {

bool native_close_handle(TransportHandle handle) {
  if (handle == -1) return false;
  return CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0;
}

}  // namespace platform
