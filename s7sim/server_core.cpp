/*
 * Turns raw request bytes into answer bytes for the simulator and keeps the PLC memory those
 * answers read and change. Received bytes go through take_frame, then take_job_frame until a job
 * is whole, then answer_pdu, and the result through frame_pdu back into TCP data;
 * answer_connection_request comes before all of that and grants the TPDU size frame_pdu needs. A
 * Session belongs to one connection and must see a setup job before reads, writes or userdata are
 * served. PlcMemory is guarded by its mutex, which the read and write answers hold while they
 * resolve addresses and copy bytes.
 */
#include "s7sim/server_core.h"

#include <algorithm>
#include <cstring>

namespace s7sim {
namespace {

// Big-endian, as S7, TPKT and COTP fields are: bytes 0x01 0xE0 give 480. The caller must have
// checked that two bytes are there.
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void put16(std::vector<uint8_t>& out, size_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// An ack_data (or ack) header with the error; the lengths are patched by close_answer.
std::vector<uint8_t> open_answer(uint8_t rosctr, uint16_t ref, uint8_t err_class = 0, uint8_t err_code = 0) {
  std::vector<uint8_t> out{0x32, rosctr, 0x00, 0x00};
  put16(out, ref);
  put16(out, 0);
  put16(out, 0);
  out.push_back(err_class);
  out.push_back(err_code);
  return out;
}
// Call it last, once all parameter and data bytes are appended, because the data length is
// whatever remains after header and parameters. An ack_data header has 12 bytes, a userdata header
// 10 (no error fields). A read answer of 21 bytes with 2 parameter bytes gets data length 21 - 12
// - 2 = 7.
void close_answer(std::vector<uint8_t>& out, size_t header, size_t param_len) {
  const size_t data_len = out.size() - header - param_len;
  out[6] = static_cast<uint8_t>(param_len >> 8);
  out[7] = static_cast<uint8_t>(param_len);
  out[8] = static_cast<uint8_t>(data_len >> 8);
  out[9] = static_cast<uint8_t>(data_len);
}

// A refusal is a bare 12-byte header: both lengths are zero and the error fields carry the reason.
// The request's reference is echoed so that the client can match it to its job.
std::vector<uint8_t> refusal(uint8_t rosctr, uint16_t ref, uint8_t err_class, uint8_t err_code) {
  std::vector<uint8_t> out = open_answer(rosctr, ref, err_class, err_code);
  close_answer(out, 12, 0);
  return out;
}
std::vector<uint8_t> frame_error(uint16_t ref) { return refusal(0x02, ref, err_class_application, 0x04); }
std::vector<uint8_t> over_pdu(uint16_t ref) { return refusal(0x03, ref, err_class_supplies, 0x00); }

// One item address resolved against the memory.
struct Resolved {
  uint8_t rc = rc_success;
  uint8_t dts = 0;
  bool bits = false;      // length field unit of the answer
  uint8_t* at = nullptr;  // the item's bytes in memory
  size_t len = 0;         // bytes of the item
  int bit = -1;           // BIT items: the bit number
};

// Decodes one 12-byte item address and finds its bytes. A failure lands in rc instead of failing
// the job, so the other items are still answered. The pointer goes straight into the area's
// vector: the caller must hold memory.mutex() both here and for as long as it uses the result.
Resolved resolve(const uint8_t* spec, PlcMemory& memory) {
  Resolved r;
  if (spec[0] != 0x12 || spec[1] != 0x0A || spec[2] != 0x10) {
    r.rc = rc_invalid_address;
    return r;
  }
  const uint8_t ts = spec[3];
  const uint16_t count = get16(spec + 4);
  const uint16_t db = get16(spec + 6);
  const uint8_t area = spec[8];
  // The address is 24 bits wide. For timers and counters it is the element number; for the other
  // areas it is a bit address, byte * 8 + bit.
  const uint32_t addr = static_cast<uint32_t>(spec[9]) << 16 | static_cast<uint32_t>(spec[10]) << 8 | spec[11];
  size_t offset = 0;
  switch (area) {
    case static_cast<uint8_t>(Area::timers):
    case static_cast<uint8_t>(Area::counters):
      if (ts != area) {
        r.rc = rc_type_unsupported;
        return r;
      }
      // Timer 5 with count 2 covers bytes 10 to 13. Widening to size_t comes before the
      // multiplication.
      offset = static_cast<size_t>(addr) * element_bytes;
      r.len = static_cast<size_t>(count) * element_bytes;
      r.dts = 0x09;
      break;
    case static_cast<uint8_t>(Area::inputs):
    case static_cast<uint8_t>(Area::outputs):
    case static_cast<uint8_t>(Area::flags):
    case static_cast<uint8_t>(Area::db): {
      // Both tables are indexed by the transport size ts, 1 to 8; entry 0 is a filler that the
      // range check below keeps out of reach. A ts of 6 with count 3 gives 3 * 4 = 12 bytes. A bit
      // item (ts 1) must have count 1.
      static const uint8_t sizes[] = {0, 1, 1, 1, 2, 2, 4, 4, 4};
      static const uint8_t dts_of[] = {0, 0x03, 0x04, 0x09, 0x04, 0x05, 0x04, 0x05, 0x07};
      if (ts < 1 || ts > 8 || (ts == 1 && count != 1)) {
        r.rc = rc_type_unsupported;
        return r;
      }
      // Bit address 83 is byte 10, bit 3. Only a bit item may have a bit part; any other type must
      // start on a byte boundary.
      if (ts == 1) {
        r.bit = static_cast<int>(addr & 7);
      } else if ((addr & 7) != 0) {
        r.rc = rc_invalid_address;
        return r;
      }
      offset = addr >> 3;
      r.len = static_cast<size_t>(count) * sizes[ts];
      r.dts = dts_of[ts];
      break;
    }
    default:
      r.rc = rc_no_object;
      return r;
  }
  // These three data types state their length in bits in the answer, the others in bytes.
  r.bits = r.dts == 0x03 || r.dts == 0x04 || r.dts == 0x05;
  uint8_t rc = rc_success;
  r.at = memory.locate(area, db, offset, r.len, rc);
  if (r.at == nullptr) r.rc = rc;
  return r;
}

// Settles the PDU size that later requests and answers are measured against. With a configured
// maximum of 960, a client asking for 480 gets 480 and one asking for 100 gets min_pdu, 240. A
// later setup job on the same connection comes through here too and replaces the size.
std::vector<uint8_t> answer_setup(const uint8_t* param, uint16_t ref, Session& session, const Config& config) {
  const int asked = get16(param + 6);
  session.pdu = std::max(min_pdu, std::min(asked, config.pdu));
  session.setup_done = true;
  std::vector<uint8_t> out = open_answer(0x03, ref);
  out.insert(out.end(), {0xF0, 0x00});
  // Both job counts are granted as at most 1, so a client that asks for 8 is told 1; a 0 stays 0.
  put16(out, std::min<int>(get16(param + 2), 1));
  put16(out, std::min<int>(get16(param + 4), 1));
  put16(out, static_cast<size_t>(session.pdu));
  close_answer(out, 12, 8);
  return out;
}

// Works in two passes under one lock: the first resolves the items and adds up the answer's size,
// the second copies the bytes. The size is thus known before anything is built, and the memory
// cannot change between the passes.
std::vector<uint8_t> answer_read(const uint8_t* param, size_t param_len, uint16_t ref, const Session& session,
                                 PlcMemory& memory, const Config& config) {
  const size_t n = param[1];
  if (param_len != 2 + 12 * n) return frame_error(ref);
  if (n > static_cast<size_t>(config.max_items)) return over_pdu(ref);
  std::lock_guard lock(memory.mutex());
  std::vector<Resolved> items;
  // 12 header bytes plus 2 parameter bytes. An item adds a 4-byte head and its data, with a fill
  // byte after odd data unless it is the last item: a 1-byte item followed by a 2-byte one gives
  // 14 + 4 + 1 + 1 + 4 + 2 = 26. The second pass must append by the same rule.
  size_t size = 14;
  for (size_t i = 0; i < n; ++i) {
    items.push_back(resolve(param + 2 + 12 * i, memory));
    const Resolved& r = items.back();
    if (r.rc == rc_success)
      size += 4 + r.len + ((r.len % 2 != 0 && i + 1 < n) ? 1 : 0);
    else
      size += 4;
  }
  if (size > static_cast<size_t>(session.pdu)) return over_pdu(ref);
  std::vector<uint8_t> out = open_answer(0x03, ref);
  out.push_back(0x04);
  out.push_back(static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; ++i) {
    const Resolved& r = items[i];
    if (r.rc != rc_success) {
      // A failed item is just its code and three zero bytes. Its len may already be set by
      // resolve, so it must skip the padding step below.
      out.insert(out.end(), {r.rc, 0x00, 0x00, 0x00});
      continue;
    }
    out.push_back(rc_success);
    out.push_back(r.dts);
    // A bit travels as a whole byte, 0 or 1, with length 1. Other items give r.len * 8 where the
    // unit is bits, so 4 bytes are announced as 32.
    if (r.bit >= 0) {
      put16(out, 1);
      out.push_back(static_cast<uint8_t>((r.at[0] >> r.bit) & 1));
    } else {
      put16(out, r.bits ? r.len * 8 : r.len);
      out.insert(out.end(), r.at, r.at + r.len);
    }
    if (r.len % 2 != 0 && i + 1 < n) out.push_back(0x00);
  }
  close_answer(out, 12, 2);
  return out;
}

// Walks the item addresses and the data blocks side by side. The position at moves past a block
// before its address is resolved, so an item with a bad address gets its own code and the next
// item still finds its data.
std::vector<uint8_t> answer_write(const uint8_t* param, size_t param_len, const uint8_t* data, size_t data_len,
                                  uint16_t ref, PlcMemory& memory, const Config& config) {
  const size_t n = param[1];
  if (param_len != 2 + 12 * n) return frame_error(ref);
  if (n > static_cast<size_t>(config.max_items)) return over_pdu(ref);
  std::lock_guard lock(memory.mutex());
  std::vector<uint8_t> codes;
  size_t at = 0;
  for (size_t i = 0; i < n; ++i) {
    // Since at never passes data_len, the subtraction cannot wrap below zero; the length checks
    // further down rely on the same rule.
    if (data_len - at < 4) return frame_error(ref);
    const uint8_t dts = data[at + 1];
    const size_t len = get16(data + at + 2);
    // Lengths in bits are rounded up to whole bytes: 1 bit takes 1 byte, 16 bits take 2.
    const size_t bytes = (dts == 0x03 || dts == 0x04 || dts == 0x05) ? (len + 7) / 8 : len;
    at += 4;
    if (data_len - at < bytes) return frame_error(ref);
    const uint8_t* src = data + at;
    at += bytes;
    if (bytes % 2 != 0 && i + 1 < n) {
      if (data_len - at < 1) return frame_error(ref);
      ++at;
    }
    Resolved r = resolve(param + 2 + 12 * i, memory);
    if (r.rc == rc_success) {
      // A bit item accepts just one bit sent as type 0x03. The other items accept any type except
      // 0x00 and 0x03, as long as the byte count equals the addressed length.
      const bool unit_ok = r.bit >= 0 ? (dts == 0x03 && len == 1) : (dts != 0x00 && dts != 0x03);
      if (!unit_ok || bytes != r.len) r.rc = rc_length_mismatch;
    }
    if (r.rc == rc_success) {
      if (r.bit >= 0) {
        // Clears the target bit and puts in the lowest bit of the source, leaving the other seven
        // as they were. Writing 0 to bit 3 of 0xFF gives 0xF7.
        r.at[0] = static_cast<uint8_t>((r.at[0] & ~(1 << r.bit)) | ((src[0] & 1) << r.bit));
      } else {
        std::memcpy(r.at, src, bytes);
      }
    }
    codes.push_back(r.rc);
  }
  if (at != data_len) return frame_error(ref);
  std::vector<uint8_t> out = open_answer(0x03, ref);
  out.push_back(0x05);
  out.push_back(static_cast<uint8_t>(n));
  out.insert(out.end(), codes.begin(), codes.end());
  close_answer(out, 12, 2);
  return out;
}

// Serves one userdata request, the SZL read, and of its lists just 0x0011; another id gets an
// answer whose parameters carry an error and whose data is an empty item. The sequence number is
// echoed from the request. The index asked for is not looked at: all three records are sent.
std::vector<uint8_t> answer_userdata(const uint8_t* param, size_t param_len, const uint8_t* data, size_t data_len,
                                     uint16_t ref, const Config& config) {
  const bool szl_read = param_len >= 8 && param[0] == 0x00 && param[1] == 0x01 && param[2] == 0x12 &&
                        param[4] == 0x11 && param[5] == 0x44 && param[6] == 0x01;
  if (!szl_read || data_len < 8 || data[0] != 0xFF) return frame_error(ref);
  const uint16_t id = get16(data + 4);
  const uint8_t seq = param[7];
  std::vector<uint8_t> out{0x32, 0x07, 0x00, 0x00};
  put16(out, ref);
  put16(out, 0);
  put16(out, 0);
  out.insert(out.end(), {0x00, 0x01, 0x12, 0x08, 0x12, 0x84, 0x01, seq, 0x00, 0x00});
  if (id != 0x0011) {
    out.insert(out.end(), {0xD4, 0x02});
    out.insert(out.end(), {0x0A, 0x00, 0x00, 0x00});
    close_answer(out, 10, 12);
    return out;
  }
  out.insert(out.end(), {0x00, 0x00});
  char text[20];
  // The order code field has a fixed width of 20: a shorter code is filled up with blanks, a
  // longer one is cut. There is no terminating zero.
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, config.order_code.data(), std::min<size_t>(20, config.order_code.size()));
  const uint16_t indexes[] = {0x0001, 0x0006, 0x0007};
  out.insert(out.end(), {0xFF, 0x09});
  // 8 bytes of list head plus three records of 28 bytes (2 index, 20 text, 6 fixed) make 92. A
  // change to the record layout must also change both 28s.
  put16(out, 8 + 28 * std::size(indexes));
  out.insert(out.end(), {0x00, 0x11, 0x00, 0x00, 0x00, 28});
  put16(out, std::size(indexes));
  for (uint16_t index : indexes) {
    put16(out, index);
    for (char c : text) out.push_back(index == 0x0007 ? ' ' : static_cast<uint8_t>(c));
    out.insert(out.end(), {0x00, 0xC0, 0x00, 0x04, 0x00, 0x01});
  }
  close_answer(out, 10, 12);
  return out;
}

}  // namespace

// A negative number of timers or counters becomes an empty area instead of a huge size. Data
// blocks start out filled with zeros.
PlcMemory::PlcMemory(const Config& config)
    : inputs_(config.inputs),
      outputs_(config.outputs),
      flags_(config.flags),
      timers_(static_cast<size_t>(std::max(config.timers, 0)) * element_bytes),
      counters_(static_cast<size_t>(std::max(config.counters, 0)) * element_bytes) {
  for (const auto& [number, size] : config.dbs) dbs_[number].assign(size, 0);
}

// Takes no lock, so callers hold the mutex. The db number matters only for the data block area. A
// missing block is not created: the lookup uses find, since operator[] on the map would add it.
std::vector<uint8_t>* PlcMemory::find(uint8_t area, uint16_t db) {
  switch (area) {
    case static_cast<uint8_t>(Area::inputs):
      return &inputs_;
    case static_cast<uint8_t>(Area::outputs):
      return &outputs_;
    case static_cast<uint8_t>(Area::flags):
      return &flags_;
    case static_cast<uint8_t>(Area::timers):
      return &timers_;
    case static_cast<uint8_t>(Area::counters):
      return &counters_;
    case static_cast<uint8_t>(Area::db): {
      auto it = dbs_.find(db);
      return it == dbs_.end() ? nullptr : &it->second;
    }
    default:
      return nullptr;
  }
}

// The cast holds only as long as the other overload changes nothing; the result goes out as const
// again.
const std::vector<uint8_t>* PlcMemory::find(uint8_t area, uint16_t db) const {
  return const_cast<PlcMemory*>(this)->find(area, db);
}

uint8_t* PlcMemory::locate(uint8_t area, uint16_t db, size_t offset, size_t n, uint8_t& rc) {
  std::vector<uint8_t>* v = find(area, db);
  if (v == nullptr) {
    rc = rc_no_object;
    return nullptr;
  }
  // Testing offset first keeps the subtraction from wrapping, and no sum can overflow. In an area
  // of 10 bytes, offset 8 with n 2 fits and n 3 does not; offset 10 with n 0 is accepted.
  if (offset > v->size() || n > v->size() - offset) {
    rc = rc_invalid_address;
    return nullptr;
  }
  rc = rc_success;
  return v->data() + offset;
}

// Takes the mutex itself, so it must not be called with mutex() held: std::mutex is not recursive.
// The db range is checked before the cast to 16 bits, else 65536 would end up as block 0.
bool PlcMemory::write(Area area, int db, size_t offset, const void* data, size_t n) {
  if (db < 0 || db > 0xFFFF) return false;
  std::lock_guard lock(mutex_);
  uint8_t rc = 0;
  uint8_t* at = locate(static_cast<uint8_t>(area), static_cast<uint16_t>(db), offset, n, rc);
  if (at == nullptr) return false;
  if (n > 0) std::memcpy(at, data, n);
  return true;
}

bool PlcMemory::read(Area area, int db, size_t offset, void* data, size_t n) const {
  if (db < 0 || db > 0xFFFF) return false;
  std::lock_guard lock(mutex_);
  const std::vector<uint8_t>* v = find(static_cast<uint8_t>(area), static_cast<uint16_t>(db));
  if (v == nullptr || offset > v->size() || n > v->size() - offset) return false;
  if (n > 0) std::memcpy(data, v->data() + offset, n);
  return true;
}

// Checks go from the frame inwards: the header, the lengths, the setup state, the PDU size, then
// the function. An empty result means that nothing is to be sent.
std::vector<uint8_t> answer_pdu(const uint8_t* request, size_t n, Session& session, PlcMemory& memory,
                                const Config& config) {
  if (n < 10 || request[0] != 0x32) return {};  // not S7: nothing to answer to
  const uint16_t ref = get16(request + 4);
  const uint8_t rosctr = request[1];
  const size_t param_len = get16(request + 6);
  const size_t data_len = get16(request + 8);
  // The lengths must add up to exactly n, so the handlers can trust param_len and data_len as
  // bounds. At least 2 parameter bytes are required because read and write take the item count
  // from param[1].
  if ((rosctr != 0x01 && rosctr != 0x07) || 10 + param_len + data_len != n || param_len < 2) return frame_error(ref);
  const uint8_t* param = request + 10;
  const uint8_t* data = param + param_len;
  // This stands before the size check because session.pdu is still 0 until setup is done, and any
  // request would be over it.
  if (!session.setup_done) {
    if (rosctr != 0x01 || param[0] != 0xF0 || param_len < 8) return frame_error(ref);
    return answer_setup(param, ref, session, config);
  }
  if (n > static_cast<size_t>(session.pdu)) return over_pdu(ref);
  if (rosctr == 0x07) return answer_userdata(param, param_len, data, data_len, ref, config);
  switch (param[0]) {
    case 0xF0:
      if (param_len < 8) return frame_error(ref);
      return answer_setup(param, ref, session, config);
    case 0x04:
      if (data_len != 0) return frame_error(ref);
      return answer_read(param, param_len, ref, session, memory, config);
    case 0x05: {
      std::vector<uint8_t> out = answer_write(param, param_len, data, data_len, ref, memory, config);
      if (out.size() > static_cast<size_t>(session.pdu)) return over_pdu(ref);
      return out;
    }
    default:
      return frame_error(ref);
  }
}

std::vector<uint8_t> answer_connection_request(const uint8_t* frame, size_t len, const Config& config, bool refuse,
                                               bool& accepted, size_t& tpdu_size) {
  accepted = false;
  tpdu_size = 128;
  uint16_t their_ref = 0;
  // their_ref is captured by reference: a DR for a frame that fails the first check carries 0,
  // later ones carry the client's reference.
  auto dr = [&](uint8_t reason) {
    return std::vector<uint8_t>{
        0x03, 0x00, 0x00,  0x0B, 0x06, 0x80, static_cast<uint8_t>(their_ref >> 8), static_cast<uint8_t>(their_ref),
        0x00, 0x01, reason};
  };
  // 11 bytes are the 4 of TPKT plus the 7 fixed ones of a CR. The length indicator at frame[4]
  // does not count itself, hence + 5 for the whole frame and a minimum of 6.
  if (len < 11 || frame[4] + 5u > len || frame[4] < 6 || (frame[5] & 0xF0) != 0xE0) return dr(0x85);
  const uint8_t* p = frame + 4;
  their_ref = get16(p + 4);
  const size_t end = static_cast<size_t>(p[0]) + 1;
  std::vector<uint8_t> params;
  int called = -1;
  for (size_t at = 7; at < end;) {
    if (end - at < 2 || end - at - 2 < p[at + 1]) return dr(0x8A);
    const uint8_t code = p[at];
    const uint8_t plen = p[at + 1];
    if (code == 0xC0 && plen == 1) {
      // The parameter is a power of two: 9 asks for 512. The exponent is held between 7 and 13
      // before the shift and the result is capped at 1024, so 13 also gives 1024. Without the
      // parameter the size stays 128.
      tpdu_size = std::min<size_t>(size_t{1} << std::clamp<int>(p[at + 2], 7, 13), 1024);
    } else {
      // Parameters other than the TPDU size are echoed in the confirm. The second byte of the
      // called TSAP holds rack and slot.
      if (code == 0xC2 && plen == 2) called = p[at + 3];
      params.insert(params.end(), p + at, p + at + 2 + plen);
    }
    at += 2 + plen;
  }
  if (refuse) return dr(0x88);
  // Rack 1, slot 2 is expected as 34. A negative rack or slot turns the check off; with the check
  // on, a request without a called TSAP leaves called at -1 and is turned down.
  if (config.rack >= 0 && config.slot >= 0 && called != (config.rack * 32 + config.slot)) return dr(0x82);
  std::vector<uint8_t> cc{
      0x03, 0x00, 0x00, 0x00, 0x00, 0xD0, static_cast<uint8_t>(their_ref >> 8), static_cast<uint8_t>(their_ref),
      0x00, 0x01, 0x00};
  // Finds the exponent again for the size that was granted, which may be below the one requested:
  // 1024 gives 10.
  int code = 7;
  while ((size_t{1} << code) < tpdu_size) ++code;
  cc.insert(cc.end(), {0xC0, 0x01, static_cast<uint8_t>(code)});
  cc.insert(cc.end(), params.begin(), params.end());
  // Lengths are filled in once the parameters are appended. With 8 echoed bytes the frame has 22
  // bytes, and its length indicator is 17.
  cc[4] = static_cast<uint8_t>(cc.size() - 5);
  cc[2] = static_cast<uint8_t>(cc.size() >> 8);
  cc[3] = static_cast<uint8_t>(cc.size());
  accepted = true;
  return cc;
}

// Takes one packet per call and leaves any bytes behind it in rx, so the caller repeats until it
// gets 0. With 0 or -1 neither rx nor frame is changed. The TPKT length includes its own 4 header
// bytes.
int take_frame(std::vector<uint8_t>& rx, std::vector<uint8_t>& frame) {
  if (rx.empty()) return 0;
  if (rx[0] != 0x03) return -1;
  if (rx.size() < 4) return 0;
  const size_t len = static_cast<size_t>(rx[2]) << 8 | rx[3];
  if (len < 7) return -1;
  if (rx.size() < len) return 0;
  frame.assign(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(len));
  rx.erase(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(len));
  return 1;
}

// Appends to pdu and never clears it: the caller empties it after a complete job, else the next
// job would be glued on.
JobFrame take_job_frame(const std::vector<uint8_t>& frame, std::vector<uint8_t>& pdu) {
  // COTP: LI, then the TPDU code; only DTs carry jobs.
  if (frame.size() < 7 || frame[4] < 2 || frame[4] + 5u > frame.size()) return JobFrame::leave;
  const uint8_t code = frame[5] & 0xF0;
  if (code == 0x80 || code == 0xC0) return JobFrame::leave;  // DR or DC: the client leaves
  if (code != 0xF0) return JobFrame::ignored;
  // User data starts after the COTP header; for the usual indicator of 2 that is byte 7. The top
  // bit of frame[6] marks the last DT of a job.
  const size_t payload = 5u + frame[4];
  pdu.insert(pdu.end(), frame.begin() + static_cast<std::ptrdiff_t>(payload), frame.end());
  if (pdu.size() > max_request) return JobFrame::leave;
  return (frame[6] & 0x80) != 0 ? JobFrame::complete : JobFrame::incomplete;
}

std::vector<uint8_t> frame_pdu(const std::vector<uint8_t>& pdu, size_t tpdu_size) {
  std::vector<uint8_t> out;
  // The TPDU size covers the 3 COTP header bytes but not the 4 of TPKT. At 128 each frame carries
  // up to 125 bytes, so a PDU of 240 is split into 125 and 115. The floor of 16 keeps the share
  // positive.
  const size_t per = std::max<size_t>(tpdu_size, 16) - 3;
  size_t at = 0;
  // The body runs at least once, so an empty PDU still gives one frame, marked as the last.
  do {
    const size_t part = std::min(per, pdu.size() - at);
    const size_t len = 7 + part;
    const bool last = at + part == pdu.size();
    out.insert(out.end(), {0x03, 0x00, static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len), 0x02, 0xF0,
                           static_cast<uint8_t>(last ? 0x80 : 0x00)});
    out.insert(out.end(), pdu.begin() + static_cast<std::ptrdiff_t>(at),
               pdu.begin() + static_cast<std::ptrdiff_t>(at + part));
    at += part;
  } while (at < pdu.size());
  return out;
}

}  // namespace s7sim
