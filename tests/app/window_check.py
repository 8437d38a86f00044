#!/usr/bin/env python3
"""Reads what the game's window shows, for the real-window test.

Works on captures of the window (as xwd -id writes them) and on the raw
sound SDL's disk driver records. The screen's 640 x 200 pixels are found
where the 4:3 view puts them in the window, and each is read at its centre,
where the sharp scaling leaves its colour unblended. Standard library only.

  board CAPTURE              the 14 rows of cell letters (W R B L N)
  frames CAPTURE             checks the light-blue cells and the cyan frames
  state CAPTURE              what the screen says: indicator=your|my|none, cursor=C,R|none
  screen CAPTURE             message=shown|clear (text row 2 from column 38),
                             screen=graphics|text
  choose CAPTURE PLAN        picks a legal red placement clear of the turn
                             indicator; writes the plan, prints "C R X Y"
                             (X Y: the cell's centre in window pixels)
  verify CAPTURE PLAN        checks the placed and the captured pieces are red
                             and no other cell changed
  audio RAW                  checks the title's clicks: 20 bursts at 100 Hz
  coin RAW                   checks the coin toss's clicks on a stream opened
                             afresh: 15 bursts at 100 Hz two ticks apart
  screenshot PNG CAPTURE     checks F12's PNG: 1280 x 960, each screen pixel of
                             the capture a block 2 wide and 4.8 tall, the pointer
                             that the capture shows left out
  close WINDOW               asks the window to close, as a window manager does
  dots CAPTURE on|off        checks the legal-cell aid: with on, a gold dot at
                             the centre of every blank cell where red captures
                             and of no other blank cell; with off, none at all
  same CAPTURE REPORT PPM    checks the board letters against a zorvano-headless
                             --json report's and the score line's pixels
                             against the runner's screenshot (a binary PPM)
"""

import ctypes
import json
import struct
import sys
import zlib

SCREEN_W, SCREEN_H = 640, 200
COLUMNS, ROWS = 23, 14
COLUMN_X = [0] + [30 + 25 * i for i in range(24)]  # entries 1..24
ROW_Y = [0] + [25 + 11 * i for i in range(16)]  # entries 1..16

PALETTE = {
    "blue": (0x00, 0x00, 0xAA),  # index 0 as the game shows it, and index 1
    "cyan": (0x00, 0xAA, 0xAA),
    "red": (0xAA, 0x00, 0x00),
    "lightblue": (0x55, 0x55, 0xFF),
    "lightcyan": (0x55, 0xFF, 0xFF),
    "lightred": (0xFF, 0x55, 0x55),
    "lightmagenta": (0xFF, 0x55, 0xFF),
    "white": (0xFF, 0xFF, 0xFF),
}
LETTER = {"lightblue": "B", "blue": "L", "red": "R", "white": "W"}
DIRECTIONS = [(1, 0), (-1, 0), (0, -1), (0, 1), (1, 1), (1, -1), (-1, 1), (-1, -1)]
# The turn indicator's saved rectangle: cells under it are hidden while it shows.
INDICATOR = (280, 91, 380, 113)


def fail(message):
    print("window_check: " + message, file=sys.stderr)
    sys.exit(1)


class Capture:
    """A window captured by xwd -id (the XWD format, a 32-bit or 24-bit
    TrueColor ZPixmap)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        header = struct.unpack(">25I", data[:100])
        (header_size, _, pixmap_format, _, width, height, _, byte_order, _, _, _, bits_per_pixel,
         bytes_per_line, _, red_mask, green_mask, blue_mask, _, _, ncolours) = header[:20]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32):
            fail(path + " is not a true-colour XWD capture")
        self.width, self.height = width, height
        self.data = data[header_size + 12 * ncolours:]
        self.bytes_per_line = bytes_per_line
        self.step = bits_per_pixel // 8
        self.order = "little" if byte_order == 0 else "big"
        self.masks = [(m, (m & -m).bit_length() - 1) for m in (red_mask, green_mask, blue_mask)]
        # The largest 4:3 rectangle centred in the window, as the host fits it.
        if self.width * 3 > self.height * 4:
            self.vh, self.vw = self.height, self.height * 4 // 3
        else:
            self.vw, self.vh = self.width, self.width * 3 // 4
        self.vx = (self.width - self.vw) // 2
        self.vy = (self.height - self.vh) // 2

    def window_rgb(self, wx, wy):
        i = wy * self.bytes_per_line + wx * self.step
        value = int.from_bytes(self.data[i:i + self.step], self.order)
        return tuple((value & mask) >> shift for mask, shift in self.masks)

    def window_point(self, x, y):
        """The window pixel at the centre of screen pixel (x, y)."""
        wx = self.vx + int((x + 0.5) * self.vw / SCREEN_W)
        wy = self.vy + int((y + 0.5) * self.vh / SCREEN_H)
        return wx, wy

    def rgb(self, x, y):
        return self.window_rgb(*self.window_point(x, y))

    def colour(self, x, y):
        """The palette colour name shown at screen pixel (x, y), or None."""
        rgb = self.rgb(x, y)
        best = min(PALETTE, key=lambda n: sum((a - b) ** 2 for a, b in zip(PALETTE[n], rgb)))
        return best if sum((a - b) ** 2 for a, b in zip(PALETTE[best], rgb)) < 30 ** 2 else None


def cell_letter(cap, c, r):
    # Inside the frame, clear of the cursor box's outline and of the panel of
    # a new piece.
    return LETTER.get(cap.colour(COLUMN_X[c] + 5, ROW_Y[r] + 5), "N")


def read_board(cap):
    return [[cell_letter(cap, c, r) for c in range(1, COLUMNS + 1)] for r in range(1, ROWS + 1)]


def board_text(board):
    return "\n".join("".join(row) for row in board)


def indicator(cap):
    if not all(cap.colour(x, y) == "lightcyan" for x, y in ((288, 95), (350, 111), (340, 100))):
        return "none"
    # "YOUR" has a letter in text row 13, column 39; " MY " a blank there.
    ink = sum(cap.colour(x, y) == "lightmagenta" for x in range(304, 312) for y in range(96, 104))
    return "your" if ink > 0 else "my"


def cursor(cap):
    for c in range(1, COLUMNS + 1):
        for r in range(1, ROWS + 1):
            x, y = COLUMN_X[c], ROW_Y[r]
            if cap.colour(x + 12, y + 2) == "lightred" and cap.colour(x + 2, y + 5) == "lightred":
                return "%d,%d" % (c, r)
    return "none"


def captures(board, c, r):
    """The white pieces a red piece on blank cell (c, r) would turn."""
    taken = []
    for dc, dr in DIRECTIONS:
        run = []
        k = 1
        while True:
            cc, rr = c + k * dc, r + k * dr
            letter = board[rr - 1][cc - 1] if 1 <= cc <= COLUMNS and 1 <= rr <= ROWS else "N"
            if letter == "W":
                run.append((cc, rr))
                k += 1
                continue
            if letter == "R":
                taken.extend(run)
            break
    return taken


def under_indicator(c, r):
    x1, y1, x2, y2 = INDICATOR
    return COLUMN_X[c] <= x2 and COLUMN_X[c] + 24 >= x1 and ROW_Y[r] <= y2 and ROW_Y[r] + 11 >= y1


def command_board(path):
    print(board_text(read_board(Capture(path))))


def command_frames(path):
    cap = Capture(path)
    board = read_board(cap)
    blanks = sum(row.count("B") for row in board)
    if blanks < 100:
        fail("only %d light-blue cells on the board" % blanks)
    for c in range(1, COLUMNS + 1):
        for r in range(1, ROWS + 1):
            if board[r - 1][c - 1] != "B":
                continue
            x, y = COLUMN_X[c], ROW_Y[r]
            if cap.colour(x + 12, y + 6) != "lightblue":
                fail("cell %d,%d is not light blue at its middle" % (c, r))
            # A blank cell's frame: both vertical sides, top and bottom lines.
            for fx, fy in ((x, y + 6), (x + 24, y + 6), (x + 12, y), (x + 12, y + 11)):
                if cap.colour(fx, fy) != "cyan":
                    fail("the frame of cell %d,%d is not cyan at %d,%d: %s" % (c, r, fx, fy, cap.rgb(fx, fy)))
    for y in (30, 100, 170):
        if cap.colour(29, y) != "cyan" or cap.colour(605, y) != "cyan":
            fail("the board's edge lines are not cyan at y %d" % y)
    if cap.colour(10, 190) != "blue":
        fail("the background is not blue")
    print("frames ok: %d light-blue cells, cyan frames and edges" % blanks)


def command_screen(path):
    """Whether text row 2 holds a message or question from column 38 on, and
    whether the graphics screen (its blue background) or the text screen
    (black) is shown."""
    cap = Capture(path)
    ink = any(cap.colour(x, y) == "lightmagenta" for x in range(296, 640) for y in range(8, 16))
    shown = "text" if max(cap.rgb(10, 190)) < 0x20 else "graphics"
    print("message=%s screen=%s" % ("shown" if ink else "clear", shown))


def command_state(path):
    cap = Capture(path)
    print("indicator=%s cursor=%s" % (indicator(cap), cursor(cap)))


def command_choose(path, plan_path):
    cap = Capture(path)
    board = read_board(cap)
    for c in range(1, COLUMNS + 1):
        for r in range(1, ROWS + 1):
            if board[r - 1][c - 1] != "B" or under_indicator(c, r):
                continue
            taken = captures(board, c, r)
            if taken and not any(under_indicator(cc, rr) for cc, rr in taken):
                with open(plan_path, "w") as f:
                    json.dump({"board": board, "cell": [c, r], "taken": taken}, f)
                wx, wy = cap.window_point(COLUMN_X[c] + 12, ROW_Y[r] + 6)
                print(c, r, wx, wy)
                return
    fail("no legal red placement on the board:\n" + board_text(board))


def command_verify(path, plan_path):
    with open(plan_path) as f:
        plan = json.load(f)
    after = read_board(Capture(path))
    before = plan["board"]
    turned = {tuple(t) for t in plan["taken"]} | {tuple(plan["cell"])}
    for c in range(1, COLUMNS + 1):
        for r in range(1, ROWS + 1):
            if under_indicator(c, r):
                continue
            want = "R" if (c, r) in turned else before[r - 1][c - 1]
            if after[r - 1][c - 1] != want:
                fail("cell %d,%d shows %s, expected %s\n%s" % (c, r, after[r - 1][c - 1], want, board_text(after)))
    print("placed red at %d,%d and turned %d white pieces red" % (plan["cell"][0], plan["cell"][1],
                                                                   len(plan["taken"])))


def read_bursts(path, rate):
    """The bursts of sound in a raw recording: (first sample, length, Hz)."""
    with open(path, "rb") as f:
        data = f.read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
    # Bursts: runs of sound separated by at least 5 ms of exact silence.
    bursts = []
    start = None
    last = None
    for i, value in enumerate(samples):
        if value != 0:
            if start is None:
                start = i
            elif i - last > rate // 200:
                bursts.append((start, last + 1))
                start = i
            last = i
    if start is not None:
        bursts.append((start, last + 1))
    if not bursts:
        fail("the recorded sound is silent (%d samples)" % len(samples))
    report = []
    for begin, end in bursts:
        part = samples[begin:end]
        # The first half-period: from the burst's start to its first change of
        # sign. A square wave of f Hz keeps its sign for 1 / (2 f) seconds.
        sign = part[0] > 0
        half = next((k for k, v in enumerate(part) if v != 0 and (v > 0) != sign), None)
        hz = rate / (2 * half) if half else 0.0
        report.append((begin, end - begin, hz))
    return report


def burst_lines(report, rate):
    tick = 65536 / 1193182 * rate
    return ["%8.3f s  %4d samples (%.2f ticks)  %6.1f Hz" % (b / rate, n, n / tick, hz) for b, n, hz in report]


def command_audio(path, rate=48000):
    report = read_bursts(path, rate)
    tick = 65536 / 1193182 * rate
    lines = burst_lines(report, rate)
    clicks = [r for r in report if abs(r[2] - 100) < 5]
    if len(report) != 20 or len(clicks) != 20:
        fail("expected the title's 20 clicks at 100 Hz, heard:\n" + "\n".join(lines))
    # One 0.2-tick click, then 19 of 0.1 tick, each to within a few samples
    # (the tone's first sample is the middle of a rising edge, so it reads 0,
    # and its last is the end of the fall).
    lengths = [n for _, n, _ in report]
    if abs(lengths[0] - 0.2 * tick) > 3 or any(abs(n - 0.1 * tick) > 3 for n in lengths[1:]):
        fail("the clicks do not last 0.2 and 0.1 ticks:\n" + "\n".join(lines))
    # Clicks 2..20 follow a one-tick pause each.
    gaps = sorted(report[i + 1][0] - report[i][0] for i in range(1, 19))
    median = gaps[len(gaps) // 2]
    if abs(median - tick) > 0.15 * tick:
        fail("the clicks are not a tick apart (median %d samples):\n" % median + "\n".join(lines))
    print("heard the title's 20 clicks at 100 Hz, %d samples apart (a tick is %.0f)" % (median, tick))


def command_coin(path, rate=48000):
    """The coin toss's sounds on a stream opened afresh after a rest. SDL's
    disk driver writes each stream it opens from the start of the file, so
    a recording that begins with the coin toss shows that the device closed
    while the game waited; its first click about one and a half buffers
    (1536 samples, within half a buffer: the device's opening takes real
    time, more on a busy machine) into the new stream shows the fresh time
    base. The clicks: 15
    of 0.2 ticks at 100 Hz, two ticks apart, the last joined by the 300 Hz
    tone that follows it."""
    report = read_bursts(path, rate)
    tick = 65536 / 1193182 * rate
    lines = burst_lines(report, rate)
    clicks = report[:15]
    if len(clicks) != 15 or any(abs(hz - 100) >= 5 for _, _, hz in clicks) \
            or any(abs(n - 0.2 * tick) > 3 for _, n, _ in clicks[:14]) or clicks[14][1] < 0.5 * tick:
        fail("expected 15 clicks of 0.2 ticks at 100 Hz, the last joined by a tone, heard:\n" + "\n".join(lines))
    if abs(clicks[0][0] - 1536) > 512:
        fail("the first click is not where a new stream puts it (sample %d):\n" % clicks[0][0] + "\n".join(lines))
    gaps = sorted(clicks[i + 1][0] - clicks[i][0] for i in range(14))
    median = gaps[len(gaps) // 2]
    if abs(median - 2 * tick) > 0.15 * tick or gaps[0] < 1.5 * tick or gaps[-1] > 2.5 * tick:
        fail("the clicks are not two ticks apart (%s):\n" % gaps + "\n".join(lines))
    print("heard the coin toss's 15 clicks on a new stream, %d samples apart (two ticks are %.0f)"
          % (median, 2 * tick))


def read_png(path):
    """An 8-bit RGB PNG without interlacing (as libpng's simplified writer
    makes it): (width, height, rows of bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 2 or interlace != 0:
        fail(path + " is not an 8-bit RGB PNG")
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def command_screenshot(png_path, capture_path):
    width, height, rows = read_png(png_path)
    if (width, height) != (1280, 960):
        fail("the screenshot is %d x %d, not 1280 x 960" % (width, height))
    cap = Capture(capture_path)
    screen = [[bytes(cap.rgb(x, y)) for x in range(SCREEN_W)] for y in range(SCREEN_H)]
    # Screen pixels where the PNG differs from what the window shows.
    differ = set()
    for y in range(height):
        sy = int((y + 0.5) * SCREEN_H / height)
        want = b"".join(pixel * 2 for pixel in screen[sy])
        if rows[y] == want:
            continue
        for sx in range(SCREEN_W):
            if rows[y][sx * 6:sx * 6 + 6] != want[sx * 6:sx * 6 + 6]:
                differ.add((sx, sy))
    if not differ:
        fail("the capture shows no pointer for the screenshot to leave out")
    xs = [x for x, _ in differ]
    ys = [y for _, y in differ]
    # The arrow, 12 x 19 of its pixels at 2 window pixels each, covers 12
    # screen columns and 8 or 9 screen rows; it is all white and black.
    if max(xs) - min(xs) >= 12 or max(ys) - min(ys) >= 9:
        fail("the screenshot differs from the window beyond the pointer: columns %d..%d, rows %d..%d"
             % (min(xs), max(xs), min(ys), max(ys)))
    shown = {screen[y][x] for x, y in differ}
    if not shown <= {b"\xff\xff\xff", b"\x00\x00\x00"}:
        fail("where the screenshot differs the window shows %s, not the pointer's white and black" % shown)
    print("screenshot 1280 x 960: the window's picture in blocks of 2 x 4.8, without the pointer "
          "(%d screen pixels under it at %d,%d)" % (len(differ), min(xs), min(ys)))


def command_close(window):
    """Sends WM_DELETE_WINDOW, which a window manager sends on a click on X."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the display")
    event = Event()
    event.client.type = 33  # ClientMessage
    event.client.window = int(window)
    event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0  # CurrentTime
    if not x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event)):
        fail("XSendEvent failed")
    x11.XFlush(display)
    x11.XCloseDisplay(display)


# The score line's double frame with the counts inside it.
SCORE_LINE = (24, 5, 283, 17)


def read_ppm(path):
    """A binary PPM (P6, 8 bits) as width, height and its RGB bytes."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        fail(path + " is not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[at + 1:]


def command_same(path, report_path, ppm_path):
    cap = Capture(path)
    shown = board_text(read_board(cap))
    with open(report_path) as f:
        report = json.loads(f.read().strip().splitlines()[-1])
    replayed = "\n".join(report["board"])
    if shown != replayed:
        fail("the window's board:\n%s\nthe replay's board:\n%s" % (shown, replayed))
    width, height, rgb = read_ppm(ppm_path)
    if (width, height) != (SCREEN_W, SCREEN_H):
        fail("the screenshot is %d x %d" % (width, height))
    x1, y1, x2, y2 = SCORE_LINE
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            i = (y * width + x) * 3
            want = tuple(rgb[i:i + 3])
            if sum((a - b) ** 2 for a, b in zip(cap.rgb(x, y), want)) > 30 ** 2:
                fail("the score line differs at pixel %d, %d: %s in the window, %s replayed"
                     % (x, y, cap.rgb(x, y), want))
    print(shown)
    print("the board and the score line are the same")


GOLD = (0xFF, 0xD7, 0x00)


def command_dots(path, wanted):
    cap = Capture(path)
    board = read_board(cap)
    legal = dotted = 0
    for c in range(1, COLUMNS + 1):
        for r in range(1, ROWS + 1):
            if board[r - 1][c - 1] != "B":
                continue
            # The centre of the cell between its grid lines.
            x = (COLUMN_X[c] + COLUMN_X[c + 1]) / 2
            y = (ROW_Y[r] + ROW_Y[r + 1]) / 2
            wx = cap.vx + int(x * cap.vw / SCREEN_W)
            wy = cap.vy + int(y * cap.vh / SCREEN_H)
            dot = sum((a - b) ** 2 for a, b in zip(cap.window_rgb(wx, wy), GOLD)) < 30 ** 2
            should = wanted == "on" and bool(captures(board, c, r))
            if dot != should:
                fail("cell %d, %d: %s at its centre (%s), where %s was due"
                     % (c, r, "a dot" if dot else "no dot", cap.window_rgb(wx, wy), "a dot" if should else "none"))
            legal += bool(captures(board, c, r))
            dotted += dot
    if wanted == "on" and dotted == 0:
        fail("no legal cell on the board to mark:\n" + board_text(board))
    print("%d dots on the %d legal cells" % (dotted, legal))


def main(argv):
    commands = {"board": command_board, "frames": command_frames, "state": command_state,
                "choose": command_choose, "verify": command_verify, "audio": command_audio,
                "coin": command_coin, "screenshot": command_screenshot, "close": command_close,
                "same": command_same}
    commands["screen"] = command_screen
    commands["dots"] = command_dots
    if len(argv) < 2 or argv[1] not in commands:
        fail(__doc__)
    commands[argv[1]](*argv[2:])


if __name__ == "__main__":
    main(sys.argv)
