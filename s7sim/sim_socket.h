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
  // Waits up to timeout_ms (-1: without a limit): > 0 bytes received, 0 nothing yet, -1
  // closed or failed (also after shutdown(), which ends a wait at once).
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
  // Waits up to timeout_ms (-1: without a limit) for a connection; NULL when none came or
  // wake() was called. out_of_handles is set when a connection waits but the process has no
  // handle left to take it: the caller frees one or waits, else the wait ends at once again.
  virtual std::unique_ptr<Connection> accept(int timeout_ms, bool& out_of_handles) = 0;
  // Ends a wait in accept at once, from another thread; later waits end at once too.
  virtual void wake() = 0;
};

}  // namespace s7sim
