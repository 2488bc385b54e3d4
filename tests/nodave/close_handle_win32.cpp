#include <winsock2.h>
#include <windows.h>

#include "tests/nodave/close_handle.h"

namespace nodave_test {
// The driver closes every transport handle with CloseHandle.
void close_handle(daveHandle h) { ::CloseHandle(reinterpret_cast<HANDLE>(h)); }
}  // namespace nodave_test
