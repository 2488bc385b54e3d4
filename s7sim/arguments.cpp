/*
 * Turns the command line into a Config. Each value is checked before it is stored, and the first
 * bad one ends parsing with an error text; options before it have already changed config.
 * Repeating an option overwrites its earlier value, except --db, which adds a block each time.
 * Duplicate block numbers pass here and are refused by Simulator::start.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "s7sim/s7sim.h"

namespace s7sim {
namespace {

// Succeeds only when strtol consumes the whole text, so "80x" is refused; out stays untouched on
// failure.
bool to_number(const char* text, long low, long high, long& out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (*end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace

bool parse_arguments(int argc, const char* const* argv, Config& config, std::string& error) {
  // Every option takes one value: the words go by in pairs.
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    // A last option without its value gets nullptr, which every known option refuses.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long n = 0;
    if (arg == "--port") {
      // The comma operator sets error first; the value returned is false.
      if (!to_number(value, 0, 65535, n)) return error = "--port needs a number 0..65535", false;
      config.port = static_cast<uint16_t>(n);
    } else if (arg == "--pdu") {
      // The range alone would let 300 through, hence the three comparisons.
      if (!to_number(value, 240, 960, n) || (n != 240 && n != 480 && n != 960))
        return error = "--pdu needs 240, 480 or 960", false;
      config.pdu = static_cast<int>(n);
    } else if (arg == "--max-items") {
      if (!to_number(value, 1, 255, n)) return error = "--max-items needs a number 1..255", false;
      config.max_items = static_cast<int>(n);
    } else if (arg == "--max-connections") {
      if (!to_number(value, 1, max_connections_limit, n))
        return error = "--max-connections needs a number 1.." + std::to_string(max_connections_limit), false;
      config.max_connections = static_cast<int>(n);
    } else if (arg == "--idle-timeout") {
      if (!to_number(value, 0, 86400, n)) return error = "--idle-timeout needs seconds 0..86400 (0: never)", false;
      // The limit of 86400 seconds gives 86,400,000 ms, which fits an int.
      config.idle_timeout_ms = static_cast<int>(n) * 1000;
    } else if (arg == "--db") {
      const char* colon = value ? std::strchr(value, ':') : nullptr;
      long size = 0;
      // For "10:512" the part before the colon is copied to get its own terminating zero, giving
      // block 10 with 512 bytes.
      if (colon == nullptr || !to_number(std::string(value, colon).c_str(), 0, 65535, n) ||
          !to_number(colon + 1, 0, 65536, size))
        return error = "--db needs NUMBER:SIZE (0..65535, 0..65536)", false;
      config.dbs.emplace_back(static_cast<int>(n), static_cast<size_t>(size));
    } else if (arg == "--order-code") {
      if (value == nullptr || std::strlen(value) > 20)
        return error = "--order-code needs a text of up to 20 characters", false;
      config.order_code = value;
    } else if (arg == "--address") {
      if (value == nullptr) return error = "--address needs an IPv4 address", false;
      config.address = value;
    } else {
      error = "unknown argument: " + arg;
      return false;
    }
  }
  return true;
}

}  // namespace s7sim
