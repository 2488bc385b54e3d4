#!/usr/bin/env bash
# Sets up the machine, builds the native driver and the trial host, and runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" >/dev/null
bin=build/native/bin
echo "\$ zkhost info"
"$bin/zkhost" info
# A run of the example block against the embedded simulator: the block's five input pins
# go out to five PLC addresses of five data types, and come back on its output pins one
# step later (each step reads before it writes). The card's per-user folder is a scratch one.
echo
echo "\$ zkhost run examples/demo.mdl --block 1 --steps 8"
XDG_DATA_HOME=$(mktemp -d) "$bin/zkhost" run examples/demo.mdl --block 1 --steps 8
