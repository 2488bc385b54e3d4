// The Windows build shows real windows unless another backend is installed.
#include "vcl/win32/Win32Backend.h"

namespace vcl {

std::unique_ptr<Backend> make_default_backend() { return std::make_unique<win32::Win32Backend>(); }

}  // namespace vcl
