/*
 * Reports timer changes to the backend, which can then consult Running(); destruction skips the
 * report when no backend is installed.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/Backend.h"
#include "vcl/detail.h"

TTimer::~TTimer() {
  // Cleared first, so Running() is already false during the report.
  enabled_ = false;
  if (vcl::Backend* b = vcl::detail::installed_backend()) b->timer_changed(*this);
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void TTimer::SetInterval(unsigned interval) {
  if (interval == interval_) return;
  interval_ = interval;
  update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  on_timer_ = std::move(handler);
  update();
}

void TTimer::update() { vcl::backend().timer_changed(*this); }
