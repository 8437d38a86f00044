// The window's screenshot (F12): the picture as the window shows it at
// 4:3, at 1280 x 960 with sharp pixels and without the pointer, as a PNG
// numbered after the ones already in the game's folder. Free of SDL, so
// that it can be tested alone.
#pragma once

#include "hosts/common/picture.hpp"
#include "machine/machine.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvano {

inline constexpr int ScreenshotWidth = 1280;
inline constexpr int ScreenshotHeight = 960;

// The frame at ScreenshotWidth x ScreenshotHeight, three bytes a pixel (red,
// green, blue), row by row. Each picture pixel (the 640 x 200 screen, or the
// text screen's 640 x 400 in the 8 x 16 font) becomes a block of whole
// pixels, nearest neighbour: output pixel (x, y) shows the picture pixel
// under its centre, the one the window maps that point to (2 wide and 4.8
// tall for the graphics screen). The pointer is never in it; blinking text
// shows as blinkOn says. The aids' marks of the frame that shown lets
// through are drawn over it at this size. Empty when the frame holds no
// picture for its mode.
[[nodiscard]] std::vector<std::uint8_t> ScreenshotRgb(const Frame& frame, bool blinkOn, MarkFilter shown = {});

// ScreenshotRgb encoded as a PNG in memory; nothing when it cannot be made.
[[nodiscard]] std::optional<std::string> ScreenshotPng(const Frame& frame, bool blinkOn, MarkFilter shown = {});

// The name of the next screenshot among the folder's names: "zorvano-NNNN.png"
// one past the highest number already there (four digits at the least), so
// that the screenshots keep the order they were taken in.
[[nodiscard]] std::string NextScreenshotName(const std::vector<std::string>& names);

} // namespace zorvano
