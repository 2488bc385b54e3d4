#!/usr/bin/env bash
# The screenshots of the driver's dialogs for the README: the Windows build's trial host opens
# each dialog under wine and acts in it as a person does (as the test run does into
# build/win32/screenshots), and compressed copies go to docs/screenshots. Needs the win32
# preset built.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/wine-env.sh "$root/build/win32"
wine_start
trap wine_stop EXIT
out="$root/build/win32/screenshots"
mkdir -p "$out" docs/screenshots
( cd examples && wine "$root/build/win32/bin/zkhost.exe" shots "$(winepath -w "$out")" demo.mdl --block 1 )
for shot in config_mpi config_ppi config_tcp config_s7online config_channels block_pane test_running; do
  /usr/bin/convert "$out/$shot.png" -strip -define png:compression-level=9 "docs/screenshots/$shot.png"
done
