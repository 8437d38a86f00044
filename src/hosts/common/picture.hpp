// What the window and the page show, worked out once for both (and for the
// screenshots) and free of any platform so that it can be tested alone.
//
// The 640 x 200 screen is shown at 4:3, each pixel 2.4 times as tall as it
// is wide, in the largest such rectangle the window holds (black bars where
// the window's shape differs). The text screen is drawn as 640 x 400 with
// the 8 x 16 font and fills the same rectangle. The mouse pointer is an
// arrow drawn over the shown picture; the game's pixels never see it.
#pragma once

#include "machine/machine.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zorvano {

// The title of the window, and of the page's tab, while the text screen is
// up: a PC at its text screen showed a disk prompt, and the title must not
// give away the game that the boss key hides.
inline constexpr std::string_view TextScreenTitle = "C:\\";

// A rectangle of window (or output) pixels.
struct ViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// The largest 4:3 rectangle centred in a width x height area (at least 1 x 1).
[[nodiscard]] ViewRect FitFourByThree(int width, int height);

// The smallest window: every one of the 640 columns and the text screen's
// 400 rows of font get a window pixel of their own, so that the pointer a
// game puts on a pixel can be shown on it.
inline constexpr int MinimumWindowWidth = 640;
inline constexpr int MinimumWindowHeight = 480;

// The window manager's frame round a window's client area, in pixels.
struct FrameEdges {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where the window opens in a display's usable area (its bounds less panels
// and docks): the largest 4:3 client area that fits there with its frame,
// never smaller than the minimum window, with the framed window centred (or
// at the area's top-left corner when even the minimum does not fit).
[[nodiscard]] ViewRect WindowPlace(const ViewRect& usable, const FrameEdges& frame);

// The screen pixel (0..639, 0..199) under window point (x, y) of a view; a
// point beside the view gives the nearest pixel on its edge.
[[nodiscard]] MousePosition WindowToScreen(const ViewRect& view, double x, double y);

struct WindowPoint {
    double x = 0.0;
    double y = 0.0;
};
// The window point at the top-left corner of screen pixel (x, y).
[[nodiscard]] WindowPoint ScreenCorner(const ViewRect& view, int x, int y);
// The window point at the centre of screen pixel (x, y): where the host
// cursor goes when the game moves the pointer, so that it maps back to (x, y).
[[nodiscard]] WindowPoint ScreenCentre(const ViewRect& view, int x, int y);

// The whole-number factor a picture of `native` pixels is first enlarged by
// (without blur) before the last, smooth step to `shown` pixels: the
// smallest that reaches `shown`. The host's window is never smaller than
// the picture (640 x 480 at the least), so the last step only shrinks a
// little, and an output pixel's centre never falls twice between the same
// two enlarged pixels: at most one output row or column blends at an edge.
[[nodiscard]] int PrescaleFactor(int shown, int native);

// How one output pixel of a scaled axis is made: from source pixel `first`,
// blended with `second` by weight/256 where the output pixel straddles an
// edge between the two (weight 0 elsewhere, and in all of a whole-number
// enlargement).
struct ScaleTap {
    int first = 0;
    int second = 0;
    int weight = 0;
};
// The taps of an axis of `native` pixels shown as `shown` pixels: nearest
// neighbour to PrescaleFactor times the size, then linear to `shown`.
[[nodiscard]] std::vector<ScaleTap> ScaleTaps(int native, int shown);

// Size of the picture a screen mode is drawn as.
struct PictureSize {
    int width = 0;
    int height = 0;
};
[[nodiscard]] PictureSize PictureSizeOf(ScreenMode mode);

// One 0xAARRGGBB value.
[[nodiscard]] std::uint32_t Argb(const Rgb& colour);

// The graphics screen through its palette, 640 x 200, row by row.
void ComposeGraphics(const PixelArray& pixels, const std::array<Rgb, 16>& palette, std::vector<std::uint32_t>& out);

// The text screen, 640 x 400, row by row: each cell's glyph of the 8 x 16
// font in its foreground over its background, in the standard colours. A
// blinking cell shows its glyph only while blinkOn.
void ComposeText(const TextCellArray& cells, bool blinkOn, std::vector<std::uint32_t>& out);

// The picture of a frame in its mode (PictureSizeOf(frame.mode)): the
// graphics screen through its palette, or the text screen with its blinking
// glyphs shown as blinkOn says. False, and out left as it was, when the
// frame holds no picture for its mode.
[[nodiscard]] bool ComposeFrame(const Frame& frame, bool blinkOn, std::vector<std::uint32_t>& out);

// The picture (size.width x size.height, row by row) scaled to width x
// height with ScaleTaps on both axes: sharp, each source pixel a solid
// block with at most one blended row or column at its edges.
void ScalePicture(const std::vector<std::uint32_t>& picture, PictureSize size, int width, int height,
    std::vector<std::uint32_t>& out);

// True when some cell of the text screen has the blinking attribute.
[[nodiscard]] bool AnyBlinking(const TextCellArray& cells);

// The adapter blinks every 16 of its 60 frames a second: glyphs on for 16
// frames, off for 16, about 1.9 times a second.
inline constexpr std::uint64_t BlinkHalfPeriodPit = PitHz * 16 / 60;
// Whether blinking glyphs show at PIT time pit.
[[nodiscard]] bool BlinkOnAt(std::uint64_t pit);
// The next PIT time after pit at which the blinking glyphs appear or vanish.
[[nodiscard]] std::uint64_t NextBlinkChangePit(std::uint64_t pit);

// The picture a host shows, kept from one frame to the next so that it can
// be drawn again at any time. The game marks the screen changed whenever it
// draws, even what was there already (the sweep's box drawn and taken off
// again), so the window and the page redraw only when a frame's picture
// differs from the one kept.
class ShownPicture {
public:
    // Keeps the picture of frame, shown at PIT time nowPit; true when it
    // differs from the one kept: the first frame, another mode, palette,
    // pixels or text, or blinking text in its other phase.
    bool Take(const Frame& frame, std::uint64_t nowPit);
    // Turns blinking text to its phase at nowPit; true when that changed
    // the picture.
    bool TurnBlink(std::uint64_t nowPit);
    // The picture kept, composed (PictureSizeOf(Mode()) pixels).
    void Compose(std::vector<std::uint32_t>& out) const;
    // The picture kept as a frame (without the pointer), valid while this
    // object is and takes no other frame.
    [[nodiscard]] Frame AsFrame() const;

    [[nodiscard]] bool HaveFrame() const { return haveFrame; }
    [[nodiscard]] ScreenMode Mode() const { return mode; }
    [[nodiscard]] bool BlinkOn() const { return blinkOn; }
    // True while the text screen is shown with a blinking cell on it.
    [[nodiscard]] bool Blinking() const { return haveFrame && mode == ScreenMode::Text && blinking; }

private:
    bool haveFrame = false;
    ScreenMode mode = ScreenMode::Graphics;
    PixelArray pixels {};
    std::array<Rgb, 16> palette {};
    TextCellArray cells {};
    bool blinking = false;
    bool blinkOn = true;
};

// Which of the aids' marks a host shows: the computer's last move (the
// placed and the turned cells) and the legal cells. Both off by default.
struct MarkFilter {
    bool lastMove = false;
    bool legalCells = false;
    [[nodiscard]] bool Shows(MarkKind kind) const { return kind == MarkKind::Legal ? legalCells : lastMove; }
    [[nodiscard]] bool Any() const { return lastMove || legalCells; }
    friend bool operator==(const MarkFilter&, const MarkFilter&) = default;
};

// The colours of the marks: a gold line with a black one inside it reads on
// the red, the white and the blues of the board alike.
inline constexpr std::uint32_t MarkColour = 0xFFFFD700U;
inline constexpr std::uint32_t MarkEdgeColour = 0xFF000000U;

// Draws the marks that `shown` lets through over a picture of width x
// height pixels (row by row, 0xAARRGGBB) in which the 640 x 200 screen
// fills `view`, at that resolution: the placed cell outlined all round, a
// turned cell at its four corners, a legal cell with a dot at its centre.
// Lines are a pixel of the screen thin, never less than one output pixel.
void DrawMarks(const std::vector<Mark>& marks, MarkFilter shown, const ViewRect& view,
    std::vector<std::uint32_t>& picture, int width, int height);

// The pointer: a classic arrow, its tip (the hot spot) at the top-left.
// 'B' black outline, 'W' white, '.' transparent.
inline constexpr int ArrowWidth = 12;
inline constexpr int ArrowHeight = 19;
inline constexpr std::array<std::string_view, ArrowHeight> ArrowShape {
    "B...........",
    "BB..........",
    "BWB.........",
    "BWWB........",
    "BWWWB.......",
    "BWWWWB......",
    "BWWWWWB.....",
    "BWWWWWWB....",
    "BWWWWWWWB...",
    "BWWWWWWWWB..",
    "BWWWWWWWWWB.",
    "BWWWWWWBBBBB",
    "BWWWBWWB....",
    "BWWBBWWB....",
    "BWB..BWWB...",
    "BB...BWWB...",
    "B.....BWWB..",
    "......BWWB..",
    ".......BB...",
};
// The arrow as ArrowWidth x ArrowHeight 0xAARRGGBB values (transparent 0).
[[nodiscard]] std::vector<std::uint32_t> ArrowPicture();
// The side of one arrow pixel in window pixels: the arrow keeps its shape
// (square pixels) and grows with the view, as on a 640 x 480 screen.
[[nodiscard]] double ArrowPixelSize(const ViewRect& view);

} // namespace zorvano
