// The s7sim program: serves on the port it is given and stops cleanly on SIGTERM and SIGINT.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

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

TEST(Program, RefusesBadArguments) {
  const char* argv[] = {S7SIM_PROGRAM, "--pdu", "123", nullptr};
  const pid_t pid = test_support::spawn_quietly(argv, 2);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
