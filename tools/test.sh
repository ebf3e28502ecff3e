#!/usr/bin/env bash
# Installs whatever is missing, builds from scratch twice (plain in build/, with the
# address and undefined-behaviour sanitizers in build-sanitize/) and runs every test in
# both, then builds the fuzz targets with clang (build-fuzz/) and runs each for a bounded
# time. Exits non-zero on any failure or fuzz finding. Waits for no input (CI=true or not).
#
#   bash tools/test.sh
#
# A test that fails fails the run: no test is run again to see it pass. KEL_KEEP_BUILD=1
# reuses the build folders instead of starting from scratch. The fuzz corpus
# (build-fuzz/corpus/) and a fuzz target's findings (build-fuzz/artifacts/) outlive a fresh
# build: what a longer run found stays tried, and a crashing input stays to be looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

kel_install_packages "${KEL_BUILD_PACKAGES[@]}" "${KEL_FUZZ_PACKAGES[@]}" "${KEL_TEST_PACKAGES[@]}"

jobs=$(kel_jobs)
failed=()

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
        find "$dir" -mindepth 1 -maxdepth 1 ! -name corpus ! -name artifacts -exec rm -rf {} +
    fi
    echo "=== $dir: configure and build"
    cmake -S . -B "$dir" "${configure[@]}"
    cmake --build "$dir" -j"$jobs"
    echo "=== $dir: tests"
    # No test reads the standard input; a hung one is stopped after five minutes.
    if ! (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 300 "${select[@]}" </dev/null); then
        failed+=("$dir")
    fi
}

build_and_test build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_BENCHMARKS=ON
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
build_and_test build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_SANITIZE=ON
# The whole project with clang (its warnings too), the fuzz targets about 20 seconds each,
# side by side; any crash, leak, timeout or sanitizer report fails them.
CXX=clang++ build_and_test build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_FUZZ=ON -- -L fuzz

# What a fuzz target found, kept for a look.
if compgen -G "build-fuzz/artifacts/*" >/dev/null; then
    echo "Fuzz findings are kept in $PWD/build-fuzz/artifacts/:" >&2
    ls -l build-fuzz/artifacts/ >&2
fi
if [ "${#failed[@]}" -ne 0 ]; then
    echo "FAILED: tests in ${failed[*]}" >&2
    exit 1
fi
echo "All tests passed (plain and with the sanitizers), and the fuzz targets found nothing."
