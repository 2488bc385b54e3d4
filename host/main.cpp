// The trial host: drives the driver's exports in the order the simulation host does.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "host/BlockCommands.h"
#include "host/CardSession.h"
#include "host/DialogCommands.h"
#include "host/DriverModule.h"
#include "host/RunCommand.h"

namespace {

// The usage text: on standard output and exit code 0 when asked for, else on standard error
// and exit code 2.
int usage(bool asked = false) {
  std::fprintf(asked ? stdout : stderr,
               "usage: zkhost [--driver PATH] COMMAND ...\n"
               "       zkhost --help\n"
               "commands:\n"
               "  info                 print the driver's display name\n"
               "  open HOSTPATH        open a card for a host file; print its configuration file,\n"
               "                       settings and channels\n"
               "%s%s%s",
               block_commands_usage, run_command_usage, dialog_commands_usage);
  return asked ? 0 : 2;
}

int cmd_info(DriverModule& driver) {
  char name[512] = {};
  driver.DR_DLL(0, name);
  std::printf("%s\n", name);
  return 0;
}

// open HOSTPATH: opens and closes a card through the exports, then shows what it read.
int cmd_open(DriverModule& driver, const std::string& host_path) {
  { OpenCard card(driver, host_path); }
  print_configuration(host_path);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The driver's messages follow the user's language, as in a host; numbers keep the "."
  // of the module whatever the regional settings.
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string driver_path;
  if (args.size() >= 2 && args[0] == "--driver") {
    driver_path = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return usage();
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") return usage(true);
  try {
    DriverModule driver(driver_path.empty() ? DriverModule::default_path() : driver_path);
    const std::string& command = args[0];
    if (command == "info") return cmd_info(driver);
    if (command == "open" && args.size() == 2) return cmd_open(driver, DriverModule::host_file_path(args[1]));
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "pins") return cmd_pins(driver, rest);
    if (command == "hint") return cmd_hint(driver, rest);
    if (command == "sysfile") return cmd_sysfile(driver, rest);
    if (command == "doc") return cmd_doc(driver, rest);
    if (command == "run") return cmd_run(driver, rest);
    if (command == "config") return cmd_config(driver, rest);
    if (command == "block") return cmd_block(driver, rest);
    if (command == "test") return cmd_test(driver, rest);
    if (command == "shots") return cmd_shots(driver, rest);
    return usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zkhost: %s\n", e.what());
    return 1;
  }
}
