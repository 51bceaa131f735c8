#!/usr/bin/env bash
# Builds the Windows and the Linux program, the web page and the native tests, then runs every test: the unit tests once more
# under AddressSanitizer and UndefinedBehaviorSanitizer with the soak and the allocation sweep, then the whole suite (unit, end to end under
# Wine, the page in headless Chromium, the packages, fuzz smoke run, benchmark smoke run). Extra arguments go to the last ctest, e.g. -L unit.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
bash tools/install-deps.sh --if-missing

cmake --preset windows >/dev/null
cmake --build build/windows -j "$jobs"
cmake --build build/windows -j "$jobs" --target package  # the zip and the installer, for the package tests
cmake --preset linux >/dev/null
cmake --build build/linux -j "$jobs"
cmake --build build/linux -j "$jobs" --target package    # the .deb
cmake --preset web >/dev/null
cmake --build build/web -j "$jobs"
cmake --preset native-sanitize >/dev/null
cmake --build build/native-sanitize -j "$jobs"
cmake --preset native >/dev/null
cmake --build build/native -j "$jobs"

echo "== unit tests, soak and allocation sweep under sanitizers"
ctest --preset native-sanitize -j "$jobs"
echo "== all tests"
ctest --preset native "$@"
