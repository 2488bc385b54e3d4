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
