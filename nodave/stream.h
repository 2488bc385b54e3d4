// A byte stream with deadlines: what the ISO-over-TCP transport runs on (a TCP socket in
// the product, a scripted peer in tests).
#pragma once
#include <cstddef>
#include <cstdint>

#include "nodave/deadline_clock.h"

namespace nodave {

class Stream {
 public:
  virtual ~Stream() = default;
  // Sends all n bytes before the deadline: 0, or daveErrTimeout, daveErrClosed,
  // daveErrReset, daveErrSocket, daveErrNotOpen.
  virtual int send_all(const uint8_t* data, size_t n, Deadline deadline) = 0;
  // Receives between 1 and cap bytes into buf, waiting until the deadline: 0 with got set,
  // or daveErrTimeout, daveErrClosed (orderly end of the peer), daveErrReset, ...
  virtual int recv_some(uint8_t* buf, size_t cap, Deadline deadline, size_t& got) = 0;
  // Ends both directions; later calls fail. Does not release the handle.
  virtual void shutdown() = 0;
  // Ends the current connection and connects anew to the same peer before the deadline:
  // 0, or daveErrTimeout, daveErrRefused, daveErrNotOpen (nothing to connect to), ... A new
  // connection is the stream's own and is closed with the stream; after a failure the
  // stream has none, and sends and receives fail until the next reconnect succeeds.
  virtual int reconnect(Deadline deadline) = 0;
};

}  // namespace nodave
