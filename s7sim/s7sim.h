// The PLC simulator: an ISO-over-TCP S7 server with inputs, outputs, flags, timers,
// counters and data blocks, the order-number query, a configurable PDU size and item limit,
// and fault triggers (s7sim_defs.h). Runs in-process on its own threads; every call below
// may be made from any thread while it serves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "s7sim/s7sim_defs.h"

namespace s7sim {

struct Config {
  std::string address = "127.0.0.1";  // IPv4 address to listen on
  uint16_t port = 0;                  // 0: a free port, see Simulator::port()
  int pdu = max_pdu;                  // largest PDU granted: 240, 480 or 960
  int max_items = default_max_items;  // items per job
  size_t inputs = 1024;               // bytes of E, A and M
  size_t outputs = 1024;
  size_t flags = 1024;
  int timers = 256;  // number of timers and counters
  int counters = 256;
  std::vector<std::pair<int, size_t>> dbs;        // data blocks: number, size in bytes
  std::string order_code = "ZK-S7SIM 000-0AA0";   // up to 20 characters, blank-padded
  int rack = -1;                                  // when both >= 0, a connection request naming
  int slot = -1;                                  // another rack or slot is refused (DR 0x82)
  int max_connections = default_max_connections;  // connections served at once (1..4096)
  int idle_timeout_ms = default_idle_timeout_ms;  // a connection quiet this long is closed; 0: never
};

// Traffic counters since the start (all connections).
struct Stats {
  uint64_t connections = 0;
  uint64_t jobs = 0;       // S7 jobs answered
  uint64_t bytes_in = 0;   // TCP payload bytes received
  uint64_t bytes_out = 0;  // TCP payload bytes sent
  uint64_t open = 0;       // connections being served now
};

class Simulator {
 public:
  // Starts serving. NULL when the address cannot be bound or the configuration is invalid
  // (pdu not 240/480/960, max_items < 1, a data block number outside 0..65535 or twice, a
  // connection limit outside 1..4096, a negative idle timeout); error then says why.
  static std::unique_ptr<Simulator> start(const Config& config, std::string* error = nullptr);

  // Stops: closes the listener and every connection and joins the threads. Idempotent;
  // the destructor calls it.
  virtual void stop() = 0;
  virtual ~Simulator() = default;

  // The port the simulator listens on.
  virtual uint16_t port() const = 0;

  // Copies bytes into or out of an area (db: the data block number, else ignored). Timers
  // and counters are addressed by byte offset (number n at 2n). false when the range is
  // outside the area or the data block does not exist; nothing is copied then.
  virtual bool write_area(Area area, int db, size_t offset, const void* data, size_t n) = 0;
  virtual bool read_area(Area area, int db, size_t offset, void* data, size_t n) const = 0;

  // Sets the fault trigger for the jobs that follow; delay_ms is the delay of late_answer
  // and the pause between the bytes of one_byte_at_a_time.
  virtual void set_fault(Fault fault, int delay_ms = 0) = 0;

  virtual Stats stats() const = 0;
};

// Parses the program's arguments (--port N, --pdu 240|480|960, --db NUMBER:SIZE repeated,
// --order-code TEXT, --address A, --max-items N, --max-connections N, --idle-timeout
// SECONDS) into config: true, or false with error set.
bool parse_arguments(int argc, const char* const* argv, Config& config, std::string& error);

}  // namespace s7sim
