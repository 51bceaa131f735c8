#!/usr/bin/env bash
# Builds splinora.exe and starts it: natively on Windows (MSYS2), under Wine elsewhere.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --if-missing
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc 2>/dev/null || echo 2)"
cd build/windows  # the font is read from data/ beside the exe, relative to the working directory
case "$(uname -s)" in
  MINGW* | MSYS* | CYGWIN*) exec ./splinora.exe ;;
esac
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
# The program needs neither .NET nor the HTML engine; without this Wine offers to download them when
# it makes a new prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
WINEDEBUG=${WINEDEBUG:--all} exec "$wine" ./splinora.exe
