// The sockets of a connection made anew, seen from the process: the driver's handle stays
// the driver's, and the layer's own sockets go with the connection or the interface.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/nodave/client_fixture.h"

using namespace nodave_test;

namespace {

// The descriptors the process holds now.
int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// The local port of a socket, 0 when the handle is no socket (or no longer open).
int local_port(daveHandle handle) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(static_cast<int>(handle), reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

// Twice lost and made anew: each time the driver's handle is still open and still its own
// socket, and the simulator serves one connection; once the driver has closed everything in
// its order, the process holds the descriptors it held before and the simulator none.
TEST(Client, ConnectionsMadeAnewLeaveTheDriversHandleToItAndLeakNoSocket) {
  Plc plc;
  const int before = open_descriptors();
  Link link(plc.sim->port());
  ASSERT_EQ(link.connect(), 0);
  const int port = local_port(link.handle);
  ASSERT_NE(port, 0);
  std::vector<std::vector<uint8_t>> values;
  std::vector<int> results;
  for (int loss = 0; loss < 2; ++loss) {
    SCOPED_TRACE(loss);
    plc.sim->set_fault(s7sim::Fault::drop_link);
    EXPECT_NE(link.read({{daveFlags, 0, 0, 1}}, values, results), 0);
    plc.sim->set_fault(s7sim::Fault::none);
    std::this_thread::sleep_for(std::chrono::milliseconds(nodave_first_retry_ms + 50));
    ASSERT_EQ(link.read({{daveFlags, 0, 0, 1}}, values, results), 0);
    EXPECT_NE(::fcntl(static_cast<int>(link.handle), F_GETFD), -1) << "the driver's handle was closed";
    EXPECT_EQ(local_port(link.handle), port) << "the driver's handle names another socket";
    EXPECT_TRUE(open_connections_become(*plc.sim, 1));
  }
  EXPECT_EQ(plc.sim->stats().connections, 3u);
  link.close();
  EXPECT_TRUE(open_connections_become(*plc.sim, 0));
  EXPECT_EQ(open_descriptors(), before);
}

}  // namespace
