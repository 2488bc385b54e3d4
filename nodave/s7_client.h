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

// After the connection is lost, the first new attempt waits this long; each failed attempt
// doubles the wait, up to the longest.
inline constexpr int first_retry_ms = 500;
inline constexpr int longest_retry_ms = 5000;

class S7Client {
 public:
  S7Client(Transport& transport, Timeouts timeouts) : transport_(transport), timeouts_(timeouts) {}

  // The ISO link and setup communication, all within the connect timeout: 0 or a code. The
  // parameters are kept for the connections made anew after a loss.
  int connect(int mpi, int rack, int slot);
  // Connected by connect() and not ended by disconnect(); the link may be lost meanwhile.
  bool connected() const { return state_ != State::closed; }
  int pdu() const { return pdu_; }
  // Ends the connection and its link; requests fail until the next connect().
  void disconnect();

  // Runs a request. Returns 0 when every job was answered; each item's error is then its
  // result (0 or a code). Otherwise the first failed job's code.
  //
  // A job that times out, or a transport that fails, loses the connection: its link is
  // ended. The first request from first_retry_ms later on makes it anew (TCP, ISO, setup,
  // within the connect timeout) before it runs; until then, and after a failed attempt for
  // twice the wait before (at most longest_retry_ms), requests fail at once with
  // daveErrLinkDown and send nothing. A connection made anew that is lost before any of its
  // jobs is answered counts as a failed attempt; an answered job brings the first wait back.
  int execute(bool write, std::vector<ItemIo>& items);

  int order_code(char text[21]);

 private:
  enum class State { closed, up, lost };

  // Opens the link and sets up communication, within the connect timeout.
  int establish();
  // establish(): 0 with the connection up, or the code with the link closed.
  int bring_up();
  // 0 when the link is up or was made anew; else the code to fail the request with.
  int ensure_link();
  // A job was answered: the PLC is there, a later loss waits the first wait.
  void answered();
  // After a failed job: when the job timed out or the link has gone, the connection is lost.
  void after_failure(int code);
  // Sends request (its reference patched in) and waits for its answer into answer_, both
  // before the deadline.
  int exchange(std::vector<uint8_t>& request, uint8_t function, bool userdata, Deadline deadline, Header& h);
  uint16_t next_ref();

  Transport& transport_;
  Timeouts timeouts_;
  State state_ = State::closed;
  int mpi_ = 0, rack_ = 0, slot_ = 0;
  int retry_wait_ms_ = first_retry_ms;
  bool unproven_ = false;  // made anew, and no job answered on it yet
  Deadline retry_at_{};
  int pdu_ = requested_pdu;
  uint16_t ref_ = 0;
  std::vector<uint8_t> answer_;
};

}  // namespace nodave
