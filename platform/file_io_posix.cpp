#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "platform/file_io.h"

namespace platform {
namespace {

// A descriptor closed with its owner.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool is_regular(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool write_all(int fd, const void* data, std::size_t n) {
  const char* at = static_cast<const char*>(data);
  std::size_t left = n;
  while (left > 0) {
    const ssize_t w = ::write(fd, at, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    at += w;
    left -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

bool read_regular_file(const std::string& path, std::string& content) {
  // Non-blocking: opening a FIFO for reading would otherwise wait for a writer.
  const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0 || !is_regular(fd.get())) return false;
  content.clear();
  try {
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
      if (n == 0) return true;
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      content.append(buffer, static_cast<std::size_t>(n));
    }
  } catch (const std::exception&) {
    return false;  // too large to hold
  }
}

bool append_exclusively(const std::string& path, const void* data, std::size_t n) {
  const Fd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (fd.get() < 0 || !is_regular(fd.get())) return false;
  // Held by another: the entry is lost rather than the host's thread kept waiting.
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
  return write_all(fd.get(), data, n);  // closing the descriptor releases the lock
}

bool write_regular_file(const std::string& path, const void* data, std::size_t n) {
  // Not truncated on opening: a FIFO or a device there is neither waited on nor touched.
  const Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (fd.get() < 0 || !is_regular(fd.get())) return false;
  if (::ftruncate(fd.get(), 0) == 0 && write_all(fd.get(), data, n) && ::fsync(fd.get()) == 0) return true;
  ::unlink(path.c_str());
  return false;
}

}  // namespace platform
