#!/usr/bin/env bash
# Long fuzz run of one target on one core, then a merge of its new coverage into the kept corpus.
# Usage: tools/fuzz-long.sh bmp|format|drawing SECONDS [BUILD_DIR]   (BUILD_DIR defaults to build/fuzz-long)
# The run works in a scratch corpus under BUILD_DIR seeded from the kept one; -merge=1 then copies into
# tests/fuzz/<kept corpus> only the inputs that add coverage. A crash input is left in BUILD_DIR and
# the script fails; keep it under tests/fuzz/regressions/<target>/ once the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-}
seconds=${2:-}
build=${3:-build/fuzz-long}
case "$target" in
  bmp) kept=tests/fuzz/corpus; max_len=2048 ;;      # the same bounds as fuzz.bmp_smoke
  format) kept=tests/fuzz/format_corpus; max_len=48 ;;  # and fuzz.format_smoke
  drawing) kept=tests/fuzz/drawing_corpus; max_len=4096; dict=tests/fuzz/drawing.dict ;;  # and fuzz.drawing_smoke
  *) echo "usage: $0 bmp|format|drawing SECONDS [BUILD_DIR]" >&2; exit 2 ;;
esac
if ! [[ "$seconds" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 bmp|format|drawing SECONDS [BUILD_DIR]" >&2
  exit 2
fi

[ -f "$build/CMakeCache.txt" ] || cmake --preset native -B "$build" >/dev/null
cmake --build "$build" --target "${target}_fuzzer" >/dev/null
fuzzer=$(realpath "$build/tests/fuzz/${target}_fuzzer")

work=$(realpath -m "$build/fuzz-long/$target")
mkdir -p "$work/corpus" "$work/artifacts"
cp -n "$kept"/* "$work/corpus/"
regressions=tests/fuzz/regressions/$target
extra=()
[ -d "$regressions" ] && extra+=("$regressions")
options=()
[ -n "${dict:-}" ] && options+=("-dict=$(realpath "$dict")")

echo "== $target: $seconds s, log in $work/run.log"
set +e
"$fuzzer" -max_total_time="$seconds" -max_len="$max_len" "${options[@]}" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "${extra[@]}" \
  >"$work/run.log" 2>&1
status=$?
set -e
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$work/run.log" || true
grep -E '^stat::' "$work/run.log" || true

before=$(find "$kept" -type f | wc -l)
"$fuzzer" -merge=1 -max_len="$max_len" -rss_limit_mb=2048 "$kept" "$work/corpus" \
  >"$work/merge.log" 2>&1
after=$(find "$kept" -type f | wc -l)
echo "== kept corpus $kept: $before files before the merge, $after after ($(du -sh --apparent-size "$kept" | cut -f1))"

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$work/artifacts")" ]; then
  echo "== the fuzzer stopped with status $status; inputs in $work/artifacts:" >&2
  ls -l "$work/artifacts" >&2
  exit 1
fi
