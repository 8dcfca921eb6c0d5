#!/bin/bash
# Sets up, builds and runs every test: the unit and database tests (embedded
# engine and a Firebird server on loopback), each in a process of its own and
# then each test binary as one process in shuffled order, then the fuzz
# targets for a bounded time. Run as root on a fresh Debian 12 machine
# (packages are installed with apt-get). Exits non-zero on any failure.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ZORVA_BUILD_DIR:-$ROOT/build}"
JOBS="$(nproc)"
FUZZ_SECONDS="${ZORVA_FUZZ_SECONDS:-45}"

bash "$ROOT/scripts/setup-packages.sh"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVA_BUILD_TESTS=ON -DZORVA_BUILD_BENCH=ON -DZORVA_WARNINGS_AS_ERRORS=ON
cmake --build "$BUILD" -j "$JOBS"

# The loopback server: started here unless one is already listening, and
# stopped on exit when this run started it (a server that is already gone is
# no failure).
stop_test_server() {
  local pid="${ZORVA_TEST_SERVER_PID:-}"
  [ -n "$pid" ] || return 0
  [ "$(cat /proc/"$pid"/comm 2>/dev/null)" = firebird ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}
trap 'stop_test_server || true' EXIT
eval "$(bash "$ROOT/scripts/start-test-server.sh")"
export QT_QPA_PLATFORM=offscreen

status=0
# Form files hold no SQL text (ctest runs this check too; here it is named first).
python3 "$ROOT/scripts/check-form-sql.py" || status=1
(cd "$BUILD" && ctest -j "$JOBS" --output-on-failure --timeout 600) || status=1
# Every test binary once more as one whole process, its tests shuffled (the
# seed is printed; ZORVA_SHUFFLE_SEED fixes it), several binaries at a time:
# a test that passes only in a process of its own fails here.
python3 "$ROOT/scripts/run-whole-binaries.py" "$BUILD" --jobs "$JOBS" --no-template || status=1

if [ "$FUZZ_SECONDS" != "0" ]; then
  bash "$ROOT/scripts/run-fuzz.sh" "$FUZZ_SECONDS" || status=1
fi

if [ $status -ne 0 ]; then
  echo "TESTS FAILED"
fi
exit $status
