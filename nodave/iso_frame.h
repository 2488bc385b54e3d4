// TPKT (RFC 1006) and COTP class 0 (ISO 8073): the framing of ISO over TCP. Pure byte work.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nodave {

inline constexpr uint8_t cotp_cr = 0xE0;
inline constexpr uint8_t cotp_cc = 0xD0;
inline constexpr uint8_t cotp_dt = 0xF0;
inline constexpr uint8_t cotp_dr = 0x80;
inline constexpr uint8_t cotp_dc = 0xC0;

inline constexpr size_t tpkt_max = 65535;
inline constexpr uint8_t connection_type_pg = 0x01;

// The connection request: calling TSAP 01 00, called TSAP (type, rack*32+slot), TPDU size
// 2^tpdu_code bytes.
std::vector<uint8_t> encode_cr(uint16_t src_ref, uint8_t conn_type, int rack, int slot, uint8_t tpdu_code);

// Frames of n user bytes sent as DTs no larger than tpdu_size each (EOT on the last).
void append_dt_frames(std::vector<uint8_t>& out, const uint8_t* data, size_t n, size_t tpdu_size);

enum class FrameStatus { need_more, complete, malformed };

// Looks at the start of a received byte stream: complete with `len` the whole TPKT packet,
// need_more, or malformed (wrong version, a length below 7).
FrameStatus take_tpkt(const uint8_t* buf, size_t n, size_t& len);

struct Tpdu {
  uint8_t code = 0;               // high nibble of the TPDU code byte
  uint16_t dst_ref = 0;           // CC, DR
  uint16_t src_ref = 0;           // CC, DR
  uint8_t reason = 0;             // DR
  size_t tpdu_size = 128;         // CC: the granted size (128 when absent)
  bool eot = false;               // DT
  const uint8_t* data = nullptr;  // DT user data
  size_t data_len = 0;
};

// Parses the COTP part of one whole TPKT packet: true when its fields add up.
bool parse_tpdu(const uint8_t* frame, size_t len, Tpdu& t);

}  // namespace nodave
