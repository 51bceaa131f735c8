#!/usr/bin/env bash
# Runs the vertex probe natively and its exe build under Wine and compares what they print: each
# kernel must give the same call count and hash in both builds, all kernels the same one, and both
# builds must pick the same kernel. Also checks the exes' kernel code (check_kernel_code.sh).
# Usage: compare_with_exe.sh NATIVE_PROBE EXE_PROBE WINE64 WINESERVER PREFIX_DIR [MINGW_OBJDUMP]
# Exit 77 (skipped) when the exe or Wine is missing.
set -euo pipefail
native=$1 exe=$2 wine=$3 wineserver=$4 prefix=$5 objdump=${6:-}

if [[ ! -f $exe ]]; then echo "skipped: $exe not built (cmake --preset windows)"; exit 77; fi
if [[ -z $wine || ! -x $wine || -z $wineserver ]]; then echo "skipped: wine64 not found"; exit 77; fi

native_out=$("$native")
mkdir -p "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
# The prefix's wineserver is ended when the script ends, however it ends.
trap '"$wineserver" -k 2>/dev/null || true' EXIT
exe_out=$("$wine" "$exe" </dev/null | tr -d '\r')

echo "native build:"; echo "$native_out"
echo "exe under Wine:"; echo "$exe_out"
status=0
if [[ $native_out != "$exe_out" ]]; then echo "FAIL: the exe draws differently from the native build"; status=1; fi
if [[ $(grep -vc '^dispatch ' <<<"$native_out") -lt 1 ]]; then echo "FAIL: no kernel ran"; status=1; fi
if [[ $(grep -v '^dispatch ' <<<"$native_out" | awk '{print $2, $3}' | sort -u | wc -l) -ne 1 ]]; then
  echo "FAIL: the kernels draw differently from each other"; status=1
fi
if [[ -n $objdump ]]; then
  bash "$(dirname "$0")/check_kernel_code.sh" "$objdump" "$exe" "$(dirname "$exe")/splinora.exe" || status=1
fi
exit $status
