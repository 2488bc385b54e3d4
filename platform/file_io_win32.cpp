#include <windows.h>

#include <exception>

#include "platform/file_io.h"

namespace platform {
namespace {

// A file handle closed with its owner.
class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  ~File() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  HANDLE get() const { return h_; }
  // A file on a disk: not a pipe, a console or a device such as a serial port.
  bool is_regular() const { return h_ != INVALID_HANDLE_VALUE && GetFileType(h_) == FILE_TYPE_DISK; }

 private:
  HANDLE h_;
};

bool write_all(HANDLE h, const void* data, std::size_t n) {
  const char* at = static_cast<const char*>(data);
  std::size_t left = n;
  while (left > 0) {
    const DWORD chunk = left > 0x10000000 ? 0x10000000 : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(h, at, chunk, &written, nullptr) || written == 0) return false;
    at += written;
    left -= written;
  }
  return true;
}

}  // namespace

bool read_regular_file(const std::string& path, std::string& content) {
  // A folder cannot be opened this way (no backup semantics asked for).
  const File file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_regular()) return false;
  content.clear();
  try {
    char buffer[8192];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return false;
      if (got == 0) return true;
      content.append(buffer, got);
    }
  } catch (const std::exception&) {
    return false;  // too large to hold
  }
}

bool append_exclusively(const std::string& path, const void* data, std::size_t n) {
  // No sharing: while the entry is written nobody else has the file open, and a file that
  // someone holds fails at once with a sharing violation.
  const File file(CreateFileA(path.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_regular()) return false;
  return write_all(file.get(), data, n);
}

bool write_regular_file(const std::string& path, const void* data, std::size_t n) {
  // Opened as it is and emptied only once it shows to be a file on a disk: a pipe or a
  // device under that name (a "COM1.tmp" names the port) is left alone.
  {
    const File file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.is_regular()) return false;
    if (SetEndOfFile(file.get()) && write_all(file.get(), data, n) && FlushFileBuffers(file.get())) return true;
  }
  DeleteFileA(path.c_str());  // closed first: no sharing was allowed
  return false;
}

}  // namespace platform
