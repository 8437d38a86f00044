// Reading text back from the screen, as a player reads it: an 8 x 8 cell of
// the graphics screen is matched against the font, so tests and reports see
// the words the game printed without the machine keeping a copy of them.
#include "machine/font/font.hpp"
#include "machine/machine.hpp"

#include <algorithm>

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
std::vector<Machine::GlyphCode> Machine::GlyphCodesOfFont()
{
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
}

int Machine::ReadTextCell(int row, int column) const
{
    if (row < 1 || row > TextRows || column < 1 || column > TextColumns)
        return -1;
    if (mode == ScreenMode::Text)
        return textCells[static_cast<std::size_t>((row - 1) * TextColumns + column - 1)].character;

    int left = (column - 1) * CellPixels;
    int top = (row - 1) * CellPixels;
    int first = pixels[static_cast<std::size_t>(top * ScreenWidth + left)];
    bool oneColour = true;
    int ink = 0;
    std::uint64_t bits = 0;
    for (int dy = 0; dy < CellPixels; ++dy) {
        for (int dx = 0; dx < CellPixels; ++dx) {
            int colour = pixels[static_cast<std::size_t>((top + dy) * ScreenWidth + left + dx)];
            oneColour = oneColour && colour == first;
            bits <<= 1;
            if (colour == 0)
                continue;
            if (ink != 0 && colour != ink)
                return -1;
            ink = colour;
            bits |= 1;
        }
    }
    if (oneColour)
        return Blank;
    auto found = std::lower_bound(glyphCodes.begin(), glyphCodes.end(), bits,
        [](const GlyphCode& code, std::uint64_t wanted) { return code.bits < wanted; });
    return found != glyphCodes.end() && found->bits == bits ? found->character : -1;
}

} // namespace zorvano
