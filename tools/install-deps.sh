#!/usr/bin/env bash
# Installs the Debian packages Splinora's build and tests need. With --if-missing it does nothing when
# they are all there already (so tools/run.sh and tools/test.sh can call it every time).
set -euo pipefail

packages=(
  cmake make g++ pkg-config libgtest-dev libbenchmark-dev libgl-dev  # native build and unit tests
  zlib1g-dev  # the PNG encoder of the Linux program and native tests; the tests inflate its PNGs
  libz-mingw-w64-dev  # the same zlib for splinora.exe, linked statically (libz.a)
  g++-mingw-w64-x86-64-posix mingw-w64-tools                          # splinora.exe
  libsdl2-dev xfonts-base libx11-dev libxcb1-dev                      # the Linux program (its boxes need X core fonts)
  wine64 xvfb libx11-dev libxtst-dev libxrandr-dev                    # end-to-end tests, running under Wine
  clang libclang-rt-14-dev                                            # the fuzzer
  libfreetype-dev fonts-dejavu-core                                   # the font generator
  libosmesa6-dev python3-matplotlib                                   # real-OpenGL benchmark, its plots
  emscripten chromium chromium-driver python3-selenium                # the web page and its tests
  python3                                                             # the walkthrough's PNG pictures
  dpkg-dev file nsis                                                  # the .deb (shlibdeps) and the Windows installer
  lintian desktop-file-utils appstream man-db                         # the package tests' validators
)

command -v apt-get >/dev/null 2>&1 || exit 0  # not Debian (e.g. MSYS2 on Windows): see the README

if [ "${1:-}" = "--if-missing" ]; then
  missing=0
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing=1
  done
  [ "$missing" = 1 ] || exit 0
fi

sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${packages[@]}"
