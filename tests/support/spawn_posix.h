// Starting a program of the build as a process of its own (POSIX tests only).
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace test_support {

// Starts argv[0] with argv, its standard stream quiet_fd (1 or 2) going to /dev/null; the
// process id, or -1 when it cannot be started.
inline pid_t spawn_quietly(const char* const* argv, int quiet_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, quiet_fd, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

}  // namespace test_support
