// The backend a build uses unless another is installed: headless, until a native one is
// built for the platform.
#include "vcl/headless/HeadlessBackend.h"

namespace vcl {

std::unique_ptr<Backend> make_default_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace vcl
