#!/usr/bin/env bash
# Disassembles the given binaries and fails if a fused multiply-add (it rounds once where the drawing
# rounds twice) appears anywhere but in the exact-path vertex code of the FMA kernels, whose fused
# products are exact; or if no 256-bit float conversions (the AVX2 kernels) or no fused
# multiply-adds in those kernels are found, so the checks cannot pass on a build that lost a kernel.
# Usage: check_kernel_code.sh OBJDUMP FILE...
set -euo pipefail
objdump=$1
shift
listing=$("$objdump" -d -C --no-show-raw-insn "$@")
counts=$(awk '
  /^[0-9a-f]+ <.*>:$/ { allowed = ($0 ~ /(avx2fma|avx512)::exact(Vertices|Block)</) }
  /[ \t]vfn?m(add|sub)[a-z0-9]*[ \t]/ { if (allowed) inside++; else outside++ }
  /[ \t]vcvtpd2ps[ \t]+%ymm/ { wide++ }
  END { printf "%d %d %d\n", outside, inside, wide }' <<<"$listing")
read -r outside inside wide <<<"$counts"
echo "$* : $outside fused multiply-add outside the FMA kernels' exact sums, $inside inside," \
  "$wide 256-bit float conversions"
[[ $outside -eq 0 && $inside -gt 0 && $wide -gt 0 ]]
