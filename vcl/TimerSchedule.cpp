/*
 * Fires timers in due order on a clock that moves only when advance is called; timer_changed
 * limits the map to running timers, whose entries advance reads and reschedules.
 */
#include "vcl/TimerSchedule.h"

#include <tuple>

#include "vcl/ExtCtrls.h"

namespace vcl {

void TimerSchedule::timer_changed(TTimer& timer) {
  if (timer.Running()) {
    timers_[&timer] = {now_ + timer.Interval(), order_++};
  } else {
    timers_.erase(&timer);
  }
}

void TimerSchedule::advance(std::uint64_t ms, const std::function<void(TTimer&)>& fire) {
  const std::uint64_t end = now_ + ms;
  for (;;) {
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.due > end) continue;
      if (best == timers_.end() ||
          std::tie(it->second.due, it->second.order) < std::tie(best->second.due, best->second.order)) {
        best = it;
      }
    }
    if (best == timers_.end()) break;
    TTimer* timer = best->first;
    if (best->second.due > now_) now_ = best->second.due;
    // Rescheduled before fire runs, since the handler may stop or restart this timer and so erase
    // or replace the entry.
    best->second.due += timer->Interval();
    fire(*timer);
  }
  if (now_ < end) now_ = end;
}

}  // namespace vcl
