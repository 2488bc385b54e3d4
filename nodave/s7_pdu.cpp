/*
 * Builds S7 request PDUs as byte vectors and reads answers from raw buffers, keeping no state
 * between calls. A request goes from validate_item, which turns plain integers into an Item,
 * through plan_jobs, which cuts items into segments grouped in jobs, to encode_read or
 * encode_write. For an answer parse_header has to succeed first, because the matching and parsing
 * functions index the buffer by its lengths without the total size at hand. The same Job must go
 * to the encoder and to the parser, since answers identify their items by position alone. Read
 * results point into the answer buffer, which must outlive them.
 */
#include "nodave/s7_pdu.h"

#include <algorithm>
#include <cstring>

#include "nodave/nodave.h"

namespace nodave {
namespace {

// 2097151 * 8 + 7 is 16777215, the largest value of 24 bits.
constexpr uint32_t max_byte_address = (1u << 21) - 1;  // byte*8+bit must fit 24 bits

// High byte first; bits above the low 16 are dropped silently, so callers keep values in range.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void put24(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 16));
  put16(out, v & 0xFFFF);
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void set16(std::vector<uint8_t>& out, size_t at, size_t v) {
  out[at] = static_cast<uint8_t>(v >> 8);
  out[at + 1] = static_cast<uint8_t>(v);
}

// A job header; the lengths are filled in by finish().
std::vector<uint8_t> begin_pdu(uint8_t rosctr, uint16_t ref) {
  // Ten bytes: id, ROSCTR, two zeros, then ref at 4, parameter length at 6 and data length at 8,
  // the offsets parse_header reads.
  std::vector<uint8_t> out{0x32, rosctr, 0x00, 0x00};
  put16(out, ref);
  put16(out, 0);
  put16(out, 0);
  return out;
}
// Must run after the last append, because the data length is whatever follows the 10-byte header
// and the parameters. A read of one item is 24 bytes with param_len 14, which leaves data length
// 0.
void finish(std::vector<uint8_t>& out, size_t param_len) {
  set16(out, 6, param_len);
  set16(out, 8, out.size() - 10 - param_len);
}

// Largest piece that fits a job on its own: with a PDU of 240, 222 bytes for a read and 212 for a
// write.
uint32_t max_piece(bool write, int pdu, uint8_t area) {
  // An answer item costs 18 bytes of frame around it; a write item 28.
  int room = pdu - (write ? 28 : 18);
  if (room <= 0) return 0;
  uint32_t r = static_cast<uint32_t>(room);
  // Clearing the low bit keeps a 2-byte element from being split between pieces: room for 223
  // bytes gives 222.
  if (is_timer_or_counter(area)) r &= ~1u;
  return r;
}

// Appends exactly 12 bytes in both branches; the size functions, the planner and the param_len
// given to finish() count on that.
void put_item_spec(std::vector<uint8_t>& out, const Segment& s, const Item& item) {
  out.insert(out.end(), {0x12, 0x0A, 0x10});
  if (is_timer_or_counter(item.area)) {
    out.push_back(item.area);  // transport size TIMER/COUNTER
    put16(out, s.wire / 2);
    put16(out, 0);
    out.push_back(item.area);
    // Addressed by element number, not by bit: timer 5 at offset 222 becomes number 5 + 111 = 116.
    put24(out, item.start + s.offset / 2);
  } else {
    out.push_back(0x02);  // BYTE
    put16(out, s.wire);
    put16(out, item.area == area_db ? item.db : 0);
    out.push_back(item.area);
    // A bit address: byte 10 is sent as 80.
    put24(out, (item.start + s.offset) * 8);
  }
}

}  // namespace

// Fills out only when all checks pass; after an error it is left as it was.
int validate_item(int area, int db, int start, int bytes, bool write, Item& out) {
  switch (area) {
    case area_counter:
    case area_timer:
    case area_inputs:
    case area_outputs:
    case area_flags:
    case area_db:
      break;
    default:
      return daveErrBadArea;
  }
  if (bytes < 1 || bytes > DAVE_MAX_BYTES || start < 0) return daveErrBadAddress;
  if (area == area_db && (db < 0 || db > 0xFFFF)) return daveErrBadAddress;
  // Both are non-negative here, so the conversion keeps their values and the sums below cannot
  // wrap around 32 bits.
  const uint32_t ustart = static_cast<uint32_t>(start);
  const uint32_t ubytes = static_cast<uint32_t>(bytes);
  if (is_timer_or_counter(static_cast<uint8_t>(area))) {
    if (write && ubytes % 2 != 0) return daveErrBadAddress;
    // The number of the last element must fit 16 bits: start 65535 passes with 2 bytes and fails
    // with 3, which need a second element.
    if (ustart + (ubytes + 1) / 2 - 1 > 0xFFFF) return daveErrBadAddress;
  } else if (ustart > max_byte_address || ustart + ubytes - 1 > max_byte_address) {
    return daveErrBadAddress;
  }
  out.area = static_cast<uint8_t>(area);
  out.db = area == area_db ? static_cast<uint16_t>(db) : 0;
  out.start = ustart;
  out.bytes = ubytes;
  return 0;
}

size_t read_request_size(const Job& job) { return 12 + 12 * job.size(); }

// 12 bytes of header and 2 of parameters, then a 4-byte head per item. Only an odd item with
// another behind it gets a fill byte: lengths 3 and 2 give 14 + 7 + 1 + 6 = 28.
size_t read_answer_size(const Job& job) {
  size_t n = 14;
  for (size_t i = 0; i < job.size(); ++i) {
    n += 4 + job[i].wire;
    if (job[i].wire % 2 != 0 && i + 1 < job.size()) ++n;
  }
  return n;
}

// The data part is laid out like that of a read answer, but the job header is 2 bytes shorter and
// each item adds its 12-byte spec. One 3-byte item: 21 - 2 + 12 = 31.
size_t write_request_size(const Job& job) { return read_answer_size(job) - 2 + 12 * job.size(); }

size_t write_answer_size(const Job& job) { return 14 + job.size(); }

// Fills jobs greedily in the order of `send`, without going back to fill gaps. Reading 300 DB
// bytes with a PDU of 240 gives pieces of 222 and 78; the first brings its answer to exactly 240,
// so the second opens a new job.
std::vector<Job> plan_jobs(const std::vector<Item>& items, const std::vector<int>& send, bool write, int pdu,
                           int max_items) {
  std::vector<Job> jobs;
  Job job;
  size_t req = 12;  // sizes of the current job with its segments
  size_t ans = 14;
  auto start_new = [&] {
    // The moved-from vector is cleared below, which puts it in a known empty state for the next
    // segments.
    if (!job.empty()) jobs.push_back(std::move(job));
    job.clear();
    req = 12;
    ans = 14;
  };
  if (pdu < min_usable_pdu) return {};
  const size_t limit = static_cast<size_t>(pdu);
  for (int index : send) {
    const Item& item = items[static_cast<size_t>(index)];
    const uint32_t piece = max_piece(write, pdu, item.area);
    if (piece == 0 || max_items < 1) return {};
    const uint32_t total = wire_bytes(item);
    for (uint32_t off = 0; off < total; off += piece) {
      Segment s;
      s.item = index;
      s.offset = off;
      s.wire = std::min(piece, total - off);
      // For an odd timer or counter read this is less than wire: 3 bytes asked for travel as 4,
      // and only 3 are delivered.
      s.bytes = std::min(s.wire, item.bytes - std::min(item.bytes, off));
      // The previous segment gains a fill byte when it is odd and no longer last.
      const size_t fill = !job.empty() && job.back().wire % 2 != 0 ? 1 : 0;
      // Item data, and with it the fill byte, sits in the request of a write but in the answer of
      // a read.
      size_t new_req, new_ans;
      if (write) {
        new_req = req + 12 + fill + 4 + s.wire;
        new_ans = ans + 1;
      } else {
        new_req = req + 12;
        new_ans = ans + fill + 4 + s.wire;
      }
      // No second check is needed after start_new(): max_piece sized the piece to fit an empty
      // job, and the smallest accepted PDU of 32 covers a one-item read request of 24 bytes.
      if (job.size() >= static_cast<size_t>(max_items) || new_req > limit || new_ans > limit) {
        start_new();
        new_req = write ? req + 16 + s.wire : req + 12;
        new_ans = write ? ans + 1 : ans + 4 + s.wire;
      }
      job.push_back(s);
      req = new_req;
      ans = new_ans;
    }
  }
  start_new();
  return jobs;
}

// The parameter block is 8 bytes with the wanted PDU size last, at offset 6, where
// parse_setup_answer finds the granted one.
std::vector<uint8_t> encode_setup(uint16_t ref, uint16_t pdu) {
  std::vector<uint8_t> out = begin_pdu(rosctr_job, ref);
  out.insert(out.end(), {fn_setup, 0x00, 0x00, 0x01, 0x00, 0x01});
  put16(out, pdu);
  finish(out, 8);
  return out;
}

std::vector<uint8_t> encode_read(uint16_t ref, const Job& job, const std::vector<Item>& items) {
  std::vector<uint8_t> out = begin_pdu(rosctr_job, ref);
  out.push_back(fn_read);
  out.push_back(static_cast<uint8_t>(job.size()));
  for (const Segment& s : job) put_item_spec(out, s, items[static_cast<size_t>(s.item)]);
  finish(out, 2 + 12 * job.size());
  return out;
}

// All item specs come first, then all data blocks in the same order. The item count is a single
// byte, so a job must stay within 255 segments.
std::vector<uint8_t> encode_write(uint16_t ref, const Job& job, const std::vector<Item>& items,
                                  const std::vector<const uint8_t*>& data) {
  std::vector<uint8_t> out = begin_pdu(rosctr_job, ref);
  out.push_back(fn_write);
  out.push_back(static_cast<uint8_t>(job.size()));
  for (const Segment& s : job) put_item_spec(out, s, items[static_cast<size_t>(s.item)]);
  for (size_t i = 0; i < job.size(); ++i) {
    const Segment& s = job[i];
    const Item& item = items[static_cast<size_t>(s.item)];
    out.push_back(0x00);
    if (is_timer_or_counter(item.area)) {
      out.push_back(0x09);  // octet string, length in bytes
      put16(out, s.wire);
    } else {
      out.push_back(0x04);  // bytes, length in bits
      put16(out, s.wire * 8);
    }
    const uint8_t* src = data[static_cast<size_t>(s.item)] + s.offset;
    // Only s.bytes are read from the caller's buffer; zeros make up the difference to the wire
    // length.
    out.insert(out.end(), src, src + s.bytes);
    out.resize(out.size() + (s.wire - s.bytes), 0);
    // The fill byte is not part of the length just written, yet plan_jobs has counted it.
    if (s.wire % 2 != 0 && i + 1 < job.size()) out.push_back(0x00);
  }
  finish(out, 2 + 12 * job.size());
  return out;
}

// The data block is a 4-byte head, whose length field of 4 covers the id and index behind it.
std::vector<uint8_t> encode_szl_read(uint16_t ref, uint16_t id, uint16_t index) {
  std::vector<uint8_t> out = begin_pdu(rosctr_userdata, ref);
  out.insert(out.end(), {0x00, 0x01, 0x12, 0x04, 0x11, 0x44, 0x01, 0x00});
  out.insert(out.end(), {0xFF, 0x09, 0x00, 0x04});
  put16(out, id);
  put16(out, index);
  finish(out, 8);
  return out;
}

int parse_header(const uint8_t* pdu, size_t n, Header& h) {
  if (n < 10 || pdu[0] != 0x32) return daveErrMalformed;
  h.rosctr = pdu[1];
  switch (h.rosctr) {
    case rosctr_job:
    case rosctr_userdata:
      h.size = 10;
      break;
    case rosctr_ack:
    case rosctr_ack_data:
      h.size = 12;
      break;
    default:
      return daveErrMalformed;
  }
  // The two error bytes exist only in the 12-byte form, so the size is checked again before they
  // are read.
  if (n < h.size) return daveErrMalformed;
  h.ref = get16(pdu + 4);
  h.param_len = get16(pdu + 6);
  h.data_len = get16(pdu + 8);
  h.error_class = h.size == 12 ? pdu[10] : 0;
  h.error_code = h.size == 12 ? pdu[11] : 0;
  // This equality puts the parameter and data blocks inside the buffer; the parsers below rely on
  // it.
  if (h.size + h.param_len + h.data_len != n) return daveErrMalformed;
  return 0;
}

bool answer_matches(const uint8_t* pdu, const Header& h, uint16_t ref, uint8_t function) {
  if (h.ref != ref) return false;
  if (h.rosctr != rosctr_ack && h.rosctr != rosctr_ack_data) return false;
  return h.param_len == 0 || pdu[h.size] == function;
}

// An acknowledgement without parameters is accepted on its reference alone, so that
// parse_order_code can report its error. In a userdata answer only the low half of p[5] is
// compared, and the length byte p[3] is ignored.
bool userdata_answer_matches(const uint8_t* pdu, const Header& h, uint16_t ref) {
  if (h.ref != ref) return false;
  if (h.rosctr == rosctr_ack || h.rosctr == rosctr_ack_data) return h.param_len == 0;
  if (h.rosctr != rosctr_userdata || h.param_len < 8) return false;
  const uint8_t* p = pdu + h.size;
  return p[0] == 0x00 && p[1] == 0x01 && p[2] == 0x12 && p[4] == 0x12 && (p[5] & 0x0F) == 0x04 && p[6] == 0x01;
}

int parse_setup_answer(const uint8_t* pdu, const Header& h, int& granted) {
  // Checked before the parameter length, so a refusal that carries no parameters is still reported
  // as a refusal.
  if (h.error_class != 0 || h.error_code != 0 || h.rosctr != rosctr_ack_data) return daveErrSetupRefused;
  if (h.param_len < 8) return daveErrMalformed;
  const uint8_t* p = pdu + h.size;
  if (p[0] != fn_setup) return daveErrMalformed;
  // Handed on as received; for a size below min_usable_pdu plan_jobs returns no jobs.
  granted = get16(p + 6);
  return 0;
}

namespace {

int job_error(const Header& h) {
  if (h.error_class != 0 || h.error_code != 0) return daveJobError(h.error_class, h.error_code);
  return 0;
}

}  // namespace

// Walks the items one after the other. An item's own error goes into its result and the walk
// continues; a return other than 0 can leave results partly filled, so use them only after 0.
int parse_read_answer(const uint8_t* pdu, const Header& h, const Job& job, std::vector<SegmentResult>& results) {
  if (int e = job_error(h)) return e;
  if (h.rosctr != rosctr_ack_data || h.param_len < 2) return daveErrMalformed;
  const uint8_t* p = pdu + h.size;
  if (p[0] != fn_read) return daveErrUnexpected;
  if (p[1] != job.size()) return daveErrItemCount;
  const uint8_t* d = p + h.param_len;
  const size_t n = h.data_len;
  size_t at = 0;
  results.assign(job.size(), SegmentResult{});
  for (size_t i = 0; i < job.size(); ++i) {
    // `at` does not pass n, so this unsigned difference cannot wrap.
    if (n - at < 4) return daveErrMalformed;
    const uint8_t rc = d[at];
    const uint8_t dts = d[at + 1];
    const uint16_t len = get16(d + at + 2);
    at += 4;
    if (rc != 0xFF) {  // a failed item is its 4-byte head alone
      results[i].error = daveItemError(rc);
      continue;
    }
    // These three types give the length in bits, rounded up to bytes: 24 bits are 3 bytes, 1 bit
    // is 1 byte. For other types it counts bytes.
    const size_t bytes = (dts == 0x03 || dts == 0x04 || dts == 0x05) ? (len + 7u) / 8u : len;
    if (n - at < bytes) return daveErrMalformed;
    // A wrong length spoils this segment alone; the walk moves on by the length the answer states.
    if (bytes != job[i].wire) {
      results[i].error = daveErrItemLength;
    } else {
      results[i].data = d + at;
    }
    at += bytes;
    if (bytes % 2 != 0 && i + 1 < job.size()) {
      if (n - at < 1) return daveErrMalformed;
      ++at;
    }
  }
  if (at != n) return daveErrMalformed;
  return 0;
}

int parse_write_answer(const uint8_t* pdu, const Header& h, const Job& job, std::vector<SegmentResult>& results) {
  if (int e = job_error(h)) return e;
  if (h.rosctr != rosctr_ack_data || h.param_len < 2) return daveErrMalformed;
  const uint8_t* p = pdu + h.size;
  if (p[0] != fn_write) return daveErrUnexpected;
  if (p[1] != job.size()) return daveErrItemCount;
  // One result byte per segment, with neither heads nor fill bytes.
  if (h.data_len != job.size()) return daveErrMalformed;
  const uint8_t* d = p + h.param_len;
  results.assign(job.size(), SegmentResult{});
  for (size_t i = 0; i < job.size(); ++i)
    if (d[i] != 0xFF) results[i].error = daveItemError(d[i]);
  return 0;
}

int parse_order_code(const uint8_t* pdu, const Header& h, char text[21]) {
  if (int e = job_error(h)) return e;
  if (h.rosctr != rosctr_userdata || h.param_len < 12) return daveErrMalformed;
  const uint8_t* p = pdu + h.size;
  // A second error field in the parameters, hence the minimum of 12 bytes above.
  const uint16_t err = get16(p + 10);
  if (err != 0) return daveJobError(err >> 8, err & 0xFF);
  const uint8_t* d = p + h.param_len;
  const size_t n = h.data_len;
  if (n < 4) return daveErrMalformed;
  if (d[0] != 0xFF) return daveItemError(d[0]);
  const size_t rest = get16(d + 2);
  // rest counts from d + 4, so 8 is just enough for the fields up to d + 11; the records start at
  // d + 12.
  if (rest + 4 > n || rest < 8) return daveErrMalformed;
  const size_t rec_len = get16(d + 8);
  const size_t rec_count = get16(d + 10);
  if (rec_len < 22) return daveErrMalformed;  // index and 20 characters at least
  const uint8_t* recs = d + 12;
  // Whole records present, whatever count the answer claims: rest 36 with records of 28 bytes
  // gives 28 / 28 = 1. rec_len is at least 22 here, so the division is defined.
  const size_t avail = (rest + 4 - 12) / rec_len;
  const size_t count = std::min(rec_count, avail);
  if (count == 0) return daveErrMalformed;
  // The first record serves when none has index 1.
  const uint8_t* chosen = recs;
  for (size_t i = 0; i < count; ++i) {
    if (get16(recs + i * rec_len) == 0x0001) {
      chosen = recs + i * rec_len;
      break;
    }
  }
  // Stops at a zero or after 20 characters, so the terminator fits text[21].
  size_t len = 0;
  while (len < 20 && chosen[2 + len] != 0) ++len;
  while (len > 0 && chosen[2 + len - 1] == ' ') --len;
  std::memcpy(text, chosen + 2, len);
  text[len] = '\0';
  return 0;
}

}  // namespace nodave
