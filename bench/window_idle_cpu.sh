#!/usr/bin/env bash
# The processor time `zorvano` uses in a window while it waits for a key.
#
# Starts the game on a fresh Xvfb display, lets the title play out until the
# coin toss waits for H or T, then reads the process's CPU time (utime and
# stime of /proc/PID/stat, and the scheduler's nanoseconds of every thread)
# before and after SECONDS of waiting. Goals: under 0.5 % of one core with
# the sound as the environment gives it, under 0.05 % with an audio device
# open (its stream is paused while no tone is due).
#
# Usage: bench/window_idle_cpu.sh [ZORVANO [DRIVER [SECONDS]]]
#   ZORVANO  the program (default: build/src/app/zorvano)
#   DRIVER   an SDL audio driver to measure with (SDL_AUDIODRIVER, e.g. dummy,
#            pulseaudio, alsa); by default it is measured twice: as the
#            environment gives the sound, and with SDL's dummy device, whose
#            thread wakes like a real card's
#   SECONDS  how long it waits at the coin toss while measured (default 10)
set -u

zorvano=$(realpath "${1:-build/src/app/zorvano}")
driver=${2:-}
seconds=${3:-10}
[ -x "$zorvano" ] || { echo "no zorvano at $zorvano"; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 2; }
done

work=$(mktemp -d)
# The window's settings go here, never to the user's own.
export XDG_CONFIG_HOME="$work/config"
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A screen the window opens on at 1280 x 960, the size it is measured at.
Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# utime + stime in clock ticks (the fields after the command's name).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# Nanoseconds on the processor, all threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }

# measure LABEL GOAL [ENV=VALUE...]
measure() {
    local label=$1 goal=$2
    shift 2
    mkdir -p "$work/game"
    (cd "$work/game" && exec env "$@" "$zorvano" --dir "$work/game" >/dev/null 2>&1) &
    game_pid=$!
    timeout 20 xdotool search --sync --name '^Zorvano$' >/dev/null 2>&1 || { echo "no window appeared"; exit 1; }
    sleep 14 # the title, then the board and the coin toss's prompt
    local ticks0 ns0 ticks1 ns1
    ticks0=$(cpu_ticks "$game_pid")
    ns0=$(cpu_ns "$game_pid")
    sleep "$seconds"
    ticks1=$(cpu_ticks "$game_pid")
    ns1=$(cpu_ns "$game_pid")
    kill -TERM "$game_pid"
    wait "$game_pid"
    game_pid=
    awk -v label="$label" -v t="$((ticks1 - ticks0))" -v hz="$(getconf CLK_TCK)" -v ns="$((ns1 - ns0))" \
        -v s="$seconds" -v goal="$goal" 'BEGIN {
            share = ns / (s * 1e9) * 100
            printf "%-34s %.3f %% of one core (utime+stime %d ticks of 1/%d s = %.3f %%) %s\n",
                label, share, t, hz, t / hz / s * 100, (share < goal ? "goal of " goal " % met" : "OVER THE GOAL OF " goal " %")
        }'
}

echo "CPU of zorvano waiting $seconds s for a key at the coin toss, under Xvfb:"
if [ -n "$driver" ]; then
    measure "with SDL_AUDIODRIVER=$driver:" 0.05 SDL_AUDIODRIVER="$driver"
else
    measure "sound as the environment gives it:" 0.5
    measure "with SDL's dummy sound device:" 0.05 SDL_AUDIODRIVER=dummy
fi
