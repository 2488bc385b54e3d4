// What the simulator serves and how it misbehaves on request: the area codes, the limits,
// the item return codes it answers and the named fault triggers. Shared with the tests.
#pragma once
#include <cstdint>

namespace s7sim {

// Area codes of an item address.
enum class Area : uint8_t {
  counters = 0x1C,
  timers = 0x1D,
  inputs = 0x81,
  outputs = 0x82,
  flags = 0x83,
  db = 0x84,
};

// PDU sizes the simulator can grant; a setup job gets min(asked, the configured maximum),
// but never less than min_pdu.
inline constexpr int min_pdu = 240;
inline constexpr int max_pdu = 960;
// Items per read or write job; a job with more is refused with error class 0x85, code 0x00.
inline constexpr int default_max_items = 20;
// Connections served at once; at the limit a new connection takes the place of the one
// that has been quiet longest. A connection quiet for the idle timeout is closed.
inline constexpr int default_max_connections = 32;
inline constexpr int max_connections_limit = 4096;
inline constexpr int default_idle_timeout_ms = 600000;
// Timers and counters: 2 bytes each, number n at byte offset 2n.
inline constexpr int element_bytes = 2;

// Item return codes of read and write answers.
inline constexpr uint8_t rc_success = 0xFF;
inline constexpr uint8_t rc_invalid_address = 0x05;   // outside the area or past its end
inline constexpr uint8_t rc_type_unsupported = 0x06;  // transport size not served for the area
inline constexpr uint8_t rc_length_mismatch = 0x07;   // write data does not fit the item
inline constexpr uint8_t rc_no_object = 0x0A;         // unknown data block or area

// Whole-job refusals (error class, error code).
inline constexpr uint8_t err_class_supplies = 0x85;     // with code 0x00: request or answer over the PDU
inline constexpr uint8_t err_class_application = 0x81;  // with code 0x04: unknown function, frame error

// Fault triggers. Each stays set until it is replaced (set_fault). They act on the S7 jobs
// of every connection (setup communication included); refuse_connection acts on the ISO
// connection request.
enum class Fault {
  none,
  refuse_connection,    // the ISO connection request is answered with a DR (reason 0x88)
  no_answer,            // jobs are read and never answered; the connection stays open
  late_answer,          // each answer is sent after the fault's delay (milliseconds)
  one_byte_at_a_time,   // each answer is sent one byte per TCP send, the delay apart
  wrong_pdu_reference,  // each answer is first sent with a wrong PDU reference and altered
                        // data, then correctly
  malformed_length,     // each answer claims one data byte more than it carries
  drop_link,            // the connection is closed on the next job, unanswered
};

}  // namespace s7sim
