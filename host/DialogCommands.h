// Trial host commands that open the driver's dialogs for a person, through the exports and
// with a window of the host's own as the application window: the hardware configuration,
// the block's channel assignment and the live test, and screenshots of each. The dialogs
// show real windows only in the Windows build (under wine on Linux); the Linux build has
// none, and there these commands say so and fail without opening anything.
#pragma once
#include <string>
#include <vector>

#include "host/DriverModule.h"

// args: the command's words after the command name. Each returns the process exit code.
int cmd_config(DriverModule& driver, const std::vector<std::string>& args);
int cmd_block(DriverModule& driver, const std::vector<std::string>& args);
int cmd_test(DriverModule& driver, const std::vector<std::string>& args);
int cmd_shots(DriverModule& driver, const std::vector<std::string>& args);

inline constexpr const char* dialog_commands_usage =
    "  config HOSTPATH      the hardware configuration dialog (DR_ConfigHw) of the card's own\n"
    "                       configuration file; afterwards what the card stores, as open shows it\n"
    "  block HOSTPATH --block K [--sysfile FILE]\n"
    "                       the block's channel assignment dialog (DR_ConfigBl); afterwards the\n"
    "                       block's section for the host's system file\n"
    "  test HOSTPATH --block K [--plc HOST:PORT] [--sysfile FILE]\n"
    "                       the live test dialog (DR_TestHw)\n"
    "  shots OUTDIR HOSTPATH --block K [--plc HOST:PORT] [--sysfile FILE]\n"
    "                       opens each dialog, acts in it as a person does and writes a PNG of it\n"
    "                       into OUTDIR (the configuration dialog with each connection frame and\n"
    "                       its channel page, the block dialog with its pane open, the live test\n"
    "                       running); nothing of the card is changed\n"
    "  (block, test and shots take the configuration and the block's assignment as run does,\n"
    "  and test and shots run against the embedded simulator as run does. The dialogs open in\n"
    "  the Windows build only; the Linux build has no windows.)\n";
