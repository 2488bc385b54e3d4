/*
 * Holds the one installed backend as a raw pointer whose ownership enters and leaves through
 * set_backend; the other functions look it up on every call, so a replacement takes effect at
 * once.
 */
#include "vcl/Backend.h"

#include "vcl/detail.h"

namespace vcl {

namespace {

// A plain pointer: the module's clean-up runs after the static objects are destroyed.
Backend*& current() {
  static Backend* backend = nullptr;
  return backend;
}

}  // namespace

void route_platform_boxes(bool on) {
  if (on) {
    platform::set_message_box_backend([](const platform::MessageBoxRequest& r) { return backend().message_box(r); });
    platform::set_beep_backend([] { backend().beep(); });
  } else {
    platform::set_message_box_backend(nullptr);
    platform::set_beep_backend(nullptr);
  }
}

Backend& backend() {
  if (!current()) set_backend(make_default_backend());
  return *current();
}

std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> backend) {
  // Takes ownership of the previous backend, so a caller that ignores the result destroys it.
  std::unique_ptr<Backend> old(current());
  current() = backend.release();
  return old;
}

int system_metric(int index) { return backend().system_metric(index); }

namespace detail {
// Unlike backend(), this may return nullptr and installs nothing.
Backend* installed_backend() { return current(); }
}  // namespace detail

}  // namespace vcl
