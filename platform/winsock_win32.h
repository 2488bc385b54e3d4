// The start of Winsock, for the Windows sockets of the communication layer and of the
// simulator: included only by their Win32 files.
#pragma once
#include <winsock2.h>

namespace platform {

// True once WSAStartup (version 2.2) has succeeded in this module. It is asked for once and
// never undone: the end of the process releases it.
inline bool winsock_ready() {
  static const bool ready = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ready;
}

}  // namespace platform
