// What a client sends to the simulator: the input is the whole byte stream from the client,
// framed as the simulator frames it. The first frame is the connection request; the frames
// after it carry the jobs, each answered against the simulator's memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "s7sim/server_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const s7sim::Config config = [] {
    s7sim::Config c;
    c.dbs = {{1, 256}, {2, 64}, {3, 0}};
    c.inputs = c.outputs = c.flags = 64;
    c.timers = c.counters = 16;
    return c;
  }();
  s7sim::PlcMemory memory(config);
  std::vector<std::uint8_t> rx(data, data + size), frame, pdu;
  if (s7sim::take_frame(rx, frame) <= 0) return 0;
  bool accepted = false;
  std::size_t tpdu = 0;
  const std::vector<std::uint8_t> confirm =
      s7sim::answer_connection_request(frame.data(), frame.size(), config, false, accepted, tpdu);
  if (confirm.size() < 7 || !accepted) return 0;
  s7sim::Session session;
  while (s7sim::take_frame(rx, frame) > 0) {
    const s7sim::JobFrame step = s7sim::take_job_frame(frame, pdu);
    if (step == s7sim::JobFrame::leave) return 0;
    if (step != s7sim::JobFrame::complete) continue;
    const std::vector<std::uint8_t> answer = s7sim::answer_pdu(pdu.data(), pdu.size(), session, memory, config);
    pdu.clear();
    if (answer.empty()) continue;
    // Every answer is a whole S7 PDU whose lengths add up, sent in frames of the agreed size.
    if (answer.size() < 10 || answer[0] != 0x32) __builtin_trap();
    const std::size_t header = answer[1] == 0x07 ? 10 : 12;
    const std::size_t lengths = static_cast<std::size_t>(answer[6] << 8 | answer[7]) + (answer[8] << 8 | answer[9]);
    if (header + lengths != answer.size()) __builtin_trap();
    s7sim::frame_pdu(answer, tpdu);
  }
  return 0;
}
