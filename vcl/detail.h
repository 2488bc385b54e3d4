// Internals shared by the widget layer's own files.
#pragma once

namespace vcl {
class Backend;
namespace detail {
// The installed backend, or nullptr; for paths (destructors) that must not install one.
Backend* installed_backend();
}  // namespace detail
}  // namespace vcl
