// Printing on either screen. On the graphics screen every character rewrites
// its whole 8 x 8 cell (glyph in the text colour, the rest colour 0): the game
// erases its messages by printing blanks over them and relies on that.
#include "machine/font/font.hpp"
#include "machine/machine.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zorvano {

namespace {

    constexpr int CellPixels = 8;

    // For each byte of glyph bits, its eight pixels as one word of masks
    // (0xFF where the bit is set, leftmost pixel in the top bit), laid out
    // as the eight pixels lie in memory: a glyph row is then one AND with
    // the colour in every byte and one store.
    constexpr std::array<std::uint64_t, 256> MakeRowMasks()
    {
        std::array<std::uint64_t, 256> masks {};
        for (std::size_t bits = 0; bits < masks.size(); ++bits) {
            std::array<std::uint8_t, CellPixels> row {};
            for (std::size_t dx = 0; dx < CellPixels; ++dx)
                row[dx] = (bits & (0x80U >> dx)) != 0 ? 0xFF : 0x00;
            masks[bits] = std::bit_cast<std::uint64_t>(row);
        }
        return masks;
    }
    constexpr std::array<std::uint64_t, 256> GlyphRowMasks = MakeRowMasks();
    constexpr std::uint64_t EveryByte = 0x0101010101010101ULL;

} // namespace

void Machine::MoveTextCursor(int row, int column)
{
    textRow = std::clamp(row, 1, TextRows);
    textColumn = std::clamp(column, 1, TextColumns);
}

void Machine::PrintText(std::string_view text)
{
    for (char character : text)
        PutCharacter(static_cast<std::uint8_t>(character));
}

// The game ends lines only above the last row, so the screen never scrolls;
// a line ended on the last row stays there.
void Machine::PrintLine(std::string_view text)
{
    PrintText(text);
    textRow = std::min(textRow + 1, TextRows);
    textColumn = 1;
}

void Machine::PutCharacter(std::uint8_t character)
{
    if (textColumn > TextColumns) {
        if (textRow == TextRows)
            return;
        ++textRow;
        textColumn = 1;
    }
    if (mode == ScreenMode::Text) {
        textCells[static_cast<std::size_t>((textRow - 1) * TextColumns + textColumn - 1)]
            = TextCell { character, TextAttribute() };
    } else {
        const Glyph8x8& glyph = Font8x8()[character];
        int left = (textColumn - 1) * CellPixels;
        int top = (textRow - 1) * CellPixels;
        const std::uint64_t colours = static_cast<std::uint64_t>(foreground & 15) * EveryByte;
        for (int dy = 0; dy < CellPixels; ++dy) {
            const std::uint64_t row = GlyphRowMasks[glyph[static_cast<std::size_t>(dy)]] & colours;
            std::memcpy(&pixels[static_cast<std::size_t>((top + dy) * ScreenWidth + left)], &row, sizeof row);
        }
    }
    ++textColumn;
    screenChanged = true;
}

} // namespace zorvano
