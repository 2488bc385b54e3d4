#!/usr/bin/env bash
# Builds libintl for the Windows build from Debian's gettext sources, once; the result is
# cached under build/libintl-win32 (include/libintl.h, lib/libintl.a).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(pwd)/build/libintl-win32
if [ -f "$out/lib/libintl.a" ] && [ -f "$out/include/libintl.h" ]; then
  exit 0
fi
work=$(pwd)/build/libintl-src
rm -rf "$work" && mkdir -p "$work"
( cd "$work" && apt-get source --download-only gettext >/dev/null 2>&1 )
tarball=$(ls "$work"/gettext_*.orig.tar.* | head -n 1)
tar -C "$work" -xf "$tarball"
src=$(ls -d "$work"/gettext-*/ | head -n 1)
cd "$src/gettext-runtime"
./configure --host=i686-w64-mingw32 --prefix="$out" --enable-static --disable-shared \
  --with-included-gettext --disable-java --disable-csharp --disable-libasprintf \
  --disable-openmp --disable-c++ CC=i686-w64-mingw32-gcc-posix >"$work/configure.log" 2>&1
make -C intl -j "$(nproc)" >"$work/make.log" 2>&1
make -C intl install >>"$work/make.log" 2>&1
rm -rf "$work"
echo "libintl for win32 built in $out"
