/*
 * Treats a shared object as a table of texts, looking up its exported function by name at each
 * load_string call.
 */
#include <dlfcn.h>

#include <cstring>

#include "platform/string_library.h"

namespace platform {

// RTLD_NOW makes a library with unresolved functions fail here rather than at its first lookup.
LibraryHandle load_library(const char* file_name) { return dlopen(file_name, RTLD_NOW | RTLD_LOCAL); }

void free_library(LibraryHandle handle) {
  if (handle) dlclose(handle);
}

int load_string(LibraryHandle handle, std::uint32_t id, char* buf, int capacity) {
  if (capacity < 1) return 0;
  buf[0] = '\0';
  if (!handle) return 0;
  auto lookup = reinterpret_cast<zk_string_lookup_fn>(dlsym(handle, "zk_string_lookup"));
  if (!lookup) return 0;
  const char* text = lookup(id);
  if (!text) return 0;
  std::size_t n = std::strlen(text);
  // With capacity 8, a text of 10 characters is cut to 7, leaving room for the zero.
  if (n > static_cast<std::size_t>(capacity - 1)) n = static_cast<std::size_t>(capacity - 1);
  std::memcpy(buf, text, n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

}  // namespace platform
