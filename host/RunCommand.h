// Trial host command "run": a whole simulation run of one block through the exports, as
// the simulation host drives it, against a PLC or the embedded simulator.
#pragma once
#include <string>
#include <vector>

#include "host/DriverModule.h"

// args: the command's words after "run". Returns the process exit code.
int cmd_run(DriverModule& driver, const std::vector<std::string>& args);

inline constexpr const char* run_command_usage =
    "  run HOSTPATH --block K --steps N [--plc HOST:PORT] [--input SIGNAL] [--sysfile FILE]\n"
    "                       DR_CanSim, DR_InitSim, N steps of DR_Sim, DR_EndSim; one CSV line per\n"
    "                       step (step, input pins, output pins). SIGNAL: const:V, ramp:A:B or\n"
    "                       sine:AMP:PERIOD (default ramp:0:100). Without --plc, a card that\n"
    "                       connects over ISO over TCP runs against an embedded simulator on a\n"
    "                       free loopback port. The block's assignment comes from FILE, else from\n"
    "                       the stored section in HOSTPATH itself; the configuration file from\n"
    "                       beside HOSTPATH when one lies there, else the card's own.\n";
