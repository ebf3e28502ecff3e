#!/usr/bin/env bash
# Builds KELVARIN MANAGER in Release, installs it with cmake --install into a temporary folder,
# and prints one table of its benchmark figures, each measured in this run side by side with
# what a user would run instead (remind, anacron, /bin/sh), both sides as whole processes on a
# terminal, as ratios: these machines are shared and noisy, so absolute times mean little.
#
#   tools/bench.sh            the full run (about three minutes)
#   tools/bench.sh --quick    fewer repetitions and 3 s idle windows, for a look
#
# Installs Debian's anacron and remind when they are missing. The build goes to build-bench/
# (KEL_BENCH_BUILD overrides), with KEL_BENCH_JOBS jobs (default: every CPU); the build's and
# the progress lines go to the log named at the end.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${KEL_BENCH_BUILD:-$here/build-bench}
quick=0
for arg in "$@"; do
  case $arg in
    --quick) quick=1 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) echo "bench.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done

find_tool() { command -v "$1" 2>/dev/null || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; } || true; }
missing=()
[ -n "$(find_tool anacron)" ] || missing+=(anacron)
[ -n "$(find_tool remind)" ] || missing+=(remind)
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "bench.sh: installing ${missing[*]} from Debian" >&2
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2 ||
    { $sudo apt-get update >&2 && $sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2; }
fi
anacron=$(find_tool anacron)
remind=$(find_tool remind)

log=$(mktemp "${TMPDIR:-/tmp}/kel-bench-XXXXXX.log")
echo "bench.sh: building Release in $build" >&2
if ! { cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKEL_BENCHMARKS=ON &&
       cmake --build "$build" -j"${KEL_BENCH_JOBS:-$(nproc)}" --target kel_main kelvarin kel_bench_scan kel_bench_programs; } >>"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "bench.sh: the build failed; the whole log is $log" >&2
  exit 1
fi
# The programs measured are an installed copy, as a user's are: the product's plain install, and
# beside it the benchmarks' own programs (the scan driver, the floors) installed the same way.
installed=$(mktemp -d "${TMPDIR:-/tmp}/kel-bench-install-XXXXXX")
trap 'rm -rf "$installed"' EXIT
if ! { cmake --install "$build" --prefix "$installed/kelvarin" &&
       cmake --install "$build" --prefix "$installed/helpers" --component kel_bench; } >>"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "bench.sh: cmake --install failed; the whole log is $log" >&2
  exit 1
fi
if ((quick)); then
  scan_flags=(--pairs=11)
  program_flags=(--runs=7 --idle-seconds=3)
else
  scan_flags=(--pairs=41)
  program_flags=(--runs=61 --idle-seconds=10)
fi

echo "KELVARIN MANAGER benchmarks, $(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs"
echo "remind: $($remind -h 2>&1 | sed -n 's/^REMIND \([^ ]*\).*/\1/p' | head -1), anacron: $($anacron -V 2>&1 | head -1), /bin/sh -> $(readlink -f /bin/sh)"
echo
printf '| # | Figure | KELVARIN MANAGER | Peer | Ratio | In-process: ours; ratio | Target | Met |\n|---|---|---|---|---|---|---|---|\n'
echo "bench.sh: figure 1, the scan beside remind" >&2
"$build/bench/kel_bench_scan" --table-only --remind="$remind" --helpers="$installed/helpers" "${scan_flags[@]}" 2>>"$log"
echo "bench.sh: figures 2 to 5, the programs on a terminal" >&2
"$build/bench/kel_bench_programs" --table-only --bin="$installed/kelvarin" --helpers="$installed/helpers" \
  --anacron="$anacron" "${program_flags[@]}" 2>>"$log"
echo
echo "Ratio: ours / the peer's, both whole processes on a pty, as min / median of interleaved pairs (for figure 4: bytes written / a plain encoding of the screen change)."
echo "In-process: the same scan timed inside a running process, against the peer's whole process."
echo "bench.sh: the build's output and the progress lines are in $log" >&2
