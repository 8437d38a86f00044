#!/usr/bin/env bash
# The game in a real window, under a virtual X server (Xvfb): keys and clicks
# sent with xdotool, the window captured with xwd and read back pixel by pixel
# by window_check.py, the speaker recorded through SDL's disk audio driver.
#
# Usage: window_test.sh SCENE ZORVANO
#   board     the title's clicks recorded, the board's light-blue cells and
#             cyan frames where the 4:3 view puts them; SIGTERM ends with 0
#   keyboard  the opening of a game with a NOMOUSE file: H at the coin toss,
#             a legal placement with the arrow keys and space; Q, Y end with 0
#   mouse     the same with a click on a legal cell
#   record-keyboard, record-mouse
#             a session recorded with --record (three placements by keys
#             with a NOMOUSE file, or by clicks) replayed by zorvano-headless
#             to the board and score line shown before Q, whole and cut after
#             every line, and played back with --replay to the same board
#   ends      closing the window, destroying it from another program and
#             SIGINT end with 0; --help, --version, a bad argument and a
#             missing display answer on the terminal, and the game's folder
#             is made where the XDG base directories put it
#   sizes     the window opens at the largest 4:3 size the screen holds,
#             centred, and never below 640 x 480
# WINDOW_TEST_KEEP=DIR keeps the captures (XWD files) there.
# Exits 77 (skipped) when a tool it needs is not installed.
set -u

scene=${1:?scene}
zorvano=$(realpath "${2:?path of zorvano}")
here=$(dirname "$(realpath "$0")")
for tool in Xvfb xdotool xwd python3 convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

# Under the sanitizers, leaks inside the system's libraries are not ours.
LSAN_OPTIONS="suppressions=$here/window_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

work=$(mktemp -d)
xvfb_pid=
game_pid=
window=
code=

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

keep_captures() {
    if [ -n "${WINDOW_TEST_KEEP:-}" ]; then
        mkdir -p "$WINDOW_TEST_KEEP" && cp "$work"/*.xwd "$WINDOW_TEST_KEEP"/ 2>/dev/null
        echo "captures kept in $WINDOW_TEST_KEEP"
    fi
}

fail() {
    echo "FAILED: $*"
    if [ -s "$work/stderr" ]; then
        echo "--- the game's stderr:"
        cat "$work/stderr"
    fi
    if [ -s "$work/shot.xwd" ]; then
        echo "--- the board in the last capture:"
        check board "$work/shot.xwd"
        keep_captures
    fi
    exit 1
}

check() { python3 "$here/window_check.py" "$@"; }

# start_display [WIDTHxHEIGHT]: a screen the window opens on at 1280 x 960
# unless told otherwise.
start_display() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1280x960}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
}

stop_display() {
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}

# start_game [ENV=VALUE...] -- [ARGUMENT...]: runs zorvano in $work/game,
# which is its folder too unless the arguments say otherwise.
start_game() {
    local environment=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
        environment+=("$1")
        shift
    done
    [ "$#" -gt 0 ] && shift
    [ "$#" -gt 0 ] || set -- --dir "$work/game"
    (cd "$work/game" && exec env "${environment[@]}" "$zorvano" "$@" >"$work/stdout" 2>"$work/stderr") &
    game_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Zorvano$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || fail "no window appeared"
}

# Waits up to $1 seconds for the game to end; its exit code goes to $code.
await_exit() {
    for _ in $(seq $(($1 * 10))); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within $1 s"
    wait "$game_pid"
    code=$?
    game_pid=
}

capture() {
    xwd -silent -id "$window" >"$work/shot.xwd"
}

# wait_for PATTERN SECONDS: captures until the screen's state matches.
wait_for() {
    local deadline=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $1"
        capture
        # shellcheck disable=SC2053 # the pattern is meant to match as a glob
        [[ "$(check state "$work/shot.xwd")" == $1 ]] && return 0
        sleep 0.2
    done
    fail "the screen never showed $1 (last: $(check state "$work/shot.xwd"))"
}

# Waits until the board is up after the title; the capture is kept.
wait_for_board() {
    local deadline=$((SECONDS + 40))
    while [ "$SECONDS" -lt "$deadline" ]; do
        capture
        check frames "$work/shot.xwd" >"$work/frames" 2>/dev/null && return 0
        sleep 0.3
    done
    check frames "$work/shot.xwd"
    fail "the board never appeared"
}

# Waits until the human is to move: the "YOUR TURN" indicator has come and
# gone (and in keyboard mode the cursor box stands on cell 1,1).
wait_for_human_turn() {
    wait_for "indicator=your *" 90
    wait_for "indicator=none *" 10
    [ "$1" = keyboard ] && wait_for "indicator=none cursor=1,1" 5
    sleep 0.5
}

key() {
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --delay 100 "$@"
}

# place_red MODE: one legal red placement chosen from a capture, made with
# the arrow keys and space or with a click, and seen on the screen.
place_red() {
    local mode=$1
    capture
    local column row x y
    read -r column row x y < <(check choose "$work/shot.xwd" "$work/plan.json")
    [ -n "${y:-}" ] || fail "no placement found"
    echo "placing red at column $column, row $row"
    cp "$work/shot.xwd" "$work/before.xwd"
    if [ "$mode" = keyboard ]; then
        local moves=()
        for _ in $(seq 2 "$column"); do moves+=(Right); done
        for _ in $(seq 2 "$row"); do moves+=(Down); done
        key "${moves[@]}" space
    else
        xdotool mousemove --window "$window" "$x" "$y" click 1
    fi
    # The " MY TURN" indicator follows the finished move.
    wait_for "indicator=my *" 30
    check verify "$work/shot.xwd" "$work/plan.json" || fail "the move is not on the screen"
}

# The pointer goes below the board, where it covers no cell.
pointer_away() {
    xdotool mousemove --window "$window" 640 950
    sleep 0.5
}

play_opening() {
    local mode=$1
    mkdir -p "$work/game"
    [ "$mode" = keyboard ] && touch "$work/game/NOMOUSE"
    start_game SDL_AUDIODRIVER=dummy --
    wait_for_board
    key h
    wait_for_human_turn "$mode"
    [ "$mode" = mouse ] && pointer_away
    place_red "$mode"
    cp "$work/shot.xwd" "$work/after.xwd"
    wait_for_human_turn "$mode"
    key q
    sleep 1
    key y
    await_exit 15
    [ "$code" = 0 ] || fail "Q, Y ended the game with exit code $code"
    echo "Q, Y ended the game with exit code 0"
}

# wait_for_board_letters EXPECTED SECONDS: captures until the board's
# letters are those of the file EXPECTED.
wait_for_board_letters() {
    local deadline=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the replay ended before its board showed"
        capture
        check board "$work/shot.xwd" >"$work/letters" && cmp -s "$work/letters" "$1" && return 0
        sleep 0.3
    done
    diff "$1" "$work/letters"
    fail "the replay never showed the recorded board"
}

# A session recorded with --record (the title, H, three placements, Q and Y)
# replayed by zorvano-headless to the board and the score line the window
# showed before Q, whole and cut after every line, and played back in the
# window with --replay to the same board.
record_and_replay() {
    local mode=$1 headless
    headless=$(dirname "$zorvano")/zorvano-headless
    [ -x "$headless" ] || fail "no zorvano-headless beside $zorvano"
    mkdir -p "$work/game"
    [ "$mode" = keyboard ] && touch "$work/game/NOMOUSE"
    cp -a "$work/game" "$work/start"
    start_game SDL_AUDIODRIVER=dummy -- --dir "$work/game" --record "$work/recording"
    wait_for_board
    key h
    for _ in 1 2 3; do
        wait_for_human_turn "$mode"
        [ "$mode" = mouse ] && pointer_away
        place_red "$mode"
    done
    wait_for_human_turn "$mode"
    [ "$mode" = mouse ] && pointer_away
    capture
    cp "$work/shot.xwd" "$work/before_q.xwd"
    check board "$work/before_q.xwd" >"$work/board_before_q"
    key q
    sleep 1
    key y
    await_exit 15
    [ "$code" = 0 ] || fail "Q, Y ended the recorded game with exit code $code"
    head -n 3 "$work/recording"
    echo "... $(wc -l <"$work/recording") lines"

    # Replayed up to Q, with a screenshot where the window was captured.
    local q_line q_tick
    q_line=$(grep -n ' key q$' "$work/recording" | tail -n 1 | cut -d: -f1)
    [ -n "$q_line" ] || fail "the recording has no Q"
    q_tick=$(sed -n "${q_line}p" "$work/recording" | cut -d' ' -f2)
    head -n $((q_line - 1)) "$work/recording" >"$work/before_q.script"
    { cat "$work/before_q.script"; echo "at $q_tick screenshot $work/end.png"; } >"$work/shot.script"
    rm -rf "$work/replay" && cp -a "$work/start" "$work/replay"
    "$headless" --json --no-sounds --dir "$work/replay" "$work/shot.script" >"$work/report.json" 2>"$work/headless.err" \
        || fail "zorvano-headless replayed with exit code $?: $(cat "$work/headless.err")"
    convert "$work/end.png" "$work/end.ppm" || fail "convert could not read the screenshot"
    check same "$work/before_q.xwd" "$work/report.json" "$work/end.ppm" || fail "the replay differs from the window"

    # The whole recording ends the program with 0; cut after any line it
    # still replays, without a complaint.
    local lines cut
    lines=$(wc -l <"$work/recording")
    for cut in $(seq 1 "$lines") whole; do
        rm -rf "$work/replay" && cp -a "$work/start" "$work/replay"
        if [ "$cut" = whole ]; then cp "$work/recording" "$work/cut"; else head -n "$cut" "$work/recording" >"$work/cut"; fi
        "$headless" --no-sounds --dir "$work/replay" "$work/cut" >"$work/cut.out" 2>"$work/cut.err"
        code=$?
        { [ "$code" = 0 ] && [ ! -s "$work/cut.err" ]; } \
            || fail "cut after line $cut the recording replayed with exit code $code: $(cat "$work/cut.err")"
    done
    grep -q '^end: program-ended' "$work/cut.out" || fail "the whole recording did not end the program: $(head -n 3 "$work/cut.out")"
    echo "cut after any of its $lines lines the recording replays; whole it ends the program"

    # Played back in the window: the same board before Q; the keyboard's
    # recording runs to its own end, the mouse's is cut before Q and Esc
    # ends it.
    rm -rf "$work/replay" && cp -a "$work/start" "$work/replay"
    if [ "$mode" = keyboard ]; then
        start_game SDL_AUDIODRIVER=dummy -- --dir "$work/replay" --replay "$work/recording"
        wait_for_board_letters "$work/board_before_q" 120
        await_exit 30
        [ "$code" = 0 ] || fail "the replay ended with exit code $code"
    else
        start_game SDL_AUDIODRIVER=dummy -- --dir "$work/replay" --replay "$work/before_q.script"
        wait_for_board_letters "$work/board_before_q" 120
        # The board reads the same before the turn's indicator shows over
        # it; once that has come and gone, the replay waits at its end.
        sleep 4
        wait_for_board_letters "$work/board_before_q" 10
        # The player's own keys are not the game's during a replay.
        key n
        sleep 1
        capture
        check board "$work/shot.xwd" | cmp -s - "$work/board_before_q" || fail "a key of the player's reached the replay"
        key Escape
        await_exit 10
        [ "$code" = 0 ] || fail "Esc ended the replay with exit code $code"
    fi
    echo "--replay showed the recorded board and ended with exit code 0"
}

board_and_sound() {
    mkdir -p "$work/game"
    start_game SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$work/sound.raw" --
    wait_for_board
    cat "$work/frames"
    sleep 1
    kill -TERM "$game_pid"
    await_exit 10
    [ "$code" = 0 ] || fail "SIGTERM ended the game with exit code $code"
    echo "SIGTERM ended the game with exit code 0"
    check audio "$work/sound.raw" || fail "the title's clicks were not heard"
}

ends() {
    mkdir -p "$work/game"
    start_game SDL_AUDIODRIVER=dummy --
    sleep 1
    check close "$window" || fail "could not ask the window to close"
    await_exit 10
    [ "$code" = 0 ] || fail "closing the window ended the game with exit code $code"
    echo "closing the window ended the game with exit code 0"

    start_game SDL_AUDIODRIVER=dummy --
    sleep 1
    xdotool windowclose "$window" || fail "xdotool could not destroy the window"
    await_exit 10
    [ "$code" = 0 ] || fail "destroying the window ended the game with exit code $code"
    echo "destroying the window from another program ended the game with exit code 0"

    # The game's folder by default: made under XDG_DATA_HOME, for its owner.
    start_game SDL_AUDIODRIVER=dummy "XDG_DATA_HOME=$work/data" -- --fullscreen
    [ "$(stat -c %a "$work/data/zorvano" 2>/dev/null)" = 700 ] || fail "no folder $work/data/zorvano of mode 700"
    kill -INT "$game_pid"
    await_exit 10
    [ "$code" = 0 ] || fail "SIGINT in fullscreen ended the game with exit code $code"

    start_game SDL_AUDIODRIVER=dummy --
    sleep 1
    kill -INT "$game_pid"
    await_exit 10
    [ "$code" = 0 ] || fail "SIGINT ended the game with exit code $code"
    echo "SIGINT ended the game with exit code 0"

    local out
    out=$("$zorvano" --version) || fail "--version failed"
    [[ "$out" == "zorvano "[0-9]*.[0-9]*.[0-9]* ]] || fail "--version said: $out"
    out=$("$zorvano" --help) || fail "--help failed"
    [[ "$out" == *"--fullscreen"*"--no-mouse"* ]] || fail "--help said: $out"
    "$zorvano" --colour >/dev/null 2>"$work/bad"
    code=$?
    { [ "$code" = 2 ] && grep -q "unknown argument" "$work/bad"; } || fail "a bad argument gave $code: $(cat "$work/bad")"
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$zorvano" --dir "$work/game" >/dev/null 2>"$work/nodisplay"
    code=$?
    { [ "$code" = 1 ] && grep -q "cannot open a window" "$work/nodisplay"; } \
        || fail "without a display, with x11 asked for: exit code $code, $(cat "$work/nodisplay")"
    # Left to itself SDL would fall back to a driver that shows nothing.
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 "$zorvano" --dir "$work/game" \
        >/dev/null 2>"$work/nodisplay"
    code=$?
    { [ "$code" = 1 ] && grep -q "cannot open a window" "$work/nodisplay"; } \
        || fail "without a display: exit code $code, $(cat "$work/nodisplay")"
    echo "--version, --help, a bad argument and a missing display answer on the terminal"
}

# Screens of a few sizes: the window's place on each, as X11 reports it.
sizes() {
    stop_display
    mkdir -p "$work/game"
    local screen expected place
    for screen in 1366x768:171,0,1024x768 800x600:0,0,800x600 1920x1080:240,0,1440x1080 512x384:0,0,640x480; do
        expected=${screen#*:}
        screen=${screen%%:*}
        start_display "$screen"
        start_game SDL_AUDIODRIVER=dummy --
        sleep 0.5
        eval "$(xdotool getwindowgeometry --shell "$window")"
        place="$X,$Y,${WIDTH}x$HEIGHT"
        [ "$place" = "$expected" ] || fail "on a $screen screen the window is at $place, not $expected"
        echo "on a $screen screen the window opens at $place"
        kill -TERM "$game_pid"
        await_exit 10
        stop_display
    done
}

[ "$scene" = sizes ] || start_display
case "$scene" in
board) board_and_sound ;;
keyboard) play_opening keyboard ;;
mouse) play_opening mouse ;;
record-keyboard) record_and_replay keyboard ;;
record-mouse) record_and_replay mouse ;;
ends) ends ;;
sizes) sizes ;;
*) fail "unknown scene $scene" ;;
esac
keep_captures
echo "passed"
