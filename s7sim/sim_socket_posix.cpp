/*
 * Implements the listener and its connections on POSIX sockets, IPv4 only. Listener::open binds
 * and listens, accept hands out one PosixConnection per client, and each object owns its
 * descriptor and closes it in its destructor. Waiting is done with poll, and another thread ends a
 * wait by shutting the socket down, which leaves the descriptor itself open until the object is
 * destroyed.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "s7sim/sim_socket.h"

namespace s7sim {
namespace {

class PosixConnection final : public Connection {
 public:
  explicit PosixConnection(int fd) : fd_(fd) {
    // Without TCP_NODELAY small sends could be held back and merged, and a client would not see
    // answers sent byte by byte as such.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~PosixConnection() override { ::close(fd_); }

  long recv(uint8_t* buf, size_t cap, int timeout_ms) override {
    // A fixed deadline, so that interrupted or empty rounds do not start the timeout afresh: after
    // 300 ms of 1000, the next poll waits 700. It is unused when timeout_ms is negative.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      int wait = -1;
      if (timeout_ms >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
      }
      pollfd p{fd_, POLLIN, 0};
      const int r = ::poll(&p, 1, wait);
      if (r == 0) return 0;
      if (r < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      // MSG_DONTWAIT keeps a false readiness report from blocking past the deadline; the loop then
      // polls again. A result of 0 is the end of the stream, also after a local shutdown(), and
      // becomes -1.
      const ssize_t n = ::recv(fd_, buf, cap, MSG_DONTWAIT);
      if (n > 0) return static_cast<long>(n);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      return -1;
    }
  }

  bool send_all(const uint8_t* data, size_t n) override {
    size_t at = 0;
    while (at < n) {
      // send may take just part of the data, so the loop goes on from at. MSG_NOSIGNAL turns a
      // closed peer into an error return instead of a SIGPIPE that would end the process.
      const ssize_t r = ::send(fd_, data + at, n - at, MSG_NOSIGNAL);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      at += static_cast<size_t>(r);
    }
    return true;
  }

  void shutdown() override { ::shutdown(fd_, SHUT_RDWR); }

 private:
  int fd_;
};

class PosixListener final : public Listener {
 public:
  PosixListener(int fd, uint16_t port) : fd_(fd), port_(port) {}
  ~PosixListener() override { ::close(fd_); }
  uint16_t port() const override { return port_; }

  std::unique_ptr<Connection> accept(int timeout_ms, bool& out_of_handles) override {
    out_of_handles = false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout and a failed or interrupted poll look the same to the caller: NULL with
    // out_of_handles false.
    if (::poll(&p, 1, timeout_ms) <= 0) return nullptr;
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      out_of_handles = errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
      return nullptr;
    }
    return std::make_unique<PosixConnection>(fd);
  }

  // A listening socket shut down wakes every poll on it (Linux) and accepts no more.
  void wake() override { ::shutdown(fd_, SHUT_RDWR); }

 private:
  int fd_;
  uint16_t port_;
};

}  // namespace

std::unique_ptr<Listener> Listener::open(const std::string& address, uint16_t port, std::string& error) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
    error = "not an IPv4 address: " + address;
    return nullptr;
  }
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, SOMAXCONN) != 0) {
    // The error text is made before close, which may overwrite errno.
    error = std::string("cannot listen on ") + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  // Asks for the bound address, since with port 0 the system picks the port.
  socklen_t len = sizeof sa;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
  return std::make_unique<PosixListener>(fd, ntohs(sa.sin_port));
}

}  // namespace s7sim
