// The s7sim program: serves on the port it is given and stops cleanly on SIGTERM and SIGINT.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "s7sim/s7sim.h"
#include "tests/support/spawn_posix.h"

namespace {

uint16_t free_port() {
  auto sim = s7sim::Simulator::start(s7sim::Config{});
  return sim ? sim->port() : 0;  // free again once the simulator has stopped
}

bool connects(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
  close(fd);
  return ok;
}

TEST(Program, StopsCleanlyOnSignals) {
  for (int sig : {SIGTERM, SIGINT}) {
    const uint16_t port = free_port();
    ASSERT_NE(port, 0);
    const std::string port_text = std::to_string(port);
    const char* argv[] = {S7SIM_PROGRAM, "--port", port_text.c_str(), "--db", "1:16", nullptr};
    const pid_t pid = test_support::spawn_quietly(argv, 1);
    ASSERT_GT(pid, 0);
    bool up = false;
    for (int i = 0; i < 200 && !up; ++i) {
      up = connects(port);
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(up);
    kill(pid, sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// A connected socket to the port, or -1 when the connection is not made within 2 s.
int connect_within(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    if (errno != EINPROGRESS || poll(&p, 1, 2000) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 ||
        err != 0) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

// Whether an ISO connection request on fd is confirmed within 5 s.
bool iso_connection_confirmed(int fd) {
  const unsigned char cr[] = {0x03, 0x00, 0x00, 0x16, 0x11, 0xE0, 0x00, 0x00, 0x00, 0x01, 0x00,
                              0xC0, 0x01, 0x0A, 0xC1, 0x02, 0x01, 0x00, 0xC2, 0x02, 0x01, 0x02};
  if (send(fd, cr, sizeof cr, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof cr)) return false;
  unsigned char answer[64];
  size_t got = 0;
  while (got < 6) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) return false;
    const ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return answer[5] == 0xD0;
}

// The processor time (user and system) a process has used, in clock ticks.
long cpu_ticks(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return -1;
  char buf[1024] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  // The fields after the command name in parentheses: state is field 3, utime 14, stime 15.
  const char* at = std::strrchr(buf, ')');
  if (!at || n == 0) return -1;
  long utime = 0, stime = 0;
  if (std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2) return -1;
  return utime + stime;
}

// The times the threads of a process have gone to sleep, summed over its threads.
long sleeps(pid_t pid) {
  long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::FILE* f = std::fopen((task.path() / "status").c_str(), "r");
    if (!f) continue;
    char line[256];
    long n = 0;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "voluntary_ctxt_switches: %ld", &n) == 1) total += n;
    std::fclose(f);
  }
  return total;
}

// With its file descriptors used up by clients that never speak, the simulator closes the
// quietest of them to take a good client, and it does not spin meanwhile.
TEST(Program, ServesAGoodClientWhenOutOfFileDescriptors) {
  const uint16_t port = free_port();
  ASSERT_NE(port, 0);
  const std::string port_text = std::to_string(port);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const rlimit few{64, 64};
    setrlimit(RLIMIT_NOFILE, &few);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const char* argv[] = {S7SIM_PROGRAM, "--port", port_text.c_str(), "--max-connections", "1000", nullptr};
    execv(S7SIM_PROGRAM, const_cast<char**>(argv));
    _exit(127);
  }
  bool up = false;
  for (int i = 0; i < 200 && !up; ++i) {
    up = connects(port);
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(up);
  std::vector<int> idle;
  for (int i = 0; i < 100; ++i) {
    const int fd = connect_within(port);
    if (fd >= 0) idle.push_back(fd);
  }
  EXPECT_EQ(idle.size(), 100u);
  const int good = connect_within(port);
  ASSERT_GE(good, 0);
  EXPECT_TRUE(iso_connection_confirmed(good));
  // Idle now: a second of wall time costs far less than a second of processor time, and the
  // hundred connection threads sleep until something happens instead of waking to poll.
  const long ticks_before = cpu_ticks(pid), sleeps_before = sleeps(pid);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long ticks = cpu_ticks(pid) - ticks_before, wakeups = sleeps(pid) - sleeps_before;
  EXPECT_GE(ticks_before, 0);
  EXPECT_LT(ticks, sysconf(_SC_CLK_TCK) / 2) << "clock ticks in one idle second";
  EXPECT_LT(wakeups, 200) << "threads woken in one idle second";
  close(good);
  for (int fd : idle) close(fd);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
}

TEST(Program, RefusesBadArguments) {
  const char* argv[] = {S7SIM_PROGRAM, "--pdu", "123", nullptr};
  const pid_t pid = test_support::spawn_quietly(argv, 2);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
