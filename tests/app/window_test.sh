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
#   saveload  a placement, V, Y, Q, Y; a second run in the same folder, L, Y:
#             the saved board comes back
#   screenshot  F12 during the title's clicks and at the human's turn: numbered
#             PNGs of 1280 x 960 in the game's folder that show the window's
#             picture without the pointer, a note in the title for a second,
#             and the clicks heard as ever
#   remember  under a window manager (openbox, when installed): a second start
#             after a resize and a move comes back there, fullscreen too, and
#             on a smaller screen at a size that fits; a damaged settings
#             file is passed over
#   record-keyboard, record-mouse
#             a session recorded with --record (three placements by keys
#             with a NOMOUSE file, or by clicks) replayed by zorvano-headless
#             to the board and score line shown before Q, whole and cut after
#             every line, and played back with --replay to the same board
#             (the cuts beside the playback, which takes as long as the
#             recording)
#   record-signals
#             SIGINT and SIGTERM end --record and --replay with 0 within a
#             few seconds, and the recording ends in a whole line that
#             zorvano-headless replays
#   record-full
#             a recording that reaches a file-size limit, as on a full disk,
#             is said once on stderr and ends at its last whole line; the
#             game goes on, and SIGINT ends it with 1 for the cut recording
#   ends      closing the window, destroying it from another program and
#             SIGINT end with 0; --help, --version, a bad argument and a
#             missing display answer on the terminal, and the game's folder
#             is made where the XDG base directories put it
#   sizes     the window opens at the largest 4:3 size the screen holds,
#             centred, and never below 640 x 480
#   wmclass   under a window manager (openbox, when installed): the window's
#             WM_CLASS is the application's id, which the build's desktop
#             entry is named after and gives as its StartupWMClass, so that a
#             dock groups the game with its launcher; a class the user set
#             in SDL_VIDEO_X11_WMCLASS stands
#   sound     without a sound device the game says so in one line on stderr
#             and nothing else; with one, the device rests while the coin
#             toss waits and the coin toss's clicks, on a stream opened
#             afresh, keep their spacing
#   boss      the window's title says nothing of the game while the boss
#             screen is up, and the game's name comes back with the board
#   layouts   with a German layout (setxkbmap de), the key at the US Q's place
#             asks whether to quit, the key labelled Z (at the US Y's place)
#             is no answer and the one labelled Y (at the US Z's place) ends
#             with 0; with a French one, neither the key at the US Q's place
#             (labelled A) nor the one labelled Q asks, while N and N still
#             ask and answer; the keys are sent by their X keycodes, that is
#             by place
#   aids      no marks at the human's turn; F3 puts a dot on every legal cell,
#             says so in the title and is remembered in the settings file;
#             F3 again takes the dots away
# WINDOW_TEST_KEEP=DIR keeps the captures (XWD files) there.
# Exits 77 (skipped) when a tool it needs is not installed.
set -u

scene=${1:?scene}
zorvano=$(realpath "${2:?path of zorvano}")
here=$(dirname "$(realpath "$0")")
tools=(Xvfb xdotool xwd python3 convert)
[ "$scene" = layouts ] && tools+=(setxkbmap)
for tool in "${tools[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

# Under the sanitizers, leaks inside the system's libraries are not ours,
# and the list of those passed over stays off the game's stderr, which the
# sound scene reads line by line.
LSAN_OPTIONS="suppressions=$here/window_lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

work=$(mktemp -d)
# The window's settings go here, never to the user's own.
export XDG_CONFIG_HOME="$work/config"
xvfb_pid=
wm_pid=
game_pid=
cuts_pid=
window=
code=

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$cuts_pid" ] && kill "$cuts_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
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
    # Without -noreset the server starts afresh whenever its last client
    # leaves, and a keymap that setxkbmap set goes with it.
    Xvfb -displayfd 3 -screen 0 "${1:-1280x960}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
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
    if [ -n "$wm_pid" ]; then
        kill "$wm_pid" 2>/dev/null
        wait "$wm_pid" 2>/dev/null
        wm_pid=
    fi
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

# A game in keyboard play (an empty NOMOUSE in its folder), heads called, at
# the human's first turn.
keyboard_game_at_first_turn() {
    mkdir -p "$work/game"
    touch "$work/game/NOMOUSE"
    start_game SDL_AUDIODRIVER=dummy --
    wait_for_board
    key h
    wait_for_human_turn keyboard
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

# One placement by the keys, V and Y, Q and Y; then a new run in the same
# folder, L and Y: the saved board comes back in the window.
save_and_load() {
    keyboard_game_at_first_turn
    capture
    local column row x y
    read -r column row x y < <(check choose "$work/shot.xwd" "$work/plan.json")
    [ -n "${y:-}" ] || fail "no placement found"
    local moves=()
    for _ in $(seq 2 "$column"); do moves+=(Right); done
    for _ in $(seq 2 "$row"); do moves+=(Down); done
    key "${moves[@]}" space
    wait_for "indicator=my *" 30
    wait_for_human_turn keyboard
    capture
    check board "$work/shot.xwd" >"$work/saved.board"
    key v
    sleep 0.5
    key y
    # "GAME SAVED..." stands for 2 seconds.
    sleep 3
    [ "$(stat -c %s "$work/game/ZORVNO.GM" 2>/dev/null)" = 373 ] || fail "no saved game of 373 bytes"
    key q
    sleep 1
    key y
    await_exit 15
    [ "$code" = 0 ] || fail "Q, Y ended the first run with exit code $code"

    start_game SDL_AUDIODRIVER=dummy --
    wait_for_board
    key h
    wait_for_human_turn keyboard
    capture
    check board "$work/shot.xwd" >"$work/fresh.board"
    cmp -s "$work/fresh.board" "$work/saved.board" && fail "the new game's layout is the saved one already"
    key l
    sleep 0.5
    key y
    # The columns, then "GAME RESTORED..." for 2 seconds.
    sleep 5
    wait_for "indicator=none cursor=1,1" 10
    check board "$work/shot.xwd" >"$work/loaded.board"
    if ! cmp -s "$work/loaded.board" "$work/saved.board"; then
        echo "--- saved:"
        cat "$work/saved.board"
        echo "--- loaded:"
        cat "$work/loaded.board"
        fail "the loaded board is not the saved one"
    fi
    echo "the board saved in one run came back in the next"
    key q
    sleep 1
    key y
    await_exit 15
    [ "$code" = 0 ] || fail "Q, Y ended the second run with exit code $code"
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

# The whole recording ends the program with 0; cut after any line it still
# replays, without a complaint. Runs beside the scene (in its own folder,
# calling no fail): the verdict goes to $work/cuts/verdict, and
# $work/cuts/passed is made when every cut replayed.
replay_every_cut() {
    local headless lines cut code
    headless=$(dirname "$zorvano")/zorvano-headless
    mkdir -p "$work/cuts"
    lines=$(wc -l <"$work/recording")
    for cut in $(seq 1 "$lines") whole; do
        rm -rf "$work/cuts/replay" && cp -a "$work/start" "$work/cuts/replay"
        if [ "$cut" = whole ]; then
            cp "$work/recording" "$work/cuts/cut"
        else
            head -n "$cut" "$work/recording" >"$work/cuts/cut"
        fi
        "$headless" --no-sounds --dir "$work/cuts/replay" "$work/cuts/cut" >"$work/cuts/out" 2>"$work/cuts/err"
        code=$?
        if [ "$code" != 0 ] || [ -s "$work/cuts/err" ]; then
            echo "cut after line $cut the recording replayed with exit code $code: $(cat "$work/cuts/err")" >"$work/cuts/verdict"
            return 1
        fi
    done
    if ! grep -q '^end: program-ended' "$work/cuts/out"; then
        echo "the whole recording did not end the program: $(head -n 3 "$work/cuts/out")" >"$work/cuts/verdict"
        return 1
    fi
    echo "cut after any of its $lines lines the recording replays; whole it ends the program" >"$work/cuts/verdict"
    : >"$work/cuts/passed"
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

    # The cuts replay in the background while the window plays the
    # recording back, which takes as long as the recording did: they add
    # nothing to the scene's time.
    replay_every_cut &
    cuts_pid=$!

    # Played back in the window: the same board before Q; the keyboard's
    # recording runs to its own end, the mouse's is cut before Q and Esc
    # ends it.
    rm -rf "$work/replay" && cp -a "$work/start" "$work/replay"
    if [ "$mode" = keyboard ]; then
        # Q and Y, and what follows them, come 55 ticks (3 s) later than
        # recorded: the board before Q then stands long enough to be read
        # back on a busy machine, where a capture and its check take a
        # second.
        awk -v from="$q_line" 'NR >= from && $1 == "at" { $2 += 55 } { print }' "$work/recording" >"$work/later_q.script"
        start_game SDL_AUDIODRIVER=dummy -- --dir "$work/replay" --replay "$work/later_q.script"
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
    # The verdict is read from its files, not from wait's status: a job
    # that ended long ago may have had its number given to another process
    # since, and then wait knows it no more.
    wait "$cuts_pid" 2>/dev/null
    cuts_pid=
    [ -e "$work/cuts/passed" ] || fail "$(cat "$work/cuts/verdict" 2>/dev/null || echo "the cuts were not all replayed")"
    cat "$work/cuts/verdict"
}

# replays_whole RECORDING: the recording ends in a line end, and the runner
# replays it without a complaint.
replays_whole() {
    local headless
    headless=$(dirname "$zorvano")/zorvano-headless
    [ -x "$headless" ] || fail "no zorvano-headless beside $zorvano"
    [ -s "$1" ] || fail "no recording was written"
    [ "$(tail -c 1 "$1" | od -An -tx1 | tr -d ' ')" = 0a ] || fail "the recording ends in a cut line: $(tail -n 1 "$1")"
    rm -rf "$work/replay" && mkdir -p "$work/replay"
    "$headless" --no-sounds --dir "$work/replay" "$1" >"$work/cut.out" 2>"$work/cut.err" \
        || fail "zorvano-headless replayed the recording with exit code $?: $(cat "$work/cut.err")"
}

# A few pointer moves over the window, which the recording takes lines of.
move_pointer() {
    local i
    for i in $(seq "$1"); do
        xdotool mousemove --window "$window" $((100 + i * 5 % 1000)) $((200 + i * 3 % 600))
        sleep 0.02
    done
}

record_signals() {
    mkdir -p "$work/game"
    local signal
    for signal in INT TERM; do
        start_game SDL_AUDIODRIVER=dummy -- --dir "$work/game" --record "$work/recording"
        sleep 1
        move_pointer 20
        kill -"$signal" "$game_pid"
        await_exit 10
        [ "$code" = 0 ] || fail "SIG$signal ended --record with exit code $code"
        replays_whole "$work/recording"
        echo "SIG$signal ended --record with exit code 0; its $(wc -l <"$work/recording") lines end whole and replay"

        start_game SDL_AUDIODRIVER=dummy -- --dir "$work/replay" --replay "$work/recording"
        sleep 2
        kill -"$signal" "$game_pid"
        await_exit 10
        [ "$code" = 0 ] || fail "SIG$signal ended --replay with exit code $code"
        echo "SIG$signal ended --replay with exit code 0"
    done
}

record_full() {
    mkdir -p "$work/game"
    # The game alone gets the limit of 1024 bytes: the test's own files stay
    # free of it.
    local limit
    limit=$(ulimit -S -f)
    ulimit -S -f 1
    start_game SDL_AUDIODRIVER=dummy -- --dir "$work/game" --record "$work/recording"
    ulimit -S -f "$limit"
    sleep 1
    move_pointer 150
    sleep 1
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the recording could not be written on"
    local said
    said=$(grep -c 'could not be written on' "$work/stderr")
    [ "$said" = 1 ] || fail "the full recording was said $said times"
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "stderr holds more than the one line"
    # The game goes on past the title to the board.
    wait_for_board
    kill -INT "$game_pid"
    await_exit 10
    [ "$code" = 1 ] || fail "SIGINT ended the game with a cut recording with exit code $code, not 1"
    [ "$(stat -c %s "$work/recording")" -le 1024 ] || fail "the recording grew beyond the limit"
    replays_whole "$work/recording"
    cat "$work/stderr"
    echo "the recording stopped at $(stat -c %s "$work/recording") bytes in a whole line; the game went on"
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

sound() {
    mkdir -p "$work/game"
    # An ALSA that knows no device prints its own lines as it fails; SDL
    # fails alone on a driver that does not exist.
    : >"$work/asound.conf"
    local driver line
    for driver in "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/asound.conf" SDL_AUDIODRIVER=nonesuch; do
        # shellcheck disable=SC2086 # the assignments are meant to split
        start_game $driver --
        sleep 1
        kill -TERM "$game_pid"
        await_exit 10
        line=$(cat "$work/stderr")
        [[ "$(wc -l <"$work/stderr")" = 1 && "$line" == "zorvano: no sound device ("*"); playing in silence" ]] \
            || fail "without a sound device ($driver) stderr held: $line"
        echo "without a sound device ($driver): $line"
    done

    start_game SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$work/sound.raw" --
    wait_for_board
    # The title's last click is long over: the device rests.
    sleep 3
    key h
    sleep 3
    kill -TERM "$game_pid"
    await_exit 10
    check coin "$work/sound.raw" || fail "the coin toss's clicks were not heard as scheduled"
}

# wait_title PATTERN SECONDS: until the window's title matches.
wait_title() {
    local deadline=$((SECONDS + $2)) name
    while [ "$SECONDS" -lt "$deadline" ]; do
        name=$(xdotool getwindowname "$window" 2>/dev/null)
        # shellcheck disable=SC2053 # the pattern is meant to match as a glob
        [[ "$name" == $1 ]] && return 0
        sleep 0.1
    done
    fail "the title never read $1 (last: $name)"
}

screenshot() {
    mkdir -p "$work/game"
    start_game SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$work/sound.raw" --
    # The title's clicks play from 5.5 s to 7.2 s after the start.
    sleep 6
    key F12
    wait_title "Zorvano - saved zorvano-0001.png" 5
    wait_title "Zorvano" 3
    echo "F12 during the title: the title said where it went, and a second later it was the game's again"
    [ -s "$work/game/zorvano-0001.png" ] || fail "no zorvano-0001.png in the game's folder"
    wait_for_board
    # The device rests by now, its recording of the title complete; the coin
    # toss's sounds go to a new one.
    sleep 1
    cp "$work/sound.raw" "$work/title.raw"
    # At the human's turn the pointer shows: over the blue below the board.
    key h
    wait_for_human_turn mouse
    xdotool mousemove --window "$window" 40 880
    sleep 1
    key F12
    wait_title "Zorvano - saved zorvano-0002.png" 5
    capture
    check screenshot "$work/game/zorvano-0002.png" "$work/shot.xwd" || fail "the screenshot is not the window's picture"
    [ "$(check state "$work/shot.xwd")" = "indicator=none cursor=none" ] || fail "the coin toss changed"
    kill -TERM "$game_pid"
    await_exit 10
    [ "$code" = 0 ] || fail "SIGTERM ended the game with exit code $code"
    local left
    left=$(cd "$work/game" && ls -A | tr '\n' ' ')
    [ "$left" = "zorvano-0001.png zorvano-0002.png " ] || fail "the game's folder holds: $left"
    check audio "$work/title.raw" || fail "the title's clicks were not heard as ever"
}

# The window's client area on the screen: X,Y,WIDTHxHEIGHT. (xdotool's
# geometry adds the offset inside a window manager's frame once more.)
place() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { printf "%d,%d,%dx%d\n", x, y, w, h }'
}

# The window manager's frame round the window: LEFT RIGHT TOP BOTTOM.
frame_edges() {
    xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,
}

# A window manager on the display, when one is installed: it frames the
# window and places it, as on a desktop.
start_window_manager() {
    command -v openbox >/dev/null || return 0
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 1
}

# await_place PLACE SECONDS: until the window is at PLACE.
await_place() {
    local deadline=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ "$(place)" = "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

quit_game() {
    kill -TERM "$game_pid"
    await_exit 10
    [ "$code" = 0 ] || fail "SIGTERM ended the game with exit code $code"
}

remember() {
    mkdir -p "$work/game"
    local settings=$work/config/zorvano/window.conf first resized
    start_window_manager
    [ -n "$wm_pid" ] && echo "under openbox" || echo "without a window manager (openbox is not installed)"
    start_game SDL_AUDIODRIVER=dummy --
    sleep 1
    first=$(place)
    xdotool windowsize "$window" 800 600
    xdotool windowmove "$window" 120 90
    sleep 1
    resized=$(place)
    [ "$resized" != "$first" ] || fail "the window did not change from $first"
    quit_game
    grep -qx 'width=800' "$settings" && grep -qx 'height=600' "$settings" \
        || fail "the settings file holds: $(cat "$settings" 2>/dev/null)"
    echo "opened at $first, resized and moved to $resized"

    start_game SDL_AUDIODRIVER=dummy --
    await_place "$resized" 5 || fail "the second start opened at $(place), not $resized"
    echo "the second start came back at $resized"
    key F11
    sleep 1
    quit_game
    grep -qx 'fullscreen=1' "$settings" || fail "fullscreen is not remembered: $(cat "$settings")"

    start_game SDL_AUDIODRIVER=dummy --
    await_place "0,0,1280x960" 5 || fail "the third start is not fullscreen but at $(place)"
    key F11
    await_place "$resized" 5 || fail "leaving fullscreen the window went to $(place), not $resized"
    quit_game
    echo "fullscreen was remembered, and the window came back from it to $resized"

    # A screen smaller than the remembered window with its frame.
    xdotool windowsize "$window" 800 600 2>/dev/null
    stop_display
    start_display 800x600
    start_window_manager
    start_game SDL_AUDIODRIVER=dummy --
    sleep 1.5
    local x y width height left=0 right=0 top=0 bottom=0
    IFS=',x' read -r x y width height < <(place)
    [ -n "$wm_pid" ] && read -r left right top bottom < <(frame_edges)
    [ $((width * 3)) = $((height * 4)) ] && [ "$width" -ge 640 ] && [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] \
        && [ $((x + width + right)) -le 800 ] && [ $((y + height + bottom)) -le 600 ] \
        || fail "on an 800 x 600 screen the window is at $(place) in a frame of $left $right $top $bottom"
    echo "on an 800 x 600 screen it opened at $(place), which fits with its frame ($left $right $top $bottom)"
    quit_game

    # A damaged file is passed over: the window opens as on a first run.
    printf 'x=10\ny=10\nwidth=80\n' >"$settings"
    stop_display
    start_display
    start_window_manager
    start_game SDL_AUDIODRIVER=dummy --
    await_place "$first" 5 || fail "with a damaged settings file the window opened at $(place), not $first"
    echo "with a damaged settings file it opened at $first, as on a first run"
    quit_game
}

# The window's WM_CLASS as "NAME CLASS".
window_class() {
    xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\1 \2/p'
}

window_class_matches_the_desktop_entry() {
    mkdir -p "$work/game"
    local id=io.github.zorvano.Zorvano
    # The build's desktop entry, beside the program's folder in the build tree.
    local desktop
    desktop=$(dirname "$zorvano")/../../data/$id.desktop
    [ -f "$desktop" ] || fail "no desktop entry at $desktop"
    local wanted
    wanted=$(sed -n 's/^StartupWMClass=//p' "$desktop")
    [ "$wanted" = "$id" ] || fail "the desktop entry's StartupWMClass is '$wanted', not its name $id"
    start_window_manager
    [ -n "$wm_pid" ] && echo "under openbox" || echo "without a window manager (openbox is not installed)"
    start_game SDL_AUDIODRIVER=dummy --
    local class
    class=$(window_class)
    [ "$class" = "$id $id" ] || fail "the window's WM_CLASS is '$class', not the desktop entry's $wanted"
    echo "WM_CLASS $class: the desktop entry $(basename "$desktop") and its StartupWMClass=$wanted"
    quit_game

    start_game SDL_AUDIODRIVER=dummy SDL_VIDEO_X11_WMCLASS=my-games --
    class=$(window_class)
    [ "$class" = "my-games my-games" ] || fail "with SDL_VIDEO_X11_WMCLASS=my-games the WM_CLASS is '$class'"
    echo "a class the user set stands: $class"
    quit_game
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
        # Each screen as on a first run: no size remembered from the last.
        rm -rf "$work/config"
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

# wait_for_screen PATTERN SECONDS: captures until the message line and the
# screen's mode match.
wait_for_screen() {
    local deadline=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $1"
        capture
        # shellcheck disable=SC2053 # the pattern is meant to match as a glob
        [[ "$(check screen "$work/shot.xwd")" == $1 ]] && return 0
        sleep 0.2
    done
    fail "the screen never showed $1 (last: $(check screen "$work/shot.xwd"))"
}

# The title while the boss screen is up, and after it.
boss() {
    keyboard_game_at_first_turn
    key b
    wait_for_screen "* screen=text" 5
    local title
    title=$(xdotool getwindowname "$window")
    [ "$title" = 'C:\' ] || fail "over the boss screen the title is '$title'"
    echo "over the boss screen the title is '$title'"
    key space
    wait_for_screen "* screen=graphics" 5
    wait_for "indicator=none cursor=1,1" 5
    title=$(xdotool getwindowname "$window")
    [ "$title" = Zorvano ] || fail "with the board back the title is '$title'"
    echo "with the board back the title is '$title'"
    kill -TERM "$game_pid"
    await_exit 10
    [ "$code" = 0 ] || fail "SIGTERM ended the game with exit code $code"
}

# The keys of the typing block by their X keycodes (evdev's, 8 above the
# Linux key codes): where the key sits, whatever the layout prints on it.
KeycodeQ=24 KeycodeY=29 KeycodeA=38 KeycodeZ=52 KeycodeN=57

# use_layout NAME: the server's keymap becomes the layout's.
use_layout() {
    setxkbmap "$1" || fail "setxkbmap $1 failed"
    setxkbmap -query | grep -q "^layout: *$1\$" || fail "the layout is not $1: $(setxkbmap -query)"
}

# still_running WHAT: the game has not ended a second and a half after WHAT.
still_running() {
    sleep 1.5
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended after $1"
}

layouts() {
    use_layout de
    keyboard_game_at_first_turn
    key "$KeycodeQ"
    wait_for_screen "message=shown *" 5
    echo "German: the key at the US Q's place asks whether to quit"
    key "$KeycodeY"
    still_running "the German Z at the US Y's place"
    echo "German: the key labelled Z is no answer"
    key "$KeycodeZ"
    await_exit 15
    [ "$code" = 0 ] || fail "the German Y ended the game with exit code $code"
    echo "German: the key labelled Y, at the US Z's place, ends with 0"

    use_layout fr
    keyboard_game_at_first_turn
    # Either key would ask, and the French y after it would end the game,
    # if the window took the place from the label or the character from the
    # US keyboard.
    key "$KeycodeQ" "$KeycodeY" "$KeycodeA" "$KeycodeY"
    still_running "the French A at the US Q's place and the French Q, each with a y"
    capture
    [[ "$(check screen "$work/shot.xwd")" == message=clear* ]] || fail "a French A or Q asked a question"
    echo "French: neither the key at the US Q's place (A) nor the one labelled Q asks"
    key "$KeycodeN"
    wait_for_screen "message=shown *" 5
    key "$KeycodeN"
    wait_for_screen "message=clear *" 5
    echo "French: N asks whether to start over and N answers it"
    kill -TERM "$game_pid"
    await_exit 10
    [ "$code" = 0 ] || fail "SIGTERM ended the game with exit code $code"
}

aids() {
    keyboard_game_at_first_turn
    capture
    check dots "$work/shot.xwd" off || fail "marks were shown with the aids off"
    key F3
    sleep 0.5
    local title
    title=$(xdotool getwindowname "$window")
    [ "$title" = "Zorvano - legal cells marked: on" ] || fail "after F3 the title is '$title'"
    echo "after F3 the title is '$title'"
    capture
    check dots "$work/shot.xwd" on || fail "F3 did not mark the legal cells"
    cp "$work/shot.xwd" "$work/dots.xwd"
    kill -TERM "$game_pid"
    await_exit 10
    [ "$code" = 0 ] || fail "SIGTERM ended the game with exit code $code"
    grep -qx 'legalCellsMarks=1' "$work/config/zorvano/window.conf" \
        || fail "F3 is not remembered: $(cat "$work/config/zorvano/window.conf" 2>/dev/null)"
    echo "F3 is remembered in the settings file"
    start_game SDL_AUDIODRIVER=dummy --
    wait_for_board
    key h
    wait_for_human_turn keyboard
    capture
    check dots "$work/shot.xwd" on || fail "the next run did not mark the legal cells"
    key F3
    sleep 0.5
    capture
    check dots "$work/shot.xwd" off || fail "F3 again left the dots"
    kill -TERM "$game_pid"
    await_exit 10
}

[ "$scene" = sizes ] || start_display
case "$scene" in
board) board_and_sound ;;
keyboard) play_opening keyboard ;;
mouse) play_opening mouse ;;
saveload) save_and_load ;;
record-keyboard) record_and_replay keyboard ;;
record-mouse) record_and_replay mouse ;;
ends) ends ;;
record-signals) record_signals ;;
record-full) record_full ;;
sizes) sizes ;;
sound) sound ;;
screenshot) screenshot ;;
remember) remember ;;
boss) boss ;;
layouts) layouts ;;
aids) aids ;;
wmclass) window_class_matches_the_desktop_entry ;;
*) fail "unknown scene $scene" ;;
esac
keep_captures
echo "passed"
