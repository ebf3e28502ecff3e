#!/usr/bin/env bash
# Installs whatever is missing, builds, makes a demo folder and starts the launcher there,
# as it would start at login: the boot sequence runs DAILY.BAT, then the reminder shows
# today's, belated and recurring messages.
#
#   bash tools/demo.sh [--no-start] [FOLDER]      (FOLDER: ./demo by default)
#
# Each run sets the demo up afresh for today; a KELVARIN.DAT left by an earlier run is
# kept as KELVARIN.DAT.previous.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh

start=1
demo=demo
for arg in "$@"; do
    case $arg in
        --no-start) start=0 ;;
        -h | --help) sed -n '2,10p' "$0"; exit 0 ;;
        -*) echo "unknown option: $arg" >&2; exit 2 ;;
        *) demo=$arg ;;
    esac
done

# less: a viewer to name when the program asks for one.
kel_install_packages "${KEL_BUILD_PACKAGES[@]}" less

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
if ! cmake --build build -j"$(kel_jobs)" --target kelvarin kel_main; then
    echo "The build of kelvarin and kel_main failed (see above)." >&2
    exit 1
fi

mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
cp -f build/bin/kelvarin build/bin/kel_main "$demo/"
if [ -e "$demo/KELVARIN.DAT" ]; then
    mv -f "$demo/KELVARIN.DAT" "$demo/KELVARIN.DAT.previous"
fi

# The names are the dates on which the messages are due, MM-DD-YY.APT, in upper case;
# a "$" stands for any month, day or year.
name() { date -d "$1" +%m-%d-%y.APT; }
message() {  # file, date of last write, lines...
    local file=$demo/$1 when=$2
    shift 2
    printf '%s\n' "$@" >"$file"
    touch -d "$when" "$file"
}
today_long=$(date '+%A, %B %-d')
month=$(date +%m)
day=$(date +%d)

message "$(name today)" today \
    "$today_long: lunch with Ann at 12:30, at the corner cafe." \
    "Bring the photos from the trip." \
    "(Due today only: the file is named for today's date.)"
message "$(name '3 days ago')" '3 days ago' \
    "$(date -d '3 days ago' '+%A, %B %-d'): call the garage about the winter tyres." \
    "(Belated: its day has passed and the file is still here.)"
message "$(name '10 days ago')" '10 days ago' \
    "$(date -d '10 days ago' '+%A, %B %-d'): return the library books." \
    "(Belated too. Delete it after viewing, and it stops coming back.)"
message "\$\$-$day-\$\$.APT" '20 days ago' \
    "Day $((10#$day)) of every month: pay the rent." \
    "(Recurring: any month, any year.)"
message "$month-\$\$-\$\$.APT" '20 days ago' \
    "All through $(date +%B): water the plants on the balcony every evening." \
    "(Recurring: every day of this month, any year.)"
message "\$\$-\$\$-\$\$.APT" '20 days ago' \
    "Every day: back up the documents folder." \
    "(Recurring: every day.)"

# Run once a day at login by the launcher, through /bin/sh (or $COMSPEC when set).
printf '%s\n' 'echo "DAILY.BAT: Good morning! This line comes from the demo folder'"'"'s daily batch file."' \
    >"$demo/DAILY.BAT"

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
