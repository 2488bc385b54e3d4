/*
 * Opens the file, creating it if absent, with share mode 0, so that other opens fail until the
 * destructor closes the handle.
 */
#include <windows.h>

#include <cstdint>

#include "tests/driver/held_file.h"

HeldFile::HeldFile(const std::string& path) {
  HANDLE h =
      CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) handle_ = static_cast<long long>(reinterpret_cast<std::intptr_t>(h));
}

HeldFile::~HeldFile() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(handle_)));
}
