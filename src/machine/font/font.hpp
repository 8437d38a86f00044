// The PC character set (code page 437) of the machine's two screens, embedded
// at build time from console fonts: the 8 x 8 glyphs the graphics screen's
// text is drawn with, and the 8 x 16 glyphs hosts draw the text screen with.
#pragma once

#include <array>
#include <cstdint>

namespace zorvano {

// One glyph row a byte, top row first; the most significant bit is the
// leftmost pixel.
using Glyph8x8 = std::array<std::uint8_t, 8>;
using Glyph8x16 = std::array<std::uint8_t, 16>;

// The 256 glyphs of the graphics screen's text, indexed by character code.
[[nodiscard]] const std::array<Glyph8x8, 256>& Font8x8();
// The 256 glyphs of the 80 x 25 text screen, indexed by character code.
[[nodiscard]] const std::array<Glyph8x16, 256>& Font8x16();

} // namespace zorvano
