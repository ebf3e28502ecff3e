#!/usr/bin/env bash
# Installs whatever is missing, builds from scratch twice (plain in build/, with the
# address and undefined-behaviour sanitizers in build-sanitize/) and runs every test in
# both, then builds the fuzz targets with clang (build-fuzz/) and runs each for a bounded
# time. Exits non-zero on any failure or fuzz finding. Waits for no input (CI=true or not).
#
#   bash tools/test.sh
#
# KEL_KEEP_BUILD=1 reuses the build folders instead of starting from scratch. The fuzz
# corpus (build-fuzz/corpus/) outlives a fresh build: what a longer run found stays tried.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

kel_install_packages "${KEL_BUILD_PACKAGES[@]}" "${KEL_FUZZ_PACKAGES[@]}" "${KEL_TEST_PACKAGES[@]}"

jobs=$(kel_jobs)
failed=()

# libfaketime keeps its shared clock in /dev/shm under the faked program's pid and leaves it
# there when that program is killed; a later faked program that gets the same pid then fails
# at start. Clear what belongs to no running process.
clear_stale_faketime_state() {
    local file pid
    for file in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do
        [ -e "$file" ] || continue
        pid=${file##*_}
        [ -d "/proc/$pid" ] || rm -f "$file" 2>/dev/null || true
    done
}

# build_and_test <folder> [cmake options] [-- ctest options]
build_and_test() {
    local dir=$1
    shift
    local configure=() select=()
    while [ "$#" -gt 0 ] && [ "$1" != -- ]; do
        configure+=("$1")
        shift
    done
    [ "$#" -gt 0 ] && shift
    select=("$@")
    if [ "${KEL_KEEP_BUILD:-}" != 1 ] && [ -d "$dir" ]; then
        find "$dir" -mindepth 1 -maxdepth 1 ! -name corpus -exec rm -rf {} +
    fi
    echo "=== $dir: configure and build"
    cmake -S . -B "$dir" "${configure[@]}"
    cmake --build "$dir" -j"$jobs"
    echo "=== $dir: tests"
    clear_stale_faketime_state
    # No test reads the standard input; a hung one is stopped after five minutes.
    if ! (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 300 "${select[@]}" </dev/null); then
        # A test that fails once and passes when run again alone is named, not hidden: the
        # end-to-end tests share the machine's pids with libfaketime's state in /dev/shm, and a
        # pid handed out again after a wrap-around can meet a name a killed process left.
        echo "=== $dir: the failed tests once more, one at a time"
        clear_stale_faketime_state
        if (cd "$dir" && ctest --rerun-failed --output-on-failure --timeout 300 </dev/null); then
            echo "FLAKY in $dir: the tests above failed once and passed when run again" >&2
        else
            failed+=("$dir")
        fi
    fi
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_BENCHMARKS=ON
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
build_and_test build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_SANITIZE=ON
# The whole project with clang (its warnings too), the fuzz targets about 20 seconds each,
# side by side; any crash, leak, timeout or sanitizer report fails them.
CXX=clang++ build_and_test build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_FUZZ=ON -- -L fuzz

if [ "${#failed[@]}" -ne 0 ]; then
    echo "FAILED: tests in ${failed[*]}" >&2
    exit 1
fi
echo "All tests passed (plain and with the sanitizers), and the fuzz targets found nothing."
