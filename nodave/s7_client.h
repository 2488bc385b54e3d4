// The S7 client core: setup communication, read and write requests cut into jobs that fit
// the negotiated PDU, the order number. One job outstanding; each answer is matched by PDU
// reference and function, and anything else that arrives is discarded.
#pragma once
#include <cstdint>
#include <vector>

#include "nodave/s7_pdu.h"
#include "nodave/transport.h"

namespace nodave {

struct Timeouts {
  int connect_ms = 3000;
  int job_ms = 3000;
};

// One item of a request with where its bytes come from (write) or go to (read).
struct ItemIo {
  Item item;
  int error = 0;                 // set beforehand: the item is not sent
  const uint8_t* src = nullptr;  // write: item.bytes bytes
  uint8_t* dst = nullptr;        // read: room for item.bytes bytes
};

class S7Client {
 public:
  S7Client(Transport& transport, Timeouts timeouts) : transport_(transport), timeouts_(timeouts) {}

  // The ISO link and setup communication: 0 or a code.
  int connect(int mpi, int rack, int slot);
  bool connected() const { return connected_; }
  int pdu() const { return pdu_; }
  // Ends the connection and its link.
  void disconnect() {
    connected_ = false;
    transport_.close_link();
  }

  // Runs a request. Returns 0 when every job was answered; each item's error is then its
  // result (0 or a code). Otherwise the first failed job's code.
  int execute(bool write, std::vector<ItemIo>& items);

  int order_code(char text[21]);

 private:
  // Sends request (its reference patched in) and waits for its answer into answer_, both
  // before the deadline.
  int exchange(std::vector<uint8_t>& request, uint8_t function, bool userdata, Deadline deadline, Header& h);
  uint16_t next_ref();

  Transport& transport_;
  Timeouts timeouts_;
  bool connected_ = false;
  int pdu_ = requested_pdu;
  uint16_t ref_ = 0;
  std::vector<uint8_t> answer_;
};

}  // namespace nodave
