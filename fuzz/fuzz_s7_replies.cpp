// What a PLC sends to the layer: the input is the whole byte stream from the peer, handed
// out in pieces whose sizes the input's first byte sets. The client connects (ISO connection
// confirm, setup answer), then reads, writes and asks for the order number, twice, as the
// driver does; every answer goes through the framing, the matching and the parsers. Between
// requests the layer's clock passes the longest wait, so that a request after a lost
// connection makes it anew (confirm and setup answer again) from the bytes that follow.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "nodave/deadline_clock.h"

#include "nodave/nodave.h"
#include "nodave/s7_client.h"
#include "nodave/transport.h"

namespace {

class PeerBytes final : public nodave::Stream {
 public:
  PeerBytes(const std::uint8_t* data, std::size_t size, std::size_t piece) : data_(data), left_(size), piece_(piece) {}
  int send_all(const std::uint8_t*, std::size_t, nodave::Deadline) override { return closed_ ? daveErrReset : 0; }
  int recv_some(std::uint8_t* buf, std::size_t cap, nodave::Deadline, std::size_t& got) override {
    if (closed_ || left_ == 0) return daveErrClosed;
    got = std::min({cap, piece_, left_});
    std::copy(data_, data_ + got, buf);
    data_ += got;
    left_ -= got;
    return 0;
  }
  void shutdown() override { closed_ = true; }
  // The peer's bytes go on on the new connection.
  int reconnect(nodave::Deadline) override {
    closed_ = false;
    return 0;
  }

 private:
  const std::uint8_t* data_;
  std::size_t left_;
  std::size_t piece_;
  bool closed_ = false;
};

// Items of every kind the driver asks for: bytes, words and double words of the areas with
// byte addresses, timers and counters, and one item too large for a small PDU.
std::vector<nodave::ItemIo> items(std::vector<std::vector<std::uint8_t>>& buffers) {
  const struct {
    int area, db, start, bytes;
  } asked[] = {{daveDB, 1, 0, 1},    {daveDB, 1, 3, 2},      {daveFlags, 0, 4, 4},    {daveInputs, 0, 7, 1},
               {daveTimer, 0, 3, 4}, {daveCounter, 0, 9, 2}, {daveOutputs, 0, 0, 300}};
  std::vector<nodave::ItemIo> ios;
  buffers.clear();
  for (const auto& a : asked) {
    nodave::ItemIo io;
    io.error = nodave::validate_item(a.area, a.db, a.start, a.bytes, true, io.item);
    buffers.emplace_back(static_cast<std::size_t>(a.bytes), 0x5A);
    ios.push_back(io);
  }
  for (std::size_t i = 0; i < ios.size(); ++i) ios[i].src = ios[i].dst = buffers[i].data();
  return ios;
}

// Stands still while a request runs (the peer's bytes come at once or never) and moves on
// between requests.
class SteppedClock final : public nodave::DeadlineClock {
 public:
  SteppedClock() { nodave::set_deadline_clock(this); }
  nodave::Deadline now() const override { return now_; }
  void pass_the_longest_wait() { now_ += std::chrono::milliseconds(nodave::longest_retry_ms); }

 private:
  nodave::Deadline now_{};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SteppedClock clock;
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64 * 16;  // 1, 17, ... bytes per receive
  std::unique_ptr<nodave::Transport> transport =
      nodave::make_iso_tcp_transport(std::make_unique<PeerBytes>(data + 1, size - 1, piece));
  nodave::S7Client client(*transport, nodave::Timeouts{1000, 1000});
  if (transport->init_adapter() != 0 || client.connect(2, 0, 2) != 0) return 0;
  if (client.pdu() < nodave::min_usable_pdu) __builtin_trap();
  std::vector<std::vector<std::uint8_t>> buffers;
  for (int round = 0; round < 2; ++round) {
    for (bool write : {false, true}) {
      std::vector<nodave::ItemIo> ios = items(buffers);
      client.execute(write, ios);
      clock.pass_the_longest_wait();
      if (client.pdu() < nodave::min_usable_pdu) __builtin_trap();
    }
    char text[21];
    if (client.order_code(text) == 0 && !std::memchr(text, 0, sizeof text)) __builtin_trap();
    clock.pass_the_longest_wait();
  }
  return 0;
}
