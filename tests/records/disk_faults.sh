#!/usr/bin/env bash
# A save and a score recording onto a full disk (a small tmpfs mounted here
# when this user may mount) and into a read-only folder (played as an
# unprivileged user when run as root): the earlier files stay byte for byte,
# the game says so and goes on answering keys to its proper end.
#
# Usage: disk_faults.sh ZORVANO-HEADLESS
# Exits 77 (skipped) when neither case can be arranged on this machine.
set -u

runner=$(realpath "${1:?path of zorvano-headless}")
work=$(mktemp -d)
mounted=
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
ran=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# A saved game and a score table that an earlier run left.
earlier_files() {
    local dir=$1
    printf 'LLLLLLLLLLLLLL\r\n%.0s' $(seq 23) >"$dir/ZORVNO.GM"
    printf ' 3 \r\n' >>"$dir/ZORVNO.GM"
    printf 'OLD,01-02-1990,GRID 1,99,1\r\n%.0s' $(seq 10) >"$dir/ZORVANO.SCR"
    touch "$dir/NOMOUSE"
    cp "$dir/ZORVNO.GM" "$dir/ZORVANO.SCR" "$work/"
}

unchanged() {
    local dir=$1 what=$2
    cmp -s "$dir/ZORVNO.GM" "$work/ZORVNO.GM" || fail "$what: the saved game changed"
    cmp -s "$dir/ZORVANO.SCR" "$work/ZORVANO.SCR" || fail "$what: the score table changed"
    local strays
    strays=$(find "$dir" -name '*.tmp*' | head -1)
    [ -z "$strays" ] || fail "$what: a temporary file was left: $strays"
}

# Runs the game in dir as the given command prefix; checks that V, Y is
# refused with two beeps, that the game then still answers Q, Y, and that
# three autopilot games (the third saves its score) end properly.
play() {
    local dir=$1 what=$2
    shift 2
    local out="$work/out.json"
    # The human's turn comes after the coin toss and, when the toss is lost,
    # after the computer's first move; V, Y then asks for the save.
    printf 'key H\nwait 400\ntype VY\nwait 200\nreport\n' \
        | "$@" "$runner" --dir "$dir" --json - >"$out" 2>"$work/err"
    python3 - "$out" "$what" <<'PY' || fail "$what: the save"
import json, sys
reports = [json.loads(line) for line in open(sys.argv[1]) if line.startswith("{")]
what = sys.argv[2]
report = reports[-1]
bells = [s for s in report["sounds"] if s.get("bell")]
ok = True
if report["end"] != "script-ended":
    print(f"{what}: the run ended with {report['end']}"); ok = False
if len(bells) < 2:
    print(f"{what}: {len(bells)} bells, two expected for the refused save"); ok = False
if any(s.get("hz") == 800 for s in report["sounds"]):
    print(f"{what}: the tone of a saved game was heard"); ok = False
sys.exit(0 if ok else 1)
PY
    unchanged "$dir" "$what, after the save"

    printf '' | "$@" "$runner" --dir "$dir" --json --autopilot --games 3 --seed 2 - >"$out" 2>"$work/err"
    local code=$?
    [ $code -eq 0 ] || fail "$what: three games ended with $code: $(cat "$work/err")"
    python3 - "$out" "$what" <<'PY' || fail "$what: the games"
import json, sys
report = [json.loads(line) for line in open(sys.argv[1]) if line.startswith("{")][-1]
ok = report["end"] == "program-ended" and len(report["games"]) == 3
if not ok:
    print(f"{sys.argv[2]}: end {report['end']}, {len(report['games'])} games")
sys.exit(0 if ok else 1)
PY
    unchanged "$dir" "$what, after a recorded score"
    ran=$((ran + 1))
}

# A full disk.
full="$work/full"
mkdir "$full"
if mount -t tmpfs -o size=64k,mode=0755 zorvano-test "$full" 2>/dev/null; then
    mounted=$full
    earlier_files "$full"
    dd if=/dev/zero of="$full/filler" bs=4096 2>/dev/null
    play "$full" "a full disk"
else
    echo "note: cannot mount a tmpfs here; the full disk is not tried"
fi

# A read-only folder, as a user who does not own it.
readonly_dir="$work/readonly"
mkdir "$readonly_dir"
earlier_files "$readonly_dir"
chmod 0555 "$readonly_dir"
chmod 0444 "$readonly_dir"/*
chmod 0755 "$work"
if [ "$(id -u)" -eq 0 ]; then
    if command -v setpriv >/dev/null; then
        chmod 0755 "$runner" 2>/dev/null
        play "$readonly_dir" "a read-only folder" setpriv --reuid=nobody --regid=nogroup --clear-groups
    else
        echo "note: setpriv is missing; the read-only folder is not tried as root"
    fi
else
    play "$readonly_dir" "a read-only folder" env
fi

if [ $ran -eq 0 ]; then
    echo "skipped: neither a full disk nor a read-only folder could be arranged"
    exit 77
fi
[ $failures -eq 0 ] && echo "disk faults: ok ($ran cases)"
[ $failures -eq 0 ]
