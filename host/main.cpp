// The trial host: drives the driver's exports in the order the simulation host does.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "host/DriverModule.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: zkhost [--driver PATH] COMMAND ...\n"
               "commands:\n"
               "  info                 print the driver's display name\n");
  return 2;
}

int cmd_info(DriverModule& driver) {
  char name[512] = {};
  driver.DR_DLL(0, name);
  std::printf("%s\n", name);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string driver_path;
  if (args.size() >= 2 && args[0] == "--driver") {
    driver_path = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return usage();
  try {
    DriverModule driver(driver_path.empty() ? DriverModule::default_path() : driver_path);
    const std::string& command = args[0];
    if (command == "info") return cmd_info(driver);
    return usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zkhost: %s\n", e.what());
    return 1;
  }
}
