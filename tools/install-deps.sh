#!/usr/bin/env bash
# Installs the Debian packages Splinora's build and tests need, by set: `linux` (the Linux program),
# `exe` (the Windows program, run under Wine), `web` (the page and its server), `all` (every build and
# test; the default). With --if-missing it does nothing when the set is there already (so tools/run.sh
# and tools/test.sh can call it every time). Another package manager at work (an upgrade, a .deb being
# installed) is waited for, up to 10 minutes, instead of failing.
#   tools/install-deps.sh [--if-missing] [linux | exe | web | all]...
set -euo pipefail

linux=(
  cmake make g++ pkg-config libgl-dev                                 # the build
  zlib1g-dev                                                          # the PNG encoder of the Linux program and native tests
  libsdl2-dev xfonts-base libx11-dev libxcb1-dev                      # the Linux program (its boxes need X core fonts)
)
exe=(
  cmake make
  g++-mingw-w64-x86-64-posix mingw-w64-tools                          # splinora.exe
  libz-mingw-w64-dev                                                  # zlib for the exe, linked statically (libz.a)
  wine64                                                              # which runs it on Linux
)
web=(
  cmake make
  emscripten                                                          # the page
  python3                                                             # its server on 127.0.0.1
)
tests=(
  libgtest-dev libbenchmark-dev                                       # native build and unit tests
  zlib1g-dev  # the unit tests inflate the PNGs the program writes, to check every pixel
  wine64 xvfb libx11-dev libxtst-dev libxrandr-dev                    # end-to-end tests, running under Wine
  clang libclang-rt-14-dev                                            # the fuzzer
  libfreetype-dev fonts-dejavu-core                                   # the font generator
  libosmesa6-dev python3-matplotlib                                   # real-OpenGL benchmark, its plots
  chromium chromium-driver python3-selenium                           # the page's tests
  python3                                                             # the walkthrough's PNG pictures
  dpkg-dev file nsis                                                  # the .deb (shlibdeps) and the Windows installer
  lintian desktop-file-utils appstream man-db                         # the package tests' validators
)

usage() {
  echo "usage: tools/install-deps.sh [--if-missing] [linux | exe | web | all]..." >&2
  exit 2
}

if_missing=0
sets=()
for argument in "$@"; do
  case "$argument" in
    --if-missing) if_missing=1 ;;
    linux | exe | web | all) sets+=("$argument") ;;
    *) usage ;;
  esac
done
[ "${#sets[@]}" -gt 0 ] || sets=(all)

packages=()
for set in "${sets[@]}"; do
  case "$set" in
    linux) packages+=("${linux[@]}") ;;
    exe) packages+=("${exe[@]}") ;;
    web) packages+=("${web[@]}") ;;
    all) packages+=("${linux[@]}" "${exe[@]}" "${web[@]}" "${tests[@]}") ;;
  esac
done
# Each package once, in the order first named.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

command -v apt-get >/dev/null 2>&1 || exit 0  # not Debian (e.g. MSYS2 on Windows): see the README

if [ "$if_missing" = 1 ]; then
  missing=0
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing=1
  done
  [ "$missing" = 1 ] || exit 0
fi

sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# apt-get waits for dpkg's lock itself with this (and says so); the package lists' lock, which
# `update` takes, it does not wait for, so that is tried again here within the same 10 minutes.
lock_wait=600
apt=($sudo apt-get -o DPkg::Lock::Timeout=$lock_wait)
deadline=$((SECONDS + lock_wait))
told=0
until output=$("${apt[@]}" update 2>&1); do
  if ! grep -q "Could not get lock" <<<"$output" || [ "$SECONDS" -ge "$deadline" ]; then
    printf '%s\n' "$output" >&2
    exit 1
  fi
  [ "$told" = 1 ] || echo "tools/install-deps.sh: another package manager holds the package lists; waiting for it (up to $((lock_wait / 60)) minutes)" >&2
  told=1
  sleep 5
done
printf '%s\n' "$output"
"${apt[@]}" install -y --no-install-recommends "${packages[@]}"
