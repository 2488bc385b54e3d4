// The simulator's sockets: a listener and its connections. One implementation per OS in
// sim_socket_posix.cpp and sim_socket_win32.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace s7sim {

class Connection {
 public:
  virtual ~Connection() = default;
  // Waits up to timeout_ms: > 0 bytes received, 0 nothing yet, -1 closed or failed.
  virtual long recv(uint8_t* buf, size_t cap, int timeout_ms) = 0;
  // Sends everything (blocking): false when the connection failed.
  virtual bool send_all(const uint8_t* data, size_t n) = 0;
  // Ends both directions at once; the peer sees the connection close.
  virtual void shutdown() = 0;
};

class Listener {
 public:
  // Listens on address:port (0: a free port); NULL with error set on failure.
  static std::unique_ptr<Listener> open(const std::string& address, uint16_t port, std::string& error);
  virtual ~Listener() = default;
  virtual uint16_t port() const = 0;
  // Waits up to timeout_ms for a connection; NULL when none came.
  virtual std::unique_ptr<Connection> accept(int timeout_ms) = 0;
};

}  // namespace s7sim
