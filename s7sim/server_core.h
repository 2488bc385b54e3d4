// The simulator's protocol work, without sockets: PLC memory, the answer to one S7 PDU,
// and the ISO (COTP) connection handshake and data framing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "s7sim/s7sim.h"

namespace s7sim {

class PlcMemory {
 public:
  explicit PlcMemory(const Config& config);

  // The bytes [offset, offset+n) of an area, or NULL with rc set (rc_no_object for an
  // unknown area or data block, rc_invalid_address for a range outside it). Call with
  // mutex() held.
  uint8_t* locate(uint8_t area, uint16_t db, size_t offset, size_t n, uint8_t& rc);

  bool write(Area area, int db, size_t offset, const void* data, size_t n);
  bool read(Area area, int db, size_t offset, void* data, size_t n) const;

  std::mutex& mutex() const { return mutex_; }

 private:
  std::vector<uint8_t>* find(uint8_t area, uint16_t db);
  const std::vector<uint8_t>* find(uint8_t area, uint16_t db) const;

  mutable std::mutex mutex_;
  std::vector<uint8_t> inputs_, outputs_, flags_, timers_, counters_;
  std::map<int, std::vector<uint8_t>> dbs_;
};

struct Session {
  bool setup_done = false;
  int pdu = 0;  // negotiated PDU size once setup is done
};

// The answer to one S7 PDU. Requests and answers over the negotiated PDU, and jobs with
// more items than config.max_items, are refused with error class 0x85 code 0x00; unknown
// functions and frames whose lengths do not add up with 0x81 0x04.
std::vector<uint8_t> answer_pdu(const uint8_t* request, size_t n, Session& session, PlcMemory& memory,
                                const Config& config);

// The answer to a COTP connection request frame (TPKT included): a CC, or a DR when
// `refuse` is set, when rack and slot do not fit the configured ones, or when the frame is
// not a valid CR. accepted tells which; tpdu_size the granted TPDU size.
std::vector<uint8_t> answer_connection_request(const uint8_t* frame, size_t len, const Config& config, bool refuse,
                                               bool& accepted, size_t& tpdu_size);

// The largest job the simulator assembles from DT frames.
inline constexpr size_t max_request = 8192;

// Takes the next whole TPKT packet off the front of rx into frame: 1 when there is one, 0
// when more bytes are needed, -1 when rx cannot be framed (wrong version, length below 7).
int take_frame(std::vector<uint8_t>& rx, std::vector<uint8_t>& frame);

// What a frame received after the connection confirm does to the job assembled in pdu.
enum class JobFrame {
  incomplete,  // a DT whose user data was appended; more DTs follow
  complete,    // a DT that ends the job: pdu holds it whole
  ignored,     // a TPDU of another kind
  leave,       // a DR or DC, a frame whose COTP header does not add up, or a job over max_request
};
JobFrame take_job_frame(const std::vector<uint8_t>& frame, std::vector<uint8_t>& pdu);

// An S7 PDU as TPKT/COTP DT frames no larger than tpdu_size each.
std::vector<uint8_t> frame_pdu(const std::vector<uint8_t>& pdu, size_t tpdu_size);

}  // namespace s7sim
