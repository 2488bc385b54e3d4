// Panels and timers.
#pragma once
#include "vcl/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
  VCL_CLASS(TPanel, TWinControl)
 public:
  using TWinControl::TWinControl;
  TBevelCut BevelInner = bvNone;
  TBevelCut BevelOuter = bvRaised;
  TAlignment Alignment = taCenter;

 protected:
  const char* TextPropertyName() const override { return "Caption"; }
};

// Raises OnTimer every Interval milliseconds while enabled, on the thread that runs the
// message loop. It runs only with an interval above 0 and a handler assigned.
class TTimer : public TComponent {
  VCL_CLASS(TTimer, TComponent)
 public:
  explicit TTimer(TComponent* AOwner) : TComponent(AOwner) {}
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Switching on (again) starts a new interval from now.
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned interval);
  void SetOnTimer(TNotifyEvent handler);
  const TNotifyEvent& OnTimer() const { return on_timer_; }
  // Whether the backend should run the timer.
  bool Running() const { return enabled_ && interval_ > 0 && on_timer_; }

  // ---- What a backend reports: the interval has passed.
  void notify_timer() {
    if (on_timer_) on_timer_(this);
  }

 private:
  void update();
  bool enabled_ = true;
  unsigned interval_ = 1000;
  TNotifyEvent on_timer_;
};
