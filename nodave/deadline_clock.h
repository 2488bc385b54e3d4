// The clock the layer's deadlines are measured on: the steady clock, unless a test puts a
// clock of its own in its place (a scripted peer then lets time pass without waiting).
// Asked once per deadline check, never per byte.
#pragma once
#include <atomic>
#include <chrono>

namespace nodave {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

class DeadlineClock {
 public:
  virtual ~DeadlineClock() = default;
  virtual Deadline now() const = 0;
};

namespace detail {
extern std::atomic<const DeadlineClock*> deadline_clock;
}

// Puts clock in the place of the steady clock; nullptr puts the steady clock back. The clock
// must stay until it is taken out again.
void set_deadline_clock(const DeadlineClock* clock);

// Now, on the deadline clock.
inline Deadline deadline_now() {
  const DeadlineClock* clock = detail::deadline_clock.load(std::memory_order_acquire);
  return clock ? clock->now() : Clock::now();
}

inline Deadline deadline_after_ms(int ms) { return deadline_now() + std::chrono::milliseconds(ms); }

// The whole milliseconds left until the deadline: 0 once it has passed, at most 600000 (what
// one wait of the operating system is given).
inline int remaining_ms(Deadline deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - deadline_now()).count();
  if (left <= 0) return 0;
  return left > 600000 ? 600000 : static_cast<int>(left);
}

}  // namespace nodave
