/*
 * Binds a loopback socket to port 0 through Winsock, which has to be ready before the first socket
 * call.
 */
#include <winsock2.h>

#include "closed_port.h"
#include "platform/winsock_win32.h"

ClosedPort::ClosedPort() {
  if (!platform::winsock_ready()) return;
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    ::closesocket(s);
    return;
  }
  socket_ = static_cast<std::intptr_t>(s);
  port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
  // Compared with -1 and not by sign, as a SOCKET is unsigned and could turn negative in the cast.
  if (socket_ != -1) ::closesocket(static_cast<SOCKET>(socket_));
}
