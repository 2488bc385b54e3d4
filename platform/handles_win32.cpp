#include <winsock2.h>
#include <windows.h>

#include "platform/handles.h"

namespace platform {

// A transport handle is a serial port's file handle or a socket. Sockets are released with
// closesocket (CloseHandle is not meant for them); anything that is no socket falls back
// to CloseHandle.
bool native_close_handle(TransportHandle handle) {
  if (handle == -1) return false;
  if (closesocket(static_cast<SOCKET>(handle)) == 0) return true;
  return CloseHandle(reinterpret_cast<HANDLE>(handle)) != 0;
}

}  // namespace platform
