#!/usr/bin/env bash
# Builds Splinora and starts it: on Linux the native program (SDL2), with --exe the Windows program
# under Wine, with --web the page, served on 127.0.0.1; on Windows (MSYS2) the exe. Says how the
# program ended.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --if-missing
jobs=$(nproc 2>/dev/null || echo 2)

mode=native
case "${1:-}" in
  --exe) mode=exe ;;
  --web) mode=web ;;
  "") ;;
  *) echo "usage: tools/run.sh [--exe | --web]" >&2; exit 2 ;;
esac
case "$(uname -s)" in
  MINGW* | MSYS* | CYGWIN*) [ "$mode" = web ] || mode=windows ;;
esac

# The page: built, then served from build/web on this machine only, until Ctrl+C.
if [ "$mode" = web ]; then
  cmake --preset web >/dev/null
  cmake --build build/web -j "$jobs"
  port=${PORT:-8080}
  echo "Splinora's page: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi

if [ "$mode" = native ]; then
  cmake --preset linux >/dev/null
  cmake --build build/linux -j "$jobs"
  cd build/linux  # the font is read from data/ beside the program, relative to the working directory
  command=(./splinora)
else
  cmake --preset windows >/dev/null
  cmake --build build/windows -j "$jobs"
  cd build/windows
  if [ "$mode" = windows ]; then
    command=(./splinora.exe)
  else
    wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
    # The program needs neither .NET nor the HTML engine; without this Wine offers to download them
    # when it makes a new prefix.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    export WINEDEBUG=${WINEDEBUG:--all}
    command=("$wine" ./splinora.exe)
  fi
fi

status=0
"${command[@]}" || status=$?
case "$status" in
  0) echo "Splinora ended (exit code 0: closed, or a start-up failure it has shown)." ;;
  27) echo "Splinora ended with Escape (exit code 27)." ;;
  *) echo "Splinora ended (exit code $status)." ;;
esac
# Escape's code is the program's normal way out, not an error of this script.
[ "$status" = 0 ] || [ "$status" = 27 ] || exit "$status"
