// The backends this build tests: only the headless one.
#include "vcl/Classes.h"
#include "vcl/UserInput.h"

namespace vcl {

std::vector<std::string> test_backends() { return {"headless"}; }

std::unique_ptr<TestSession> make_test_session(std::string_view backend) {
  if (backend == "headless") return make_headless_session();
  throw EInvalidOperation("no such backend: " + std::string(backend));
}

}  // namespace vcl
