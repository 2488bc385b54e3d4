/*
 * Closes the handle as a plain POSIX descriptor, ignoring the result.
 */
#include <unistd.h>

#include "tests/nodave/close_handle.h"

namespace nodave_test {
void close_handle(daveHandle h) { ::close(static_cast<int>(h)); }
}  // namespace nodave_test
