/*
 * Creates the file if it is absent and waits for an exclusive flock on it; closing the descriptor
 * releases that lock.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/driver/held_file.h"

HeldFile::HeldFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX) != 0) {
    ::close(fd);
    return;
  }
  handle_ = fd;
}

HeldFile::~HeldFile() {
  if (handle_ != -1) ::close(static_cast<int>(handle_));
}
