// The Linux build's driver runs its dialogs on the headless backend: no window opens, so the
// dialog commands refuse before they open a card.
#include <cstdio>

#include "host/DialogCommands.h"

namespace {

int no_windows(const char* command) {
  std::fprintf(stderr,
               "zkhost: %s: this build of the driver has no windows (its dialogs run headless); the "
               "dialogs open in the Windows build, e.g. under wine: wine zkhost.exe %s ...\n",
               command, command);
  return 1;
}

}  // namespace

int cmd_config(DriverModule&, const std::vector<std::string>&) { return no_windows("config"); }
int cmd_block(DriverModule&, const std::vector<std::string>&) { return no_windows("block"); }
int cmd_test(DriverModule&, const std::vector<std::string>&) { return no_windows("test"); }
int cmd_shots(DriverModule&, const std::vector<std::string>&) { return no_windows("shots"); }
