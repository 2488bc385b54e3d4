/*
 * Reads texts from a DLL's string table, leaving the cutting and termination to LoadStringA.
 */
#include <windows.h>

#include "platform/string_library.h"

namespace platform {

LibraryHandle load_library(const char* file_name) { return reinterpret_cast<LibraryHandle>(LoadLibraryA(file_name)); }

void free_library(LibraryHandle handle) {
  if (handle) FreeLibrary(reinterpret_cast<HMODULE>(handle));
}

int load_string(LibraryHandle handle, std::uint32_t id, char* buf, int capacity) {
  if (capacity < 1) return 0;
  buf[0] = '\0';
  if (!handle) return 0;
  int n = LoadStringA(reinterpret_cast<HINSTANCE>(handle), id, buf, capacity);
  // A missing text yields 0; emptying buf again keeps the promised empty text whatever the call
  // left there.
  if (n <= 0) {
    buf[0] = '\0';
    return 0;
  }
  return n;
}

}  // namespace platform
