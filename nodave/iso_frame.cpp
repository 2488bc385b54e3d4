/*
 * Builds and takes apart packets in plain byte buffers, keeping no state between calls. A sender
 * uses encode_cr for the connection request and append_dt_frames for each later PDU. A receiver
 * first asks take_tpkt whether a whole packet has arrived, then hands exactly that length to
 * parse_tpdu. The data pointer that parse_tpdu sets refers to the caller's buffer, so it must be
 * used before that buffer changes.
 */
#include "nodave/iso_frame.h"

#include <algorithm>

namespace nodave {

std::vector<uint8_t> encode_cr(uint16_t src_ref, uint8_t conn_type, int rack, int slot, uint8_t tpdu_code) {
  // Rack 1, slot 3 gives 0x23. Values out of range are masked, not refused: rack 8 becomes 0.
  const uint8_t rs = static_cast<uint8_t>((rack & 0x07) << 5 | (slot & 0x1F));
  return {0x03,
          0x00,
          0x00,
          0x16,
          0x11,
          cotp_cr,
          0x00,
          0x00,
          static_cast<uint8_t>(src_ref >> 8),
          static_cast<uint8_t>(src_ref),
          0x00,
          0xC0,
          0x01,
          tpdu_code,
          0xC1,
          0x02,
          0x01,
          0x00,
          0xC2,
          0x02,
          conn_type,
          rs};
}

void append_dt_frames(std::vector<uint8_t>& out, const uint8_t* data, size_t n, size_t tpdu_size) {
  // The 3 bytes are the DT header, so a size of 1024 carries 1021 user bytes per frame. The floor
  // of 16 keeps the subtraction from wrapping.
  const size_t per = std::max<size_t>(tpdu_size, 16) - 3;
  size_t at = 0;
  // The body runs once even for n == 0, which gives a single empty frame with EOT set.
  do {
    const size_t part = std::min(per, n - at);
    const size_t len = 7 + part;
    const bool last = at + part == n;
    out.insert(out.end(), {0x03, 0x00, static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len), 0x02, cotp_dt,
                           static_cast<uint8_t>(last ? 0x80 : 0x00)});
    out.insert(out.end(), data + at, data + at + part);
    at += part;
  } while (at < n);
}

FrameStatus take_tpkt(const uint8_t* buf, size_t n, size_t& len) {
  len = 0;
  // One byte is enough to refuse a wrong version, without waiting for a full header.
  if (n >= 1 && buf[0] != 0x03) return FrameStatus::malformed;
  if (n < 4) return FrameStatus::need_more;
  const size_t l = static_cast<size_t>(buf[2]) << 8 | buf[3];
  if (l < 7) return FrameStatus::malformed;
  if (n < l) return FrameStatus::need_more;
  len = l;
  return FrameStatus::complete;
}

bool parse_tpdu(const uint8_t* frame, size_t len, Tpdu& t) {
  if (len < 7) return false;
  const uint8_t* p = frame + 4;
  const size_t m = len - 4;
  const size_t li = p[0];
  // The length byte does not count itself, so the header takes li + 1 bytes.
  if (li < 1 || li + 1 > m) return false;
  t = Tpdu{};
  t.code = p[1] & 0xF0;
  switch (t.code) {
    case cotp_dt:
      if (li < 2) return false;
      t.eot = (p[2] & 0x80) != 0;
      t.data = p + li + 1;
      t.data_len = m - li - 1;
      return true;
    case cotp_cc:
    case cotp_cr: {
      if (li < 6) return false;
      t.dst_ref = static_cast<uint16_t>(p[2] << 8 | p[3]);
      t.src_ref = static_cast<uint16_t>(p[4] << 8 | p[5]);
      size_t at = 7;
      const size_t end = li + 1;
      while (at < end) {
        // Comparing against what is left keeps a cut-off parameter from being read past the
        // header.
        if (end - at < 2) return false;
        const uint8_t code = p[at];
        const size_t plen = p[at + 1];
        if (end - at - 2 < plen) return false;
        if (code == 0xC0) {
          // The size is an exponent: 7 gives 128 bytes, 13 gives 8192.
          if (plen != 1 || p[at + 2] < 7 || p[at + 2] > 13) return false;
          t.tpdu_size = size_t{1} << p[at + 2];
        }
        at += 2 + plen;
      }
      return true;
    }
    case cotp_dr:
      if (li < 6) return false;
      t.dst_ref = static_cast<uint16_t>(p[2] << 8 | p[3]);
      t.src_ref = static_cast<uint16_t>(p[4] << 8 | p[5]);
      t.reason = p[6];
      return true;
    case cotp_dc:
      return li >= 5;
    default:
      return true;  // well framed, of a kind the caller does not expect
  }
}

}  // namespace nodave
