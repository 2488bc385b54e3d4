// A library of texts by number, loaded at run time by its bare file name.
// Windows: a resource DLL with a STRINGTABLE (LoadLibraryA, LoadStringA, FreeLibrary).
// POSIX: a shared object found through dlopen's search order under the same name, exporting
// `zk_string_lookup` (see below).
#pragma once
#include <cstdint>

namespace platform {

using LibraryHandle = void*;  // nullptr: not loaded

LibraryHandle load_library(const char* file_name);
void free_library(LibraryHandle handle);

// Copies text number `id` into buf, at most capacity-1 characters and a terminating zero,
// cutting longer texts. Returns the number of characters copied; 0 when there is no text
// (buf then holds the empty text). capacity must be at least 1.
int load_string(LibraryHandle handle, std::uint32_t id, char* buf, int capacity);

}  // namespace platform

// What a POSIX string library exports: the zero-terminated text of number `id`, or nullptr
// when it has none. The texts live as long as the library is loaded.
extern "C" {
typedef const char* (*zk_string_lookup_fn)(std::uint32_t id);
}
