#!/bin/bash
# kill -9 at random moments of settings saves, many rounds: KELVARIN.DAT must always be one
# whole record (the old or a new one) and no temporary file may outlive the next saves, on the
# rename path and the in-place path.
#   bash tools/kill_loop.sh [rounds] [build folder]     (default 5000 rounds, build)
set -euo pipefail
rounds=${1:-5000}
build=${2:-build}
cd "$(dirname "$0")/.."
cmake --build "$build" -j8 --target e2e_tests kel_save_loop >/dev/null
KEL_KILL_ROUNDS=$rounds "$build/tests/e2e/e2e_tests" --gtest_filter='*KillLoop.*' | grep -E 'kill loop|PASSED|FAILED'
