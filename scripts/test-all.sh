#!/usr/bin/env bash
# Sets up a fresh machine, builds every preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/setup.sh
bash scripts/libintl-win32.sh

for preset in native native-asan win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

# Wine: a prefix of the project's own under the build tree, created before the tests so
# that its first start is not counted against any test; one wineserver for the whole run.
source scripts/wine-env.sh "$root/build/win32"
wine_start

status=0
for preset in native native-asan win32; do
  echo "== tests: $preset"
  ctest --preset "$preset" -j "$jobs" || status=1
done
wine_stop

# The fuzz targets, a few seconds each.
bash scripts/fuzz.sh || status=1
exit $status
