#!/usr/bin/env bash
# Builds Splinora and starts it: on Linux the native program (SDL2), with --exe the Windows program
# under Wine, with --web the page, served on 127.0.0.1; on Windows (MSYS2) the exe. Says how the
# program ended.
set -euo pipefail
cd "$(dirname "$0")/.."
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
# Only the packages of what is built and started (the README gives each set's size).
case "$mode" in
  native) bash tools/install-deps.sh --if-missing linux ;;
  exe) bash tools/install-deps.sh --if-missing exe ;;
  web) bash tools/install-deps.sh --if-missing web ;;
esac

# The page's server on 127.0.0.1: `check PORT` says whether the port can be had, `serve PORT DIR`
# takes it and only then prints the address, serving until Ctrl+C.
web_server() {
  python3 - "$@" <<'PY'
import functools, http.server, sys

action, port = sys.argv[1], int(sys.argv[2])
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[3] if action == "serve" else ".")
handler.func.extensions_map = {**handler.func.extensions_map, ".wasm": "application/wasm"}
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as error:
    print("tools/run.sh: port %d on 127.0.0.1 is taken (%s): stop what uses it, or choose another port, "
          "for example PORT=%d tools/run.sh --web" % (port, error.strerror, port + 1 if port < 65535 else 8080),
          file=sys.stderr)
    sys.exit(1)
if action == "check":
    server.server_close()
    sys.exit(0)
print("Splinora's page: http://127.0.0.1:%d/  (Ctrl+C stops the server)" % port, flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
}

# The page: built, then served from build/web on this machine only, until Ctrl+C. A taken port is
# found before the build, and again when the server takes it.
if [ "$mode" = web ]; then
  port=${PORT:-8080}
  case "$port" in
    '' | *[!0-9]*) echo "tools/run.sh: PORT must be a number from 1 to 65535, not '$port'" >&2; exit 2 ;;
  esac
  if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "tools/run.sh: PORT must be a number from 1 to 65535, not '$port'" >&2
    exit 2
  fi
  web_server check "$port" || exit 1
  cmake --preset web >/dev/null
  cmake --build build/web -j "$jobs"
  web_server serve "$port" build/web || exit 1
  exit 0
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
    # Wine's first start makes its prefix and says so in three "wine:" lines (one of them a harmless
    # "failed to open ... syswow64\rundll32.exe" without 32-bit Wine): that is done here first, with
    # one line of ours instead and Wine's own kept in a log.
    prefix=${WINEPREFIX:-$HOME/.wine}
    if [ ! -e "$prefix/system.reg" ]; then
      log=$(mktemp "${TMPDIR:-/tmp}/splinora-wineboot.XXXXXX")
      echo "tools/run.sh: making Wine's prefix $prefix (once; a few seconds; Wine's output in $log)"
      "$wine" wineboot -i >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
    fi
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
