#!/usr/bin/env bash
# Installs whatever is missing, builds, makes a demo folder and starts the launcher there,
# as it would start at login: the boot sequence runs DAILY.BAT, then the reminder shows
# today's, belated and recurring messages.
#
#   bash tools/demo.sh [--no-start] [FOLDER]      (FOLDER: demo/ in the source tree)
#
# Each run sets the demo up afresh for today; a KELVARIN.DAT left by an earlier run is
# kept as KELVARIN.DAT.previous.
set -euo pipefail
here=$PWD
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$script")/.."
source tools/packages.sh

start=1
demo=$PWD/demo
for arg in "$@"; do
    case $arg in
        --no-start) start=0 ;;
        -h | --help) sed -n '2,9p' "$script"; exit 0 ;;
        -*) echo "unknown option: $arg" >&2; exit 2 ;;
        /*) demo=$arg ;;
        *) demo=$here/$arg ;;
    esac
done

# less: a viewer to name when the program asks for one.
kel_install_packages "${KEL_BUILD_PACKAGES[@]}" less

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
if ! cmake --build build -j"$(kel_jobs)" --target kelvarin kel_main; then
    echo "The build of kelvarin and kel_main failed (see above)." >&2
    exit 1
fi

bash tools/demo_folder.sh "$demo" build/bin
demo=$(cd "$demo" && pwd)

echo
echo "Demo folder: $demo"
ls -l "$demo"
if [ "$start" != 1 ]; then
    echo "Start it with: cd '$demo' && ./kelvarin"
    exit 0
fi
if ! { : >/dev/tty; } 2>/dev/null; then
    echo "No terminal to start the launcher on. Start it with: cd '$demo' && ./kelvarin"
    exit 0
fi
cd "$demo"
exec ./kelvarin
