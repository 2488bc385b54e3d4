// A simulator on a loopback port and a connection of the layer to it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nodave/nodave.h"
#include "s7sim/s7sim.h"

namespace nodave_test {

struct ReadItem {
  int area;
  int db;
  int start;
  int bytes;
};

class Plc {
 public:
  explicit Plc(s7sim::Config config = default_config()) {
    std::string error;
    sim = s7sim::Simulator::start(config, &error);
    if (!sim) ADD_FAILURE() << error;
  }
  static s7sim::Config default_config() {
    s7sim::Config c;
    c.dbs = {{1, 256}, {2, 64}};
    return c;
  }
  std::unique_ptr<s7sim::Simulator> sim;
};

// The handle, interface and connection the driver makes, in its order.
class Link {
 public:
  explicit Link(uint16_t port, int rack = 0, int slot = 2) {
    handle = openSocket(port, "127.0.0.1");
    if (handle == -1) return;
    di = daveNewInterface(daveOSserialType{handle, handle}, "IF1", 0, daveProtoISOTCP, daveSpeed187k);
    init_result = daveInitAdapter(di);
    dc = daveNewConnection(di, 2, rack, slot);
  }
  ~Link() { close(); }
  void close();
  int connect() { return daveConnectPLC(dc); }

  // Reads items in one request: the exec result; values and per-item results filled.
  int read(const std::vector<ReadItem>& items, std::vector<std::vector<uint8_t>>& values, std::vector<int>& results);
  int write(const std::vector<ReadItem>& items, const std::vector<std::vector<uint8_t>>& values,
            std::vector<int>& results);

  daveHandle handle = -1;
  daveInterface* di = nullptr;
  daveConnection* dc = nullptr;
  int init_result = -1;
};

std::vector<uint8_t> pattern(size_t n, uint8_t seed);

// Waits (a generous bound that only catches a hang) until the simulator serves n connections.
bool open_connections_become(s7sim::Simulator& sim, uint64_t n);

// The first wait after a lost connection (nodave::first_retry_ms; these tests see the layer
// through its exports only).
inline constexpr int nodave_first_retry_ms = 500;

}  // namespace nodave_test
