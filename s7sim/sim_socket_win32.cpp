#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/winsock_win32.h"
#include "s7sim/sim_socket.h"

namespace s7sim {
namespace {

bool wait_readable(SOCKET s, int timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  return ::select(0, &set, nullptr, nullptr, &tv) > 0;
}

class WinConnection final : public Connection {
 public:
  explicit WinConnection(SOCKET s) : s_(s) {
    const BOOL one = TRUE;
    ::setsockopt(s_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  }
  ~WinConnection() override { ::closesocket(s_); }

  long recv(uint8_t* buf, size_t cap, int timeout_ms) override {
    if (!wait_readable(s_, timeout_ms)) return 0;
    const int n = ::recv(s_, reinterpret_cast<char*>(buf), static_cast<int>(cap), 0);
    if (n > 0) return n;
    if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) return 0;
    return -1;
  }

  bool send_all(const uint8_t* data, size_t n) override {
    size_t at = 0;
    while (at < n) {
      const int r = ::send(s_, reinterpret_cast<const char*>(data + at), static_cast<int>(n - at), 0);
      if (r <= 0) return false;
      at += static_cast<size_t>(r);
    }
    return true;
  }

  void shutdown() override { ::shutdown(s_, SD_BOTH); }

 private:
  SOCKET s_;
};

class WinListener final : public Listener {
 public:
  WinListener(SOCKET s, uint16_t port) : s_(s), port_(port) {}
  ~WinListener() override { ::closesocket(s_); }
  uint16_t port() const override { return port_; }

  std::unique_ptr<Connection> accept(int timeout_ms) override {
    if (!wait_readable(s_, timeout_ms)) return nullptr;
    const SOCKET s = ::accept(s_, nullptr, nullptr);
    if (s == INVALID_SOCKET) return nullptr;
    return std::make_unique<WinConnection>(s);
  }

 private:
  SOCKET s_;
  uint16_t port_;
};

}  // namespace

std::unique_ptr<Listener> Listener::open(const std::string& address, uint16_t port, std::string& error) {
  if (!platform::winsock_ready()) {
    error = "winsock is not available";
    return nullptr;
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
    error = "not an IPv4 address: " + address;
    return nullptr;
  }
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    error = "cannot create a socket";
    return nullptr;
  }
  if (::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(s, 16) != 0) {
    error = "cannot listen on " + address + ":" + std::to_string(port);
    ::closesocket(s);
    return nullptr;
  }
  int len = sizeof sa;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
  return std::make_unique<WinListener>(s, ntohs(sa.sin_port));
}

}  // namespace s7sim
