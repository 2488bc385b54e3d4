// s7sim --port N [--pdu 240|480|960] [--db NUMBER:SIZE]... [--order-code TEXT]
//       [--address A] [--max-items N] [--max-connections N] [--idle-timeout SECONDS]
// Serves until SIGINT or SIGTERM, then stops cleanly.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "s7sim/s7sim.h"

namespace {

std::atomic<bool> stop_requested{false};

// Does nothing but set the flag, as little else is allowed inside a signal handler; main polls it.
extern "C" void on_signal(int) { stop_requested = true; }

}  // namespace

int main(int argc, char** argv) {
  s7sim::Config config;
  // Replaces Config's default of 0 (a free port) before parsing, so --port still wins.
  config.port = 102;
  std::string error;
  if (!s7sim::parse_arguments(argc, argv, config, error)) {
    std::fprintf(stderr,
                 "s7sim: %s\nusage: s7sim --port N [--pdu 240|480|960] [--db NUMBER:SIZE]... "
                 "[--order-code TEXT] [--address A] [--max-items N] [--max-connections N] "
                 "[--idle-timeout SECONDS]\n",
                 error.c_str());
    // Exit code 2 means bad arguments, 1 a simulator that could not start.
    return 2;
  }
  // Installed before the start, so a signal arriving during it is remembered and ends the wait
  // loop at once.
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::unique_ptr<s7sim::Simulator> sim = s7sim::Simulator::start(config, &error);
  if (!sim) {
    std::fprintf(stderr, "s7sim: %s\n", error.c_str());
    return 1;
  }
  // The port comes from the simulator, since with --port 0 config does not hold the real one.
  std::printf("s7sim: listening on %s:%u, PDU %d\n", config.address.c_str(), sim->port(), config.pdu);
  // Output to a pipe is buffered; flushing lets a waiting program see the line now.
  std::fflush(stdout);
  while (!stop_requested) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Stopping joins the threads first, so the counts read next are final.
  sim->stop();
  const s7sim::Stats s = sim->stats();
  std::printf("s7sim: stopped after %llu connections, %llu jobs\n", static_cast<unsigned long long>(s.connections),
              static_cast<unsigned long long>(s.jobs));
  return 0;
}
