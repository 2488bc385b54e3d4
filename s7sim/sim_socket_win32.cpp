/*
 * Implements the listener and its connections on Winsock, IPv4 only. A connection is non-blocking
 * and waits on two events, one for network activity and one for a local shutdown, so another
 * thread can end a recv or a blocked send. The listener waits with select instead, and wake() ends
 * that wait by setting a flag and connecting to the listener's own port. Each object owns its
 * socket and closes it in its destructor.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>

#include "platform/winsock_win32.h"
#include "s7sim/sim_socket.h"

namespace s7sim {
namespace {

// timeout_ms -1: without a limit.
bool wait_readable(SOCKET s, int timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Seconds and microseconds: 1500 ms becomes 1 and 500000. With a negative timeout a null pointer
  // is passed instead, which makes select wait without a limit.
  timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  return ::select(0, &set, nullptr, nullptr, timeout_ms < 0 ? nullptr : &tv) > 0;
}

// A connection whose waits end on data, on the peer's close, on the timeout, or at once
// when shutdown() is called from another thread: a select on the socket alone would not see
// a local shutdown. The socket is non-blocking from WSAEventSelect on.
class WinConnection final : public Connection {
 public:
  // Events from WSACreateEvent are manual-reset and start unsignalled. The stop event is never
  // reset, so once set it also ends later waits.
  explicit WinConnection(SOCKET s) : s_(s), socket_event_(WSACreateEvent()), stop_event_(WSACreateEvent()) {
    const BOOL one = TRUE;
    ::setsockopt(s_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    ::WSAEventSelect(s_, socket_event_, FD_READ | FD_WRITE | FD_CLOSE);
  }
  ~WinConnection() override {
    ::closesocket(s_);
    ::WSACloseEvent(socket_event_);
    ::WSACloseEvent(stop_event_);
  }

  long recv(uint8_t* buf, size_t cap, int timeout_ms) override {
    // The deadline is fixed once, so a wake-up that brought no data does not lengthen the timeout.
    const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
      if (stopped_) return -1;
      // Reads first and waits only when there is nothing to read. The event can also fire for
      // other reasons, such as room to send, so a wake-up just means trying again.
      const int n = ::recv(s_, reinterpret_cast<char*>(buf), static_cast<int>(cap), 0);
      if (n > 0) return n;
      if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK) return -1;
      DWORD wait = WSA_INFINITE;
      if (timeout_ms >= 0) {
        const ULONGLONG now = ::GetTickCount64();
        if (now >= until) return 0;
        wait = static_cast<DWORD>(until - now);
      }
      // Both the timeout and shutdown() end the wait with false; the flag tells them apart.
      if (!wait_for_socket(wait)) return stopped_ ? -1 : 0;
    }
  }

  bool send_all(const uint8_t* data, size_t n) override {
    size_t at = 0;
    while (at < n) {
      if (stopped_) return false;
      const int r = ::send(s_, reinterpret_cast<const char*>(data + at), static_cast<int>(n - at), 0);
      if (r > 0) {
        at += static_cast<size_t>(r);
        continue;
      }
      // A full send buffer is the one error that is waited out, without a time limit; shutdown()
      // ends that wait too. After a wake-up the rest is sent from at.
      if (r == 0 || WSAGetLastError() != WSAEWOULDBLOCK || !wait_for_socket(WSA_INFINITE)) return false;
    }
    return true;
  }

  void shutdown() override {
    // The flag is set before the event, so a thread woken by the event finds it set and reports a
    // closed connection, not a timeout.
    stopped_ = true;
    ::shutdown(s_, SD_BOTH);
    ::WSASetEvent(stop_event_);
  }

 private:
  // Waits for a network event of the socket: false on the timeout or after shutdown().
  bool wait_for_socket(DWORD timeout_ms) {
    const WSAEVENT events[2] = {socket_event_, stop_event_};
    // When both events are signalled the lower index is returned, so a shutdown can look like
    // network activity here. The callers therefore test stopped_ on each round.
    const DWORD r = ::WSAWaitForMultipleEvents(2, events, FALSE, timeout_ms, FALSE);
    if (r != WSA_WAIT_EVENT_0) return false;
    WSANETWORKEVENTS seen;
    ::WSAEnumNetworkEvents(s_, socket_event_, &seen);  // resets the event
    return true;
  }

  SOCKET s_;
  WSAEVENT socket_event_;
  WSAEVENT stop_event_;
  std::atomic<bool> stopped_{false};
};

// Keeps the address as actually bound, since wake() needs the real port to connect to.
class WinListener final : public Listener {
 public:
  WinListener(SOCKET s, const sockaddr_in& bound) : s_(s), bound_(bound) {}
  ~WinListener() override { ::closesocket(s_); }
  uint16_t port() const override { return ntohs(bound_.sin_port); }

  std::unique_ptr<Connection> accept(int timeout_ms, bool& out_of_handles) override {
    out_of_handles = false;
    // woken_ is tested before the wait, for a wake() that came earlier, and after it, so that the
    // connection made by wake() is not handed out as a client.
    if (woken_ || !wait_readable(s_, timeout_ms) || woken_) return nullptr;
    const SOCKET s = ::accept(s_, nullptr, nullptr);
    if (s == INVALID_SOCKET) {
      const int e = WSAGetLastError();
      out_of_handles = e == WSAEMFILE || e == WSAENOBUFS;
      return nullptr;
    }
    return std::make_unique<WinConnection>(s);
  }

  // A connection of its own makes the listening socket readable and so ends the wait.
  void wake() override {
    // Set before connecting, so that the accept it wakes sees the flag.
    woken_ = true;
    sockaddr_in to = bound_;
    // The wildcard address cannot be connected to on Windows, so a listener on all interfaces is
    // reached through loopback.
    if (to.sin_addr.s_addr == htonl(INADDR_ANY)) to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const SOCKET c = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (c == INVALID_SOCKET) return;
    ::connect(c, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ::closesocket(c);
  }

 private:
  SOCKET s_;
  sockaddr_in bound_;
  std::atomic<bool> woken_{false};
};

}  // namespace

std::unique_ptr<Listener> Listener::open(const std::string& address, uint16_t port, std::string& error) {
  // Comes first because Winsock calls fail until the library has been started.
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
  if (::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(s, SOMAXCONN) != 0) {
    error = "cannot listen on " + address + ":" + std::to_string(port);
    ::closesocket(s);
    return nullptr;
  }
  // Replaces sa with the bound address, so that a requested port 0 becomes the port the system
  // chose.
  int len = sizeof sa;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
  return std::make_unique<WinListener>(s, sa);
}

}  // namespace s7sim
