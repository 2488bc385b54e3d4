// S7 communication PDUs: the jobs the client sends, the answers it parses, and how a
// request is cut into jobs that fit the negotiated PDU. Pure byte work, no I/O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nodave {

inline constexpr uint8_t area_counter = 0x1C;
inline constexpr uint8_t area_timer = 0x1D;
inline constexpr uint8_t area_inputs = 0x81;
inline constexpr uint8_t area_outputs = 0x82;
inline constexpr uint8_t area_flags = 0x83;
inline constexpr uint8_t area_db = 0x84;

inline constexpr int max_items_per_job = 20;  // the usual PLC cap, whatever the PDU
inline constexpr int min_usable_pdu = 32;
inline constexpr int requested_pdu = 960;

// One item as the caller asked for it: `bytes` delivered bytes from `start` (byte address,
// or timer/counter number).
struct Item {
  uint8_t area = 0;
  uint16_t db = 0;
  uint32_t start = 0;
  uint32_t bytes = 0;
};

inline bool is_timer_or_counter(uint8_t area) { return area == area_timer || area == area_counter; }
// Bytes of the item on the wire: timers and counters travel as whole 2-byte elements.
inline uint32_t wire_bytes(const Item& item) {
  return is_timer_or_counter(item.area) ? (item.bytes + 1) / 2 * 2 : item.bytes;
}

// Checks an item's fields: 0, daveErrBadArea or daveErrBadAddress. A write item must carry
// whole elements for timers and counters.
int validate_item(int area, int db, int start, int bytes, bool write, Item& out);

// A piece of one item that travels in one job.
struct Segment {
  int item = 0;         // index into the request's items
  uint32_t offset = 0;  // first delivered byte of the item that this piece holds
  uint32_t bytes = 0;   // delivered bytes of this piece
  uint32_t wire = 0;    // bytes on the wire (bytes rounded up to whole elements)
};
using Job = std::vector<Segment>;

// Cuts the items listed in `send` into jobs in order: each job's request and answer fit
// `pdu` bytes (fill bytes counted) and hold at most `max_items` segments. An item too large
// for one job is cut into pieces. Empty when pdu leaves no room for any item.
std::vector<Job> plan_jobs(const std::vector<Item>& items, const std::vector<int>& send, bool write, int pdu,
                           int max_items);

// Sizes of a job's request and answer in S7 PDU bytes (for tests and the planner's checks).
size_t read_request_size(const Job& job);
size_t read_answer_size(const Job& job);
size_t write_request_size(const Job& job);
size_t write_answer_size(const Job& job);

std::vector<uint8_t> encode_setup(uint16_t ref, uint16_t pdu);
std::vector<uint8_t> encode_read(uint16_t ref, const Job& job, const std::vector<Item>& items);
// data[i] points to the delivered bytes of item i.
std::vector<uint8_t> encode_write(uint16_t ref, const Job& job, const std::vector<Item>& items,
                                  const std::vector<const uint8_t*>& data);
std::vector<uint8_t> encode_szl_read(uint16_t ref, uint16_t id, uint16_t index);

inline constexpr uint8_t rosctr_job = 0x01;
inline constexpr uint8_t rosctr_ack = 0x02;
inline constexpr uint8_t rosctr_ack_data = 0x03;
inline constexpr uint8_t rosctr_userdata = 0x07;
inline constexpr uint8_t fn_setup = 0xF0;
inline constexpr uint8_t fn_read = 0x04;
inline constexpr uint8_t fn_write = 0x05;

struct Header {
  uint8_t rosctr = 0;
  uint16_t ref = 0;
  uint16_t param_len = 0;
  uint16_t data_len = 0;
  uint8_t error_class = 0;
  uint8_t error_code = 0;
  size_t size = 0;  // 10 or 12
};

// Reads the header of an S7 PDU of n bytes: 0, or daveErrMalformed when the protocol id,
// the ROSCTR or the lengths do not add up to exactly n.
int parse_header(const uint8_t* pdu, size_t n, Header& h);

// Whether an answer belongs to a job sent with `ref`: the reference matches, and the
// function (first parameter byte) matches unless the answer carries no parameter.
bool answer_matches(const uint8_t* pdu, const Header& h, uint16_t ref, uint8_t function);
bool userdata_answer_matches(const uint8_t* pdu, const Header& h, uint16_t ref);

// The granted PDU size of a setup answer: 0, daveErrSetupRefused or daveErrMalformed.
int parse_setup_answer(const uint8_t* pdu, const Header& h, int& granted);

// Result of one segment: 0 or its code; the data when 0.
struct SegmentResult {
  int error = 0;
  const uint8_t* data = nullptr;
};

// Parses a read answer to `job`: 0 with one result per segment, or daveErrMalformed,
// daveErrItemCount, daveJobError(...) for the whole job. results[i].data points into pdu.
int parse_read_answer(const uint8_t* pdu, const Header& h, const Job& job, std::vector<SegmentResult>& results);
int parse_write_answer(const uint8_t* pdu, const Header& h, const Job& job, std::vector<SegmentResult>& results);

// The order number from an SZL 0x0011 answer: 0 with text (zero-terminated, at most 20
// characters, trailing blanks cut) or a code.
int parse_order_code(const uint8_t* pdu, const Header& h, char text[21]);

}  // namespace nodave
