// The trial host: drives the driver's exports in the order the simulation host does.
#include <clocale>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "common/TreeText.h"
#include "driver/HW_DataTypes.h"
#include "driver/Hw_Card.h"
#include "host/BlockCommands.h"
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
               "%s%s",
               block_commands_usage, run_command_usage);
  return asked ? 0 : 2;
}

int cmd_info(DriverModule& driver) {
  char name[512] = {};
  driver.DR_DLL(0, name);
  std::printf("%s\n", name);
  return 0;
}

// open HOSTPATH: opens and closes a card through the exports. The handle is opaque, so what
// the card read is shown by reading the same configuration file again with the driver's
// own classes, at the path the driver's own rule gives.
int cmd_open(DriverModule& driver, const std::string& host_path) {
  char name[512] = {};
  driver.DR_DLL(0, name);
  ZKCardHandle card = nullptr;
  driver.DR_OpenHw(&card, host_path.c_str());
  if (!card) {
    std::fprintf(stderr, "zkhost: the driver opened no card for \"%s\"\n", host_path.c_str());
    return 1;
  }
  const TCard view(card_file_path(host_path));
  const std::string& file = view.ConfigInfo.FileName;
  std::printf("configuration file: %s\n", file.c_str());
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    std::fclose(f);
  } else {
    std::printf("  (missing or unreadable: the card runs with the default settings and an empty tree)\n");
  }
  std::printf("settings:\n");
  TStringList settings;
  view.ConfigInfo.SaveTo(settings);
  for (const std::string& line : settings) std::printf("  %s\n", line.c_str());
  const int stopped = read_tree_text(view.TreeText).stopped_at;
  if (stopped >= 0) {
    std::printf(
        "warning: tree line %d is more than one level deeper than the line before; it and the lines "
        "after it give no channels\n",
        stopped + 1);
  }
  std::printf("channels: %d\n", view.Channels->Count());
  for (int i = 0; i < view.Channels->Count(); ++i) {
    const TChannel& ch = *view.Channels->GetChannel(i);
    const TDataTypeInfo* type = data_type_info(ch.GetOption(1));
    std::printf("  %s: area %c, kind %d, address %d, data block %d, direction %s, data type %s\n", ch.Name.c_str(),
                ch.Area, ch.Kind, ch.Address, ch.DBNumber, ch.IsInput ? "Inputs" : "Outputs", type ? type->Name : "?");
  }
  driver.DR_CloseHw(card);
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
    return usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zkhost: %s\n", e.what());
    return 1;
  }
}
