#!/usr/bin/env bash
# Makes the packages people install: the Debian package of the Linux program
# (build/linux/splinora_<version>_<arch>.deb) and the Windows installer with the zip beside it
# (build/windows/splinora-<version>-win64.exe and .zip). Prints each with its size.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --if-missing
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

for preset in linux windows; do
  cmake --preset "$preset" >/dev/null
  cmake --build "build/$preset" -j "$jobs" --target package
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/linux/CMakeCache.txt)
for file in build/linux/splinora_"$version"_*.deb build/windows/splinora-"$version"-win64.exe \
            build/windows/splinora-"$version"-win64.zip; do
  [ -f "$file" ] || { echo "missing: $file" >&2; exit 1; }
  printf '%s\t%s bytes\n' "$file" "$(stat -c %s "$file")"
done
