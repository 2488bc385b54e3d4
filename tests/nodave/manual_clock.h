// A deadline clock that stands still until the test moves it on: in place of the steady
// clock for as long as it lives, so that waits and deadlines take no real time.
#pragma once
#include <chrono>

#include "nodave/deadline_clock.h"

namespace nodave_test {

class ManualClock final : public nodave::DeadlineClock {
 public:
  ManualClock() { nodave::set_deadline_clock(this); }
  ~ManualClock() override { nodave::set_deadline_clock(nullptr); }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  nodave::Deadline now() const override { return now_; }
  void advance_ms(int ms) { now_ += std::chrono::milliseconds(ms); }
  // To the deadline, when it lies ahead.
  void advance_to(nodave::Deadline deadline) {
    if (deadline > now_) now_ = deadline;
  }

 private:
  nodave::Deadline now_ = nodave::Deadline(std::chrono::hours(1));
};

}  // namespace nodave_test
