#!/usr/bin/env bash
# Makes a demo folder for today: a copy of the two programs and README.DOC, message files
# dated relative to today (one due today, two belated, three recurring) and a DAILY.BAT that
# says what it is and waits two seconds. Used by tools/demo.sh and by the end-to-end test of
# the demo.
#
#   bash tools/demo_folder.sh FOLDER PROGRAMS_FOLDER
#
# A KELVARIN.DAT already in FOLDER is kept as KELVARIN.DAT.previous, so that the demo
# starts afresh: the batch files and the reminder are due again. KEL_TEST_TODAY
# ("YYYY-MM-DD HH:MM:SS"), which the end-to-end tests set, makes the folder for that day
# instead of today.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: $0 FOLDER PROGRAMS_FOLDER" >&2
    exit 2
fi
demo=$1
programs=$2

mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
cp -f "$programs/kelvarin" "$programs/kel_main" "$programs/README.DOC" "$demo/"
if [ -e "$demo/KELVARIN.DAT" ]; then
    mv -f "$demo/KELVARIN.DAT" "$demo/KELVARIN.DAT.previous"
fi

# The names are the dates on which the messages are due, MM-DD-YY.APT, in upper case;
# a "$" stands for any month, day or year.
base=${KEL_TEST_TODAY:-}
on() { date -d "$base $1" "${@:2}"; }  # a date relative to the demo's day: on '3 days ago' +%d
name() { on "$1" +%m-%d-%y.APT; }
message() {  # file, date of last write, lines...
    local file=$demo/$1 when=$2
    shift 2
    printf '%s\n' "$@" >"$file"
    touch -d "$(on "$when" '+%Y-%m-%d %H:%M:%S')" "$file"
}
today_long=$(on now '+%A, %B %-d')
month=$(on now +%m)
day=$(on now +%d)

message "$(name today)" now \
    "$today_long: lunch with Ann at 12:30, at the corner cafe." \
    "Bring the photos from the trip." \
    "(Due today only: the file is named for today's date.)"
message "$(name '3 days ago')" '3 days ago' \
    "$(on '3 days ago' '+%A, %B %-d'): call the garage about the winter tyres." \
    "(Belated: its day has passed and the file is still here.)"
message "$(name '10 days ago')" '10 days ago' \
    "$(on '10 days ago' '+%A, %B %-d'): return the library books." \
    "(Belated too. Delete it after viewing, and it stops coming back.)"
message "\$\$-$day-\$\$.APT" '20 days ago' \
    "Day $((10#$day)) of every month: pay the rent." \
    "(Recurring: any month, any year.)"
message "$month-\$\$-\$\$.APT" '20 days ago' \
    "All through $(on now +%B): water the plants on the balcony every evening." \
    "(Recurring: every day of this month, any year.)"
message "\$\$-\$\$-\$\$.APT" '20 days ago' \
    "Every day: back up the documents folder." \
    "(Recurring: every day.)"

# Run once a day at login by the launcher, through /bin/sh (or $COMSPEC when set). It waits,
# so that its lines can be read before the reminder's screen comes.
cat >"$demo/DAILY.BAT" <<'EOF'
echo "DAILY.BAT: the demo folder's daily batch file, run at the day's first login."
echo "DAILY.BAT: it only prints these lines; your own daily jobs would go here."
echo "DAILY.BAT: the reminder follows in two seconds."
sleep 2
EOF
