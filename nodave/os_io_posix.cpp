/*
 * Opens TCP sockets and serial ports with POSIX calls and wraps a connected socket as a Stream. A
 * transfer is tried first and waits in poll only when the kernel would block, against one absolute
 * deadline for the whole call. open_tcp and the stream's reconnect share connect_socket; the
 * stream notes its peer's address when built, so it can connect again without the host text.
 * Serial ports go back to the caller as bare descriptors.
 */
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nodave/os_io.h"
#include "nodave/serial_names.h"
#include "nodave/serial_termios.h"

namespace nodave {
namespace {

int code_of_errno(int err) {
  switch (err) {
    case ECONNRESET:
    case EPIPE:
      return daveErrReset;
    case ECONNREFUSED:
      return daveErrRefused;
    case EBADF:
    case ENOTSOCK:
      return daveErrNotOpen;
    default:
      return daveErrSocket;
  }
}

// Waits until fd is ready for `events` or the deadline passes: 0, daveErrTimeout or a code.
int wait_for(int fd, short events, Deadline deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The time left is taken anew on each turn, so a signal (EINTR) restarts the wait without
    // stretching the deadline.
    const int r = ::poll(&p, 1, remaining_ms(deadline));
    if (r > 0) {
      if (p.revents & POLLNVAL) return daveErrNotOpen;
      return 0;  // readiness or an error condition: the next call tells which
    }
    if (r == 0) return daveErrTimeout;
    if (errno != EINTR) return code_of_errno(errno);
  }
}

// A new non-blocking TCP socket connected to addr before the deadline, with TCP_NODELAY;
// -1 with code set when it is refused, times out or cannot be made.
int connect_socket(const sockaddr* addr, socklen_t len, Deadline deadline, int& code) {
  // Non-blocking from the start, so connect returns with EINPROGRESS and the deadline, not the
  // kernel's own limit, bounds the attempt.
  const int fd = ::socket(addr->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    code = daveErrSocket;
    return -1;
  }
  int err = ::connect(fd, addr, len) == 0 ? 0 : errno;
  if (err == EINPROGRESS) {
    code = wait_for(fd, POLLOUT, deadline);
    socklen_t err_len = sizeof err;
    // poll also reports a failed attempt as ready, so SO_ERROR gives the verdict: for a refusal
    // err goes from EINPROGRESS to ECONNREFUSED and code becomes daveErrRefused. After a timeout
    // code already holds the result.
    if (code == 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &err_len) != 0) err = errno;
  } else {
    code = 0;
  }
  if (code == 0 && err != 0) code = code_of_errno(err);
  if (code != 0) {
    ::close(fd);
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Borrows the caller's descriptor at first; only a successful reconnect gives it one of its own,
// which the destructor closes.
class SocketStream final : public Stream {
 public:
  explicit SocketStream(int fd) : fd_(fd) {
    socklen_t len = sizeof peer_;
    // Asked while the connection stands, since a lost one may no longer name its peer. A zero
    // peer_len_ makes reconnect refuse.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer_), &len) == 0) peer_len_ = len;
  }
  ~SocketStream() override {
    if (own_) ::close(fd_);
  }

  int send_all(const uint8_t* data, size_t n, Deadline deadline) override {
    if (fd_ < 0) return daveErrNotOpen;
    size_t at = 0;
    while (at < n) {
      // MSG_DONTWAIT keeps even a blocking socket of the caller's within the deadline;
      // MSG_NOSIGNAL gives EPIPE instead of a SIGPIPE. If 60 of 100 bytes are taken, the next turn
      // offers 40 from data + 60.
      const ssize_t r = ::send(fd_, data + at, n - at, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (r > 0) {
        at += static_cast<size_t>(r);
        continue;
      }
      if (r < 0 && errno == EINTR) continue;
      if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (int e = wait_for(fd_, POLLOUT, deadline)) return e;
        continue;
      }
      return code_of_errno(errno);
    }
    return 0;
  }

  int recv_some(uint8_t* buf, size_t cap, Deadline deadline, size_t& got) override {
    got = 0;
    if (fd_ < 0) return daveErrNotOpen;
    for (;;) {
      const ssize_t r = ::recv(fd_, buf, cap, MSG_DONTWAIT);
      if (r > 0) {
        got = static_cast<size_t>(r);
        return 0;
      }
      // Zero means the peer ended its side. A cap of 0 would read the same, so cap must be at
      // least 1.
      if (r == 0) return daveErrClosed;
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (int e = wait_for(fd_, POLLIN, deadline)) return e;
        continue;
      }
      return code_of_errno(errno);
    }
  }

  void shutdown() override {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
  }

  int reconnect(Deadline deadline) override {
    // The caller's socket is only shut down (the caller closes it); one of ours is closed.
    shutdown();
    if (own_) ::close(fd_);
    // Cleared before the new attempt: if it fails, the destructor has nothing to close twice,
    // transfers return daveErrNotOpen, and peer_ stays for another reconnect.
    own_ = false;
    fd_ = -1;
    if (peer_len_ == 0) return daveErrNotOpen;
    int code = 0;
    const int fd = connect_socket(reinterpret_cast<const sockaddr*>(&peer_), peer_len_, deadline, code);
    if (fd < 0) return code;
    fd_ = fd;
    own_ = true;
    return 0;
  }

 private:
  int fd_;
  bool own_ = false;  // fd_ is a socket of ours, not the caller's
  sockaddr_storage peer_{};
  socklen_t peer_len_ = 0;
};

}  // namespace

daveHandle open_tcp(const char* host, int port, int timeout_ms) {
  if (host == nullptr || port < 1 || port > 65535) return -1;
  addrinfo hints{};
  // With AI_NUMERICHOST below, host must be a numeric IPv4 address; a name such as localhost gives
  // -1.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST;  // no name look-up: it could outlast the connect bound
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host, service.c_str(), &hints, &found) != 0 || found == nullptr) return -1;
  int code = 0;
  const int fd = connect_socket(found->ai_addr, found->ai_addrlen, deadline_after_ms(timeout_ms), code);
  ::freeaddrinfo(found);
  return fd;
}

std::unique_ptr<Stream> make_socket_stream(daveHandle handle) {
  if (handle < 0) return nullptr;
  return std::make_unique<SocketStream>(static_cast<int>(handle));
}

speed_t speed_of_baud_text(const char* baud) {
  static const struct {
    const char* text;
    speed_t speed;
  } table[] = {{"1200", B1200},   {"2400", B2400},   {"4800", B4800},   {"9600", B9600},
               {"19200", B19200}, {"38400", B38400}, {"57600", B57600}, {"115200", B115200}};
  for (const auto& row : table)
    if (baud != nullptr && std::strcmp(row.text, baud) == 0) return row.speed;
  return B0;
}

bool set_line(termios& t, speed_t speed, char parity) {
  if (parity != 'O' && parity != 'E' && parity != 'N') return false;
  ::cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  if (parity == 'E') t.c_cflag |= PARENB;
  if (parity == 'O') t.c_cflag |= PARENB | PARODD;
  // With both zero a read returns at once with whatever has arrived, possibly nothing.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  return ::cfsetispeed(&t, speed) == 0 && ::cfsetospeed(&t, speed) == 0;
}

daveHandle open_serial(const char* name, const char* baud, char parity) {
  if (name == nullptr || baud == nullptr) return -1;
  const speed_t speed = speed_of_baud_text(baud);
  termios t{};
  if (speed == B0 || !set_line(t, speed, parity)) return -1;
  const std::string device = serial_device_path(name, [](const char* var) { return std::getenv(var); });
  if (device.empty()) return -1;
  // O_NONBLOCK keeps open from waiting for a carrier, as CLOCAL is not set until later; O_NOCTTY
  // keeps the port from becoming the controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::tcgetattr(fd, &t) != 0 || !set_line(t, speed, parity) || ::tcsetattr(fd, TCSANOW, &t) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace nodave
