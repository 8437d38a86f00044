// Printing on either screen. On the graphics screen every character rewrites
// its whole 8 x 8 cell (glyph in the text colour, the rest colour 0): the game
// erases its messages by printing blanks over them and relies on that.
#include "machine/font/font.hpp"
#include "machine/machine.hpp"

#include <algorithm>

namespace zorvano {

namespace {

    constexpr int CellPixels = 8;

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
        auto colour = static_cast<std::uint8_t>(foreground & 15);
        for (int dy = 0; dy < CellPixels; ++dy) {
            auto row = pixels.begin() + (top + dy) * ScreenWidth + left;
            for (int dx = 0; dx < CellPixels; ++dx)
                row[dx] = (glyph[static_cast<std::size_t>(dy)] & (0x80 >> dx)) != 0 ? colour : 0;
        }
    }
    ++textColumn;
    screenChanged = true;
}

} // namespace zorvano
