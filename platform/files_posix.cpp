/*
 * Answers path and folder questions through POSIX calls. Failed lookups come back as empty text or
 * false. The environment is read afresh on each call, and an empty variable counts as unset.
 */
#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"

namespace platform {

constinit const char path_separator = '/';

std::string file_name_part(std::string_view path) {
  const std::size_t pos = path.find_last_of('/');
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string temp_folder() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir && *dir) ? dir : "/tmp";
  // back() needs a non-empty path, which the "/tmp" fallback guarantees.
  if (path.back() != '/') path += '/';
  return path;
}

std::string shell_folder(int csidl) {
  if (csidl != csidl_local_appdata) return {};
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
  return {};
}

bool directory_exists(const std::string& path) {
  // stat follows symbolic links, so a link to a folder counts as one.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool create_directory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool replace_file(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

std::string module_file_name(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

void sleep_ms(unsigned milliseconds) {
  // 1500 ms becomes 1 s and 500000000 ns; tv_nsec must stay below one second.
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal leaves the unslept rest in ts, so the loop sleeps only that.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
