#!/usr/bin/env bash
# Runs the build's fuzz targets side by side for longer than the test command does, on a corpus
# that lasts between runs (build-fuzz/corpus/<target>), and prints each target's
# executions and coverage at the end. Exits non-zero when any target found something; its
# input is kept as build-fuzz/artifacts/<target>-crash-* (or -leak-, -timeout-).
#
#   bash tools/fuzz.sh            # ten minutes each
#   bash tools/fuzz.sh 3600       # an hour each
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: bash tools/fuzz.sh [seconds per target]" >&2
    exit 2
fi

source tools/packages.sh
kel_install_packages "${KEL_BUILD_PACKAGES[@]}" "${KEL_FUZZ_PACKAGES[@]}"
if [ ! -f build-fuzz/CMakeCache.txt ]; then
    CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_FUZZ=ON
else
    cmake -S . -B build-fuzz >/dev/null
fi
# The targets and their max_len, as the build defines them (tests/fuzz/CMakeLists.txt).
targets=()
declare -A max_len=()
while read -r target length; do
    targets+=("$target")
    max_len[$target]=$length
done <build-fuzz/fuzz_targets.txt
cmake --build build-fuzz -j"$(kel_jobs)" --target "${targets[@]/%/_fuzz}"

dir=build-fuzz/tests/fuzz
mkdir -p "$dir/logs"
pids=()
for target in "${targets[@]}"; do
    mkdir -p "build-fuzz/corpus/$target" build-fuzz/artifacts
    "$dir/${target}_fuzz" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
        "build-fuzz/corpus/$target" "tests/fuzz/$target" >"$dir/logs/$target.log" 2>&1 &
    pids+=($!)
done
echo "Fuzzing ${targets[*]} for $seconds s each; logs in $dir/logs/"

failed=()
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if ! wait "${pids[$i]}"; then
        failed+=("$target")
    fi
    done_line=$(grep -E '^#[0-9]+[[:space:]]+(DONE|INITED|pulse|NEW|REDUCE)' "$dir/logs/$target.log" | tail -1 || true)
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/logs/$target.log")
    cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\) corp: \([^ ]*\).*/cov: \1 ft: \2 corpus: \3/p' <<<"$done_line")
    printf '%-14s executions: %-12s %s\n' "$target" "${executions:-?}" "${cov:-?}"
done
if [ "${#failed[@]}" -ne 0 ]; then
    echo "FOUND: ${failed[*]} (see $dir/logs/ and $dir/*-crash-*, -leak-*, -timeout-*)" >&2
    exit 1
fi
echo "No findings."
