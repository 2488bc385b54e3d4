#include "nodave/s7_client.h"

#include <algorithm>
#include <cstring>

#include "nodave/nodave.h"

namespace nodave {

uint16_t S7Client::next_ref() {
  if (++ref_ == 0) ref_ = 1;
  return ref_;
}

int S7Client::exchange(std::vector<uint8_t>& request, uint8_t function, bool userdata, Deadline deadline, Header& h) {
  const uint16_t ref = next_ref();
  request[4] = static_cast<uint8_t>(ref >> 8);
  request[5] = static_cast<uint8_t>(ref);
  if (int e = transport_.send_pdu(request.data(), request.size(), deadline)) return e;
  for (;;) {
    // Until the answer is matched, an answer larger than our PDU is not ours to judge
    // by its content; the first one is refused as oversized.
    if (int e = transport_.recv_pdu(answer_, static_cast<size_t>(pdu_), deadline)) return e;
    if (int e = parse_header(answer_.data(), answer_.size(), h)) return e;
    const bool ours =
        userdata ? userdata_answer_matches(answer_.data(), h, ref) : answer_matches(answer_.data(), h, ref, function);
    if (ours) return 0;
    // A stale or foreign answer: discarded, the wait goes on.
  }
}

int S7Client::establish() {
  // One bound for the TCP connection (when made anew), the ISO connection and the setup.
  const Deadline deadline = deadline_after_ms(timeouts_.connect_ms);
  if (int e = transport_.open_link(mpi_, rack_, slot_, deadline)) return e;
  pdu_ = requested_pdu;
  std::vector<uint8_t> setup = encode_setup(0, requested_pdu);
  Header h;
  int e = exchange(setup, fn_setup, false, deadline, h);
  if (e == daveErrMalformed || e == daveErrOversized) return daveErrSetupRefused;
  if (e) return e;
  int granted = 0;
  if (int pe = parse_setup_answer(answer_.data(), h, granted)) return pe;
  if (granted < min_usable_pdu) return daveErrSetupPDU;
  pdu_ = std::min(granted, requested_pdu);  // never more than we can take ourselves
  return 0;
}

int S7Client::bring_up() {
  if (int e = establish()) {
    transport_.close_link();
    return e;
  }
  state_ = State::up;
  return 0;
}

int S7Client::connect(int mpi, int rack, int slot) {
  if (state_ == State::up) return 0;
  if (rack < 0 || rack > 7 || slot < 0 || slot > 31) return daveErrBadArgument;
  mpi_ = mpi;
  rack_ = rack;
  slot_ = slot;
  if (int e = bring_up()) return e;
  answered();
  return 0;
}

void S7Client::disconnect() {
  state_ = State::closed;
  transport_.close_link();
}

int S7Client::ensure_link() {
  switch (state_) {
    case State::closed:
      return daveErrNotConnected;
    case State::up:
      return 0;
    case State::lost:
      break;
  }
  if (deadline_now() < retry_at_) return daveErrLinkDown;
  if (int e = bring_up()) {
    retry_wait_ms_ = std::min(2 * retry_wait_ms_, longest_retry_ms);
    retry_at_ = deadline_after_ms(retry_wait_ms_);
    return e;
  }
  // A PLC that takes the connection and the setup but answers no job is no better than one
  // that refuses: the wait goes back to the first only once a job is answered.
  unproven_ = true;
  return 0;
}

void S7Client::answered() {
  unproven_ = false;
  retry_wait_ms_ = first_retry_ms;
}

void S7Client::after_failure(int code) {
  if (code == daveErrTimeout) transport_.close_link();
  if (transport_.link_open()) return;  // the answer was wrong, the link is in step
  state_ = State::lost;
  if (unproven_) retry_wait_ms_ = std::min(2 * retry_wait_ms_, longest_retry_ms);
  unproven_ = false;
  retry_at_ = deadline_after_ms(retry_wait_ms_);
}

int S7Client::execute(bool write, std::vector<ItemIo>& items) {
  if (int e = ensure_link()) return e;
  std::vector<Item> specs;
  std::vector<int> send;
  std::vector<const uint8_t*> sources;
  specs.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    specs.push_back(items[i].item);
    sources.push_back(items[i].src);
    if (items[i].error == 0) send.push_back(static_cast<int>(i));
  }
  const std::vector<Job> jobs = plan_jobs(specs, send, write, pdu_, max_items_per_job);
  if (jobs.empty() && !send.empty()) return daveErrSetupPDU;
  std::vector<SegmentResult> results;
  for (const Job& job : jobs) {
    std::vector<uint8_t> request = write ? encode_write(0, job, specs, sources) : encode_read(0, job, specs);
    Header h;
    if (int e = exchange(request, write ? fn_write : fn_read, false, deadline_after_ms(timeouts_.job_ms), h)) {
      after_failure(e);
      return e;
    }
    answered();
    const int e = write ? parse_write_answer(answer_.data(), h, job, results)
                        : parse_read_answer(answer_.data(), h, job, results);
    if (e) return e;
    for (size_t i = 0; i < job.size(); ++i) {
      ItemIo& io = items[static_cast<size_t>(job[i].item)];
      if (io.error != 0) continue;  // an earlier piece of this item failed
      if (results[i].error != 0) {
        io.error = results[i].error;
      } else if (!write) {
        std::memcpy(io.dst + job[i].offset, results[i].data, job[i].bytes);
      }
    }
  }
  return 0;
}

int S7Client::order_code(char text[21]) {
  if (int e = ensure_link()) return e;
  std::vector<uint8_t> request = encode_szl_read(0, 0x0011, 0x0000);
  Header h;
  if (int e = exchange(request, 0, true, deadline_after_ms(timeouts_.job_ms), h)) {
    after_failure(e);
    return e;
  }
  answered();
  return parse_order_code(answer_.data(), h, text);
}

}  // namespace nodave
