// Trial host commands about one block: its pins and hints, its system-file section and its
// documentation lines, each driven through the exports' line protocol as a host does.
#pragma once
#include <string>
#include <vector>

#include "host/DriverModule.h"

// args: the command's words after the command name. Each returns the process exit code.
int cmd_pins(DriverModule& driver, const std::vector<std::string>& args);
int cmd_hint(DriverModule& driver, const std::vector<std::string>& args);
int cmd_sysfile(DriverModule& driver, const std::vector<std::string>& args);
int cmd_doc(DriverModule& driver, const std::vector<std::string>& args);

inline constexpr const char* block_commands_usage =
    "  pins HOSTPATH --block K [--sysfile FILE]\n"
    "                       the block's pin record (names of its input and output pins)\n"
    "  hint HOSTPATH --block K --dir in|out --pin N [--text T] [--sysfile FILE]\n"
    "                       the hint text of one pin\n"
    "  sysfile write HOSTPATH --block K [--sysfile FILE]\n"
    "                       the lines a host stores for the block in its system file\n"
    "  sysfile read HOSTPATH --block K FILE\n"
    "                       hands stored lines back and prints the resulting assignment\n"
    "  doc HOSTPATH --block K [--sysfile FILE]\n"
    "                       the block's documentation lines\n"
    "  (--sysfile FILE first hands the block's stored system-file lines from FILE to the card)\n";
