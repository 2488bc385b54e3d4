// A loopback port where nobody listens, held so for as long as the object lives: a socket
// of the test's own keeps it bound without listening, so that a connection to it is refused
// at once and no other test can take the port meanwhile.
#pragma once
#include <cstdint>

class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int port() const { return port_; }

 private:
  std::intptr_t socket_ = -1;
  int port_ = 1;  // when no socket could be bound: a port that nothing serves here
};
