/*
 * Opens TCP sockets and serial ports through Winsock and the Win32 API and wraps a connected
 * socket as a Stream. Sockets made here stay non-blocking: a transfer is tried first, and on
 * WSAEWOULDBLOCK waits in select for what is left of the deadline. open_tcp and the stream's
 * reconnect share connect_socket, and the stream keeps its peer's address for that. winsock2.h
 * comes before windows.h, which could otherwise bring in the older, clashing winsock.h.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "nodave/os_io.h"
#include "platform/winsock_win32.h"

namespace nodave {
namespace {

int code_of_error(int err) {
  switch (err) {
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAESHUTDOWN:
      return daveErrReset;
    case WSAECONNREFUSED:
      return daveErrRefused;
    case WSAENOTSOCK:
    case WSANOTINITIALISED:
      return daveErrNotOpen;
    case WSAETIMEDOUT:
      return daveErrTimeout;
    default:
      return daveErrSocket;
  }
}

// Waits until s is readable (or writable) or the deadline passes.
int wait_for(SOCKET s, bool for_write, Deadline deadline) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  fd_set errors;
  FD_ZERO(&errors);
  // An error condition also ends the wait with 0; the send or recv that follows reports it.
  FD_SET(s, &errors);
  const long ms = remaining_ms(deadline);
  // 2500 ms becomes 2 s and 500000 us.
  timeval tv{ms / 1000, (ms % 1000) * 1000};
  const int r = ::select(0, for_write ? nullptr : &set, for_write ? &set : nullptr, &errors, &tv);
  if (r > 0) return 0;
  if (r == 0) return daveErrTimeout;
  return code_of_error(WSAGetLastError());
}

// A new non-blocking TCP socket connected to addr before the deadline, with TCP_NODELAY;
// INVALID_SOCKET with code set when it is refused, times out or cannot be made.
SOCKET connect_socket(const sockaddr* addr, int len, Deadline deadline, int& code) {
  const SOCKET s = ::socket(addr->sa_family, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    code = daveErrSocket;
    return INVALID_SOCKET;
  }
  // Set before connect, so that connect returns WSAEWOULDBLOCK instead of blocking past the
  // deadline. The mode stays on for the stream's transfers.
  u_long nonblocking = 1;
  ::ioctlsocket(s, FIONBIO, &nonblocking);
  code = 0;
  if (::connect(s, addr, len) != 0) {
    const int err = WSAGetLastError();
    if (err != WSAEWOULDBLOCK) {
      code = code_of_error(err);
    } else {
      // A refused connection shows in the error set, a made one in the writable set.
      fd_set writable, failed;
      FD_ZERO(&writable);
      FD_SET(s, &writable);
      FD_ZERO(&failed);
      FD_SET(s, &failed);
      const long ms = remaining_ms(deadline);
      timeval tv{ms / 1000, (ms % 1000) * 1000};
      const int r = ::select(0, nullptr, &writable, &failed, &tv);
      int so_error = 0;
      int so_len = sizeof so_error;
      if (r == 0) {
        code = daveErrTimeout;
      } else if (r < 0 || !FD_ISSET(s, &writable)) {
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&so_error), &so_len);
        // A refusal lands here with so_error WSAECONNREFUSED. Where SO_ERROR holds nothing,
        // daveErrSocket stands in, so code cannot stay 0 and pass a failed socket as connected.
        code = so_error != 0 ? code_of_error(so_error) : daveErrSocket;
      } else if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&so_error), &so_len) != 0 ||
                 so_error != 0) {
        code = code_of_error(so_error);
      }
    }
  }
  if (code != 0) {
    ::closesocket(s);
    return INVALID_SOCKET;
  }
  const BOOL one = TRUE;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  return s;
}

// The handle passed in must already be non-blocking, as one from open_tcp is: send and recv here
// carry no per-call flag for it, and a blocking socket would wait past the deadline. It is
// borrowed; the destructor closes only a socket made by reconnect.
class SocketStream final : public Stream {
 public:
  explicit SocketStream(SOCKET s) : s_(s) {
    int len = sizeof peer_;
    if (::getpeername(s, reinterpret_cast<sockaddr*>(&peer_), &len) == 0) peer_len_ = len;
  }
  ~SocketStream() override {
    if (own_) ::closesocket(s_);
  }

  int send_all(const uint8_t* data, size_t n, Deadline deadline) override {
    if (s_ == INVALID_SOCKET) return daveErrNotOpen;
    size_t at = 0;
    while (at < n) {
      const int r = ::send(s_, reinterpret_cast<const char*>(data + at), static_cast<int>(n - at), 0);
      if (r > 0) {
        at += static_cast<size_t>(r);
        continue;
      }
      const int err = WSAGetLastError();
      if (r < 0 && err == WSAEWOULDBLOCK) {
        if (int e = wait_for(s_, true, deadline)) return e;
        continue;
      }
      return code_of_error(err);
    }
    return 0;
  }

  int recv_some(uint8_t* buf, size_t cap, Deadline deadline, size_t& got) override {
    got = 0;
    if (s_ == INVALID_SOCKET) return daveErrNotOpen;
    for (;;) {
      const int r = ::recv(s_, reinterpret_cast<char*>(buf), static_cast<int>(cap), 0);
      if (r > 0) {
        got = static_cast<size_t>(r);
        return 0;
      }
      if (r == 0) return daveErrClosed;
      const int err = WSAGetLastError();
      if (err == WSAEWOULDBLOCK) {
        if (int e = wait_for(s_, false, deadline)) return e;
        continue;
      }
      return code_of_error(err);
    }
  }

  void shutdown() override {
    if (s_ != INVALID_SOCKET) ::shutdown(s_, SD_BOTH);
  }

  int reconnect(Deadline deadline) override {
    // The caller's socket is only shut down (the caller closes it); one of ours is closed.
    shutdown();
    if (own_) ::closesocket(s_);
    // Reset ahead of the attempt, so a failure leaves a stream that owns nothing and refuses
    // transfers, but can still be reconnected from peer_.
    own_ = false;
    s_ = INVALID_SOCKET;
    if (peer_len_ == 0) return daveErrNotOpen;
    int code = 0;
    const SOCKET s = connect_socket(reinterpret_cast<const sockaddr*>(&peer_), peer_len_, deadline, code);
    if (s == INVALID_SOCKET) return code;
    s_ = s;
    own_ = true;
    return 0;
  }

 private:
  SOCKET s_;
  bool own_ = false;  // s_ is a socket of ours, not the caller's
  sockaddr_storage peer_{};
  int peer_len_ = 0;
};

}  // namespace

daveHandle open_tcp(const char* host, int port, int timeout_ms) {
  // winsock_ready() runs last, only for usable arguments, but ahead of getaddrinfo, which needs
  // Winsock started.
  if (host == nullptr || port < 1 || port > 65535 || !platform::winsock_ready()) return -1;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST;  // no name look-up: it could outlast the connect bound
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host, service.c_str(), &hints, &found) != 0 || found == nullptr) return -1;
  int code = 0;
  const SOCKET s =
      connect_socket(found->ai_addr, static_cast<int>(found->ai_addrlen), deadline_after_ms(timeout_ms), code);
  ::freeaddrinfo(found);
  return s == INVALID_SOCKET ? -1 : static_cast<daveHandle>(s);
}

std::unique_ptr<Stream> make_socket_stream(daveHandle handle) {
  // SOCKET is unsigned, so only -1, the value open_tcp returns for failure, is refused, not every
  // negative number.
  if (handle == -1) return nullptr;
  return std::make_unique<SocketStream>(static_cast<SOCKET>(handle));
}

daveHandle open_serial(const char* name, const char* baud, char parity) {
  if (name == nullptr || baud == nullptr) return -1;
  char* end = nullptr;
  const unsigned long rate = std::strtoul(baud, &end, 10);
  // The whole text must be a number: "9600x" stops at x, and an empty text leaves end at baud.
  // Whether the rate suits the port is left to SetCommState.
  if (end == baud || *end != '\0' || rate == 0) return -1;
  BYTE parity_code;
  switch (parity) {
    case 'O':
      parity_code = ODDPARITY;
      break;
    case 'E':
      parity_code = EVENPARITY;
      break;
    case 'N':
      parity_code = NOPARITY;
      break;
    default:
      return -1;
  }
  // The device prefix is needed for COM10 and above and works for lower numbers too.
  const std::string path = std::string("\\\\.\\") + name;
  HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  DCB dcb;
  std::memset(&dcb, 0, sizeof dcb);
  // GetCommState needs the length set beforehand. It then fills in the port's current settings,
  // and fields not assigned below keep them.
  dcb.DCBlength = sizeof dcb;
  bool ok = ::GetCommState(h, &dcb) != 0;
  if (ok) {
    dcb.BaudRate = rate;
    dcb.ByteSize = 8;
    dcb.Parity = parity_code;
    dcb.fParity = parity_code != NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    ok = ::SetCommState(h, &dcb) != 0;
  }
  if (ok) {
    COMMTIMEOUTS t{};
    // With the two read totals left at zero, MAXDWORD here makes ReadFile return at once, even
    // with no bytes.
    t.ReadIntervalTimeout = MAXDWORD;  // reads return what is there
    // The per-byte multiplier is 0, so a write has one second in all, whatever its size.
    t.WriteTotalTimeoutConstant = 1000;
    ok = ::SetCommTimeouts(h, &t) != 0;
  }
  if (!ok) {
    ::CloseHandle(h);
    return -1;
  }
  return reinterpret_cast<daveHandle>(h);
}

}  // namespace nodave
