/*
 * Each call opens its own key below HKEY_CURRENT_USER and closes it before returning. Reading a
 * text takes two queries: the first for type and size, the second for the bytes.
 */
#include "platform/registry.h"

#include <windows.h>

#include <vector>

namespace platform {

bool registry_create_key(const std::string& path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition);
  if (rc != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::optional<std::string> registry_read_text(const std::string& path, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::string> result;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // A registry text may be stored without its terminating zero, so one spare byte is added: 5
    // stored bytes get a buffer of 6.
    std::vector<char> buf(size + 1, '\0');
    DWORD got = size;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &got) ==
        ERROR_SUCCESS) {
      // got now holds the number of bytes written; the bound keeps the zero inside the buffer.
      buf[got < buf.size() ? got : buf.size() - 1] = '\0';
      result = std::string(buf.data());  // up to the first zero byte
    }
  }
  RegCloseKey(key);
  return result;
}

}  // namespace platform
