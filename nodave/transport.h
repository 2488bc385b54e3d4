// The narrow table of operations between the S7 client core and what carries its PDUs.
// The core never asks which transport it has.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "nodave/stream.h"

namespace nodave {

class Transport {
 public:
  virtual ~Transport() = default;
  // Makes the interface ready: 0 or a code (daveInitAdapter).
  virtual int init_adapter() = 0;
  // Status bytes of the bus partners into buffer (126 bytes); the count written.
  virtual int list_partners(char* buffer) = 0;
  // Opens the link to the CPU at rack and slot before the deadline: 0 or a code. A link
  // opened before (and ended since, or not) is opened anew on a new connection to the same
  // peer where the transport can make one.
  virtual int open_link(int mpi, int rack, int slot, Deadline deadline) = 0;
  // Whether the link is open: opened, and not ended by close_link or by a failure that
  // left it of no further use.
  virtual bool link_open() const = 0;
  // Sends one whole S7 PDU.
  virtual int send_pdu(const uint8_t* pdu, size_t n, Deadline deadline) = 0;
  // Receives the next whole S7 PDU into out (at most max bytes, larger ones are
  // daveErrOversized and consumed).
  virtual int recv_pdu(std::vector<uint8_t>& out, size_t max, Deadline deadline) = 0;
  // Ends the link; later calls fail.
  virtual void close_link() = 0;
};

// ISO over TCP on a stream.
std::unique_ptr<Transport> make_iso_tcp_transport(std::unique_ptr<Stream> stream);
// A serial MPI or PPI adapter: the port handle is kept, the adapter protocol is not built.
std::unique_ptr<Transport> make_serial_adapter_transport(bool port_open);
// A transport whose every operation fails with `code` (S7ONLINE, unknown protocols).
std::unique_ptr<Transport> make_failing_transport(int code);

}  // namespace nodave
