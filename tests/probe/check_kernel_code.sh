#!/usr/bin/env bash
# Disassembles the given binaries and fails if any holds a fused multiply-add (it rounds once where
# the drawing rounds twice) or if none holds the AVX2 kernel's 256-bit conversions (so the first
# check cannot pass on a build that lost the kernel). Usage: check_kernel_code.sh OBJDUMP FILE...
set -euo pipefail
objdump=$1
shift
listing=$("$objdump" -d --no-show-raw-insn "$@")
fused=$(grep -cE '\svfn?m(add|sub)[a-z0-9]*\s' <<<"$listing" || true)
wide=$(grep -cE '\svcvtpd2ps\s+%ymm' <<<"$listing" || true)
echo "$* : $fused fused multiply-add, $wide 256-bit float conversions"
[[ $fused -eq 0 && $wide -gt 0 ]]
