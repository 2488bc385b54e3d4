// ISO over TCP: TPKT packets carrying COTP class 0 TPDUs carrying S7 PDUs.
#include <algorithm>
#include <cstring>

#include "nodave/iso_frame.h"
#include "nodave/nodave.h"
#include "nodave/transport.h"

namespace nodave {
namespace {

constexpr uint16_t own_ref = 0x0001;
constexpr uint8_t asked_tpdu_code = 0x0A;  // 1024 bytes: a 960-byte PDU fits one DT
constexpr size_t reassembly_cap = 65536;

class IsoTcpTransport final : public Transport {
 public:
  explicit IsoTcpTransport(std::unique_ptr<Stream> stream) : stream_(std::move(stream)) {}

  int init_adapter() override { return stream_ ? 0 : daveErrNotOpen; }

  int list_partners(char*) override { return 0; }

  int open_link(int, int rack, int slot, Deadline deadline) override {
    if (!stream_) return daveErrNotOpen;
    if (state_ != State::fresh) {
      // The stream has carried a link: a new TCP connection for the new one, and nothing of
      // the old one's bytes.
      state_ = State::ended;
      if (int e = stream_->reconnect(deadline)) return e;
      rx_.clear();
      rx_pos_ = 0;
      pdu_.clear();
      tpdu_size_ = 128;
    }
    state_ = State::opening;
    const std::vector<uint8_t> cr = encode_cr(own_ref, connection_type_pg, rack, slot, asked_tpdu_code);
    // A PLC that does not accept the connection may answer with a reset or a close.
    if (int e = stream_->send_all(cr.data(), cr.size(), deadline))
      return fail(e == daveErrReset || e == daveErrClosed ? daveErrIsoRefused : e);
    size_t len = 0;
    int e = next_frame(deadline, len);
    if (e == daveErrClosed || e == daveErrReset) return fail(daveErrIsoRefused);
    if (e == daveErrMalformed) return fail(daveErrIsoBadConfirm);
    if (e) return fail(e);
    Tpdu t;
    const bool ok = parse_tpdu(rx_.data() + rx_pos_, len, t);
    rx_pos_ += len;
    if (ok && t.code == cotp_dr) return fail(daveErrIsoRefused);
    if (!ok || t.code != cotp_cc || t.dst_ref != own_ref) return fail(daveErrIsoBadConfirm);
    tpdu_size_ = std::min<size_t>(t.tpdu_size, size_t{1} << asked_tpdu_code);
    state_ = State::open;
    return 0;
  }

  bool link_open() const override { return state_ == State::open; }

  int send_pdu(const uint8_t* pdu, size_t n, Deadline deadline) override {
    if (!stream_) return daveErrNotOpen;
    if (state_ != State::open) return daveErrNotConnected;
    tx_.clear();
    append_dt_frames(tx_, pdu, n, tpdu_size_);
    // A send that timed out may have left part of a packet on the wire: the peer's framing
    // is lost, so the link ends whatever the code.
    if (int e = stream_->send_all(tx_.data(), tx_.size(), deadline)) {
      close_link();
      return e;
    }
    return 0;
  }

  int recv_pdu(std::vector<uint8_t>& out, size_t max, Deadline deadline) override {
    if (!stream_) return daveErrNotOpen;
    if (state_ != State::open) return daveErrNotConnected;
    for (;;) {
      size_t len = 0;
      if (int e = next_frame(deadline, len)) return e == daveErrTimeout ? e : fail(e);
      Tpdu t;
      const bool ok = parse_tpdu(rx_.data() + rx_pos_, len, t);
      if (!ok) return fail(daveErrMalformed);
      if (t.code == cotp_dr || t.code == cotp_dc) return fail(daveErrIsoDisconnect);
      if (t.code != cotp_dt) {
        rx_pos_ += len;
        return daveErrUnexpected;
      }
      if (pdu_.size() + t.data_len > reassembly_cap) return fail(daveErrMalformed);
      pdu_.insert(pdu_.end(), t.data, t.data + t.data_len);
      rx_pos_ += len;
      if (t.eot) {
        const bool too_big = pdu_.size() > max;
        out.swap(pdu_);
        pdu_.clear();
        return too_big ? daveErrOversized : 0;
      }
    }
  }

  void close_link() override {
    if (stream_ && state_ != State::ended) stream_->shutdown();
    state_ = State::ended;
  }

 private:
  // The length of the next whole TPKT packet at rx_pos_, reading as needed. A partial
  // packet stays buffered across calls, so that a late answer keeps the stream in step.
  int next_frame(Deadline deadline, size_t& len) {
    for (;;) {
      switch (take_tpkt(rx_.data() + rx_pos_, rx_.size() - rx_pos_, len)) {
        case FrameStatus::complete:
          return 0;
        case FrameStatus::malformed:
          return daveErrMalformed;
        case FrameStatus::need_more:
          break;
      }
      if (rx_pos_ > 0) {
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(rx_pos_));
        rx_pos_ = 0;
      }
      // A peer that keeps sending (a trickle, or answers that are not ours) must not
      // stretch the wait past the deadline: each receive returns as soon as bytes come.
      if (deadline_now() >= deadline) return daveErrTimeout;
      uint8_t buf[4096];
      size_t got = 0;
      if (int e = stream_->recv_some(buf, sizeof buf, deadline, got)) return e;
      rx_.insert(rx_.end(), buf, buf + got);
    }
  }

  // A failure that leaves the stream out of step or gone: the link is of no further use.
  int fail(int code) {
    if (code != daveErrTimeout) close_link();
    return code;
  }

  std::unique_ptr<Stream> stream_;
  std::vector<uint8_t> rx_;
  size_t rx_pos_ = 0;
  std::vector<uint8_t> pdu_;
  std::vector<uint8_t> tx_;
  size_t tpdu_size_ = 128;
  // fresh: the stream's first connection, no link on it yet; opening: the ISO connection
  // request is under way; open: confirmed; ended: closed, or failed and of no further use.
  enum class State { fresh, opening, open, ended } state_ = State::fresh;
};

class SerialAdapterTransport final : public Transport {
 public:
  explicit SerialAdapterTransport(bool port_open) : port_open_(port_open) {}
  int init_adapter() override { return port_open_ ? daveErrAdapterUnavailable : daveErrPortNotOpen; }
  int list_partners(char*) override { return 0; }
  int open_link(int, int, int, Deadline) override { return daveErrAdapterUnavailable; }
  bool link_open() const override { return false; }
  int send_pdu(const uint8_t*, size_t, Deadline) override { return daveErrAdapterUnavailable; }
  int recv_pdu(std::vector<uint8_t>&, size_t, Deadline) override { return daveErrAdapterUnavailable; }
  void close_link() override {}

 private:
  bool port_open_;
};

class FailingTransport final : public Transport {
 public:
  explicit FailingTransport(int code) : code_(code) {}
  int init_adapter() override { return code_; }
  int list_partners(char*) override { return 0; }
  int open_link(int, int, int, Deadline) override { return code_; }
  bool link_open() const override { return false; }
  int send_pdu(const uint8_t*, size_t, Deadline) override { return code_; }
  int recv_pdu(std::vector<uint8_t>&, size_t, Deadline) override { return code_; }
  void close_link() override {}

 private:
  int code_;
};

}  // namespace

std::unique_ptr<Transport> make_iso_tcp_transport(std::unique_ptr<Stream> stream) {
  return std::make_unique<IsoTcpTransport>(std::move(stream));
}
std::unique_ptr<Transport> make_serial_adapter_transport(bool port_open) {
  return std::make_unique<SerialAdapterTransport>(port_open);
}
std::unique_ptr<Transport> make_failing_transport(int code) { return std::make_unique<FailingTransport>(code); }

}  // namespace nodave
