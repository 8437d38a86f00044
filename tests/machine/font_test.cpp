// The embedded character sets: built from the console fonts at build time, so
// a broken embedding shows here as missing or confused letters.
#include "machine/font/font.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace zorvano {
namespace {

    template <typename Glyph> bool IsBlank(const Glyph& glyph)
    {
        return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) { return row == 0; });
    }

    template <typename Font> void ExpectPrintableAsciiDrawnAndDistinct(const Font& font, const std::string& name)
    {
        EXPECT_TRUE(IsBlank(font[' '])) << name;
        EXPECT_TRUE(IsBlank(font[0])) << name << ": code 0 shows nothing";
        std::set<typename Font::value_type> seen;
        for (int code = 33; code <= 126; ++code) {
            const auto& glyph = font[static_cast<std::size_t>(code)];
            EXPECT_FALSE(IsBlank(glyph)) << name << ": code " << code;
            EXPECT_TRUE(seen.insert(glyph).second) << name << ": code " << code << " looks like another";
        }
    }

    TEST(Font, PrintableAsciiIsDrawnAndEveryLetterDiffers)
    {
        ExpectPrintableAsciiDrawnAndDistinct(Font8x8(), "8 x 8");
        ExpectPrintableAsciiDrawnAndDistinct(Font8x16(), "8 x 16");
    }

    // Code page 437 beyond ASCII, found through the font's Unicode table:
    // the full block and the box-drawing line are where the PC has them.
    TEST(Font, BlocksAndBoxPiecesAreInPlace)
    {
        for (const auto& row : Font8x8()[219])
            EXPECT_EQ(row, 0xFF) << "full block";
        for (const auto& row : Font8x16()[219])
            EXPECT_EQ(row, 0xFF) << "full block";
        EXPECT_EQ(Font8x8()[196][0], 0x00) << "horizontal line";
        EXPECT_EQ(std::count(Font8x8()[196].begin(), Font8x8()[196].end(), 0xFF), 1) << "horizontal line";
    }

} // namespace
} // namespace zorvano
