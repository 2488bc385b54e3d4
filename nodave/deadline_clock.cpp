/*
 * Holds the replaceable clock pointer; its release store pairs with deadline_now's acquire load.
 */
#include "nodave/deadline_clock.h"

namespace nodave {

std::atomic<const DeadlineClock*> detail::deadline_clock{nullptr};

void set_deadline_clock(const DeadlineClock* clock) { detail::deadline_clock.store(clock, std::memory_order_release); }

}  // namespace nodave
