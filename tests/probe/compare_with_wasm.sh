#!/usr/bin/env bash
# Runs the vertex probe natively and its WebAssembly build (the page's kernel: the SSE2 code compiled
# to WebAssembly SIMD) under Node, and compares their SSE2 lines: the same call count and hash.
# Usage: compare_with_wasm.sh NATIVE_PROBE WASM_PROBE_JS NODE
# Exit 77 (skipped) when the WebAssembly probe or Node is missing.
set -euo pipefail
native=$1 wasm=$2 node=$3

if [[ ! -f $wasm ]]; then echo "skipped: $wasm not built (cmake --preset web)"; exit 77; fi
if [[ -z $node || ! -x $node ]]; then echo "skipped: node not found"; exit 77; fi

native_out=$("$native")
wasm_out=$("$node" "$wasm")
echo "native build:"; echo "$native_out"
echo "WebAssembly under Node:"; echo "$wasm_out"
native_sse2=$(grep '^sse2 ' <<<"$native_out" || true)
wasm_sse2=$(grep '^sse2 ' <<<"$wasm_out" || true)
if [[ -z $native_sse2 || -z $wasm_sse2 ]]; then echo "FAIL: a build printed no sse2 line"; exit 1; fi
if [[ $(grep -vc '^dispatch ' <<<"$wasm_out") -ne 1 || $wasm_out != *"dispatch sse2"* ]]; then
  echo "FAIL: the WebAssembly build must offer only its SSE2 kernel"; exit 1
fi
if [[ $native_sse2 != "$wasm_sse2" ]]; then echo "FAIL: the page's kernel draws differently from the native build"; exit 1; fi
echo "same vertices: $wasm_sse2"
