// The virtual clock of timers: when each running timer falls due, for backends that let
// time pass on request (tests) instead of waiting for it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>

class TTimer;

namespace vcl {

class TimerSchedule {
 public:
  std::uint64_t now_ms() const { return now_; }
  // A timer was started, stopped or given another interval: a running one falls due one
  // interval from now.
  void timer_changed(TTimer& timer);
  // Lets ms pass: every timer that falls due meanwhile is handed to fire at its time, in
  // time order (timers due at the same time in the order they were started). fire may let
  // time pass itself; the clock never goes back.
  void advance(std::uint64_t ms, const std::function<void(TTimer&)>& fire);

 private:
  struct Running {
    std::uint64_t due;
    std::uint64_t order;
  };
  std::uint64_t now_ = 0;
  std::uint64_t order_ = 0;
  std::map<TTimer*, Running> timers_;
};

}  // namespace vcl
