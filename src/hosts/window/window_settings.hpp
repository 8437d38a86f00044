// The window's size, place and fullscreen state, remembered between runs
// in a small settings file, and where the window opens from them. Free of
// SDL, so that the decision can be tested alone.
#pragma once

#include "hosts/common/picture.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano {

// The window as it was: its client area in windowed mode (the one it goes
// back to when fullscreen ends), and whether it was fullscreen.
struct WindowSettings {
    ViewRect windowed {};
    bool fullscreen = false;
    // The aids the player switched on (F2, F3).
    MarkFilter aids {};
    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The settings file's text: "key=value" lines (x, y, width, height,
// fullscreen, lastMoveMarks and legalCellsMarks, the last three 0 or 1)
// under a comment line. A file without the two aids' lines (from before
// them) reads with both off.
[[nodiscard]] std::string WriteWindowSettings(const WindowSettings& settings);

// The settings in a file's text; nothing when a line is damaged or one of
// them is missing, or the size is below the smallest window or beyond any
// screen. Lines of other keys are passed over, for the files of later
// versions.
[[nodiscard]] std::optional<WindowSettings> ReadWindowSettings(std::string_view text);

// Where the window opens, given the usable areas of the displays (the first
// is the primary one; none counts as a 1280 x 960 one) and the window
// manager's frame. Without remembered settings, and when the remembered
// size no longer fits the display the window was on, WindowPlace on that
// display: the largest 4:3 size that fits, centred. A remembered size that
// fits is kept: at its place, moved just enough to bring the framed window
// inside the display; centred on the primary display when its centre lies
// on none of them.
[[nodiscard]] ViewRect StartWindowPlace(
    const std::optional<WindowSettings>& remembered, const std::vector<ViewRect>& usableAreas, const FrameEdges& frame);

} // namespace zorvano
