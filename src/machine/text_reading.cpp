// Reading text back from the screen, as a player reads it: an 8 x 8 cell of
// the graphics screen is matched against the font, so tests and reports see
// the words the game printed without the machine keeping a copy of them.
#include "machine/font/font.hpp"
#include "machine/machine.hpp"

#include <algorithm>
#include <cstdint>

namespace zorvano {

namespace {

    constexpr int CellPixels = 8;
    constexpr int Blank = ' ';

    bool IsPrintable(int character)
    {
        return character >= 32 && character <= 126;
    }

    std::uint64_t BitsOf(const Glyph8x8& glyph)
    {
        std::uint64_t bits = 0;
        for (std::uint8_t row : glyph)
            bits = bits << 8 | row;
        return bits;
    }

} // namespace

// Several codes can share a pattern (fonts reuse glyphs for look-alike
// characters); the printable ASCII one is taken, else the lowest code.
const std::vector<Machine::GlyphCode>& Machine::GlyphCodesOfFont()
{
    static const std::vector<GlyphCode> table = [] {
        std::vector<GlyphCode> codes;
        const auto& font = Font8x8();
        for (int character = 0; character < static_cast<int>(font.size()); ++character)
            codes.push_back({ BitsOf(font[static_cast<std::size_t>(character)]), character });
        auto preferred = [](const GlyphCode& a, const GlyphCode& b) {
            if (a.bits != b.bits)
                return a.bits < b.bits;
            if (IsPrintable(a.character) != IsPrintable(b.character))
                return IsPrintable(a.character);
            return a.character < b.character;
        };
        std::sort(codes.begin(), codes.end(), preferred);
        auto samePattern = [](const GlyphCode& a, const GlyphCode& b) { return a.bits == b.bits; };
        codes.erase(std::unique(codes.begin(), codes.end(), samePattern), codes.end());
        return codes;
    }();
    return table;
}

int Machine::ReadTextCell(int row, int column) const
{
    if (row < 1 || row > TextRows || column < 1 || column > TextColumns)
        return -1;
    if (mode == ScreenMode::Text)
        return textCells[static_cast<std::size_t>((row - 1) * TextColumns + column - 1)].character;

    int left = (column - 1) * CellPixels;
    int top = (row - 1) * CellPixels;
    const std::uint8_t first = pixels[static_cast<std::size_t>(top * ScreenWidth + left)];
    // Without branches on the pixels, which follow the glyph: the ink is
    // every colour met ORed together, and a cell in one ink has no pixel
    // other than 0 and that.
    std::uint64_t bits = 0;
    unsigned ink = 0;
    unsigned differentFromFirst = 0;
    for (int dy = 0; dy < CellPixels; ++dy) {
        const auto line = pixels.begin() + ((top + dy) * ScreenWidth + left);
        unsigned rowBits = 0;
        for (int dx = 0; dx < CellPixels; ++dx) {
            const unsigned colour = line[dx];
            rowBits |= static_cast<unsigned>(colour != 0) << (CellPixels - 1 - dx);
            ink |= colour;
            differentFromFirst |= colour ^ first;
        }
        bits = bits << CellPixels | rowBits;
    }
    if (differentFromFirst == 0)
        return Blank;
    for (int dy = 0; dy < CellPixels; ++dy) {
        const auto line = pixels.begin() + ((top + dy) * ScreenWidth + left);
        unsigned otherInk = 0;
        for (int dx = 0; dx < CellPixels; ++dx)
            otherInk |= static_cast<unsigned>(line[dx] != 0 && line[dx] != ink);
        if (otherInk != 0)
            return -1;
    }
    const std::vector<GlyphCode>& glyphCodes = GlyphCodesOfFont();
    auto found = std::lower_bound(glyphCodes.begin(), glyphCodes.end(), bits,
        [](const GlyphCode& code, std::uint64_t wanted) { return code.bits < wanted; });
    return found != glyphCodes.end() && found->bits == bits ? found->character : -1;
}

} // namespace zorvano
