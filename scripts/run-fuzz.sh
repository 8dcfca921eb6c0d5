#!/bin/bash
# Builds the libFuzzer targets with clang and AddressSanitizer and runs each
# for a bounded time. Usage: scripts/run-fuzz.sh [seconds-per-target]
set -euo pipefail
SECS="${1:-60}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ZORVA_FUZZ_BUILD:-$ROOT/build-fuzz}"
ls "$ROOT"/fuzz/*.cpp >/dev/null 2>&1 || { echo "no fuzz targets"; exit 0; }
# Compiler warnings fail the GCC build of the tests; this clang build with
# sanitizers shows its own without stopping the fuzzing.
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZORVA_BUILD_FUZZ=ON -DZORVA_BUILD_TESTS=OFF -DZORVA_BUILD_BENCH=OFF -DZORVA_WARNINGS_AS_ERRORS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
targets=()
for f in "$ROOT"/fuzz/*.cpp; do targets+=("fuzz_$(basename "$f" .cpp)"); done
cmake --build "$BUILD" --target "${targets[@]}"
status=0
for t in "${targets[@]}"; do
  corpus="$BUILD/corpus/$t"; mkdir -p "$corpus"
  seeds="$ROOT/fuzz/seeds/${t#fuzz_}"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== $t (${SECS}s)"
  bin="$BUILD/fuzz/$t"; [ -x "$bin" ] || bin="$BUILD/$t"
  if ! "$bin" -max_total_time="$SECS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "${args[@]}" 2>"$BUILD/$t.log"; then
    tail -40 "$BUILD/$t.log"; status=1
  fi
done
exit $status
