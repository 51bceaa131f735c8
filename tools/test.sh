#!/usr/bin/env bash
# Builds the Windows program and the native tests, then runs every test (unit, end to end under
# Wine, fuzz smoke run, benchmark smoke run). Extra arguments go to ctest, e.g. -L unit.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native "$@"
