// The one PNG encoder of the hosts: the headless host's screenshots and the
// window's F12 both write their pictures through it.
#pragma once

#include "hosts/common/picture.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorvano {

// An 8-bit RGB PNG in memory of width x height pixels given as three bytes
// a pixel (red, green, blue), row by row; nothing when it cannot be made.
// Encoded for speed rather than size, as the game waits while it is made (a
// few milliseconds for the picture's long runs of one colour).
[[nodiscard]] std::optional<std::string> EncodePng(std::span<const std::uint8_t> rgb, int width, int height);

// The same for a picture of 0xAARRGGBB values of the size given, row by row
// (the alpha left out).
[[nodiscard]] std::optional<std::string> EncodePng(const std::vector<std::uint32_t>& picture, PictureSize size);

} // namespace zorvano
