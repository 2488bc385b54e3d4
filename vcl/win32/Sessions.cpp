// The backends the Windows build tests: the headless one and the Win32 one (real windows,
// under wine on a virtual X display in the test runs).
#include "vcl/Classes.h"
#include "vcl/UserInput.h"
#include "vcl/win32/Win32Backend.h"

namespace vcl {

std::vector<std::string> test_backends() { return {"headless", "win32"}; }

std::unique_ptr<TestSession> make_test_session(std::string_view backend) {
  if (backend == "headless") return make_headless_session();
  if (backend == "win32") return win32::make_win32_session();
  throw EInvalidOperation("no such backend: " + std::string(backend));
}

}  // namespace vcl
