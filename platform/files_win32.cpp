/*
 * Answers the same questions through the ANSI Win32 calls, using fixed buffers on the stack.
 * Failed lookups come back as empty text or false.
 */
#include <windows.h>
#include <shlobj.h>

#include "platform/files.h"

namespace platform {

constinit const char path_separator = '\\';

std::string file_name_part(std::string_view path) {
  // The colon also ends a drive prefix: "C:a.txt" gives "a.txt".
  const std::size_t pos = path.find_last_of("\\:");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string temp_folder() {
  char buf[1001] = {};
  DWORD n = GetTempPathA(1000, buf);
  // When the buffer is too small, the call returns the size it needs, so n above 1000 means buf
  // holds no path.
  if (n == 0 || n > 1000) return {};
  return std::string(buf, n);
}

std::string shell_folder(int csidl) {
  char buf[261] = {};
  HRESULT hr = SHGetFolderPathA(nullptr, csidl, nullptr, 0, buf);
  if (hr < 0) return {};
  buf[260] = '\0';
  return buf;
}

bool directory_exists(const std::string& path) {
  DWORD attr = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would pass
  // as a directory.
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool create_directory(const std::string& path) { return CreateDirectoryA(path.c_str(), nullptr) != 0; }

bool replace_file(const std::string& from, const std::string& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::string module_file_name(const void* address) {
  HMODULE module = nullptr;
  // The reference count stays unchanged, so no FreeLibrary is due.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module)) {
    return {};
  }
  char buf[256] = {};
  DWORD n = GetModuleFileNameA(module, buf, 255);
  return std::string(buf, n);
}

void sleep_ms(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace platform
