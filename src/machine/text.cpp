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

    using GlyphMasks = std::array<std::uint64_t, CellPixels>;

    // Every character's eight rows as words of masks, made from the font
    // once for every machine of the process: a character is then eight
    // ANDs with the colour and eight stores.
    const std::array<GlyphMasks, 256>& GlyphMasksOfFont()
    {
        static const std::array<GlyphMasks, 256> masks = [] {
            std::array<GlyphMasks, 256> made {};
            for (std::size_t character = 0; character < made.size(); ++character) {
                for (std::size_t dy = 0; dy < CellPixels; ++dy)
                    made[character][dy] = GlyphRowMasks[Font8x8()[character][dy]];
            }
            return made;
        }();
        return masks;
    }

} // namespace

void Machine::MoveTextCursor(int row, int column)
{
    textRow = std::clamp(row, 1, TextRows);
    textColumn = std::clamp(column, 1, TextColumns);
}

// Characters go out in runs, each the part of the text that fits on the
// cursor's row: past column 80 the cursor goes on at the next row, and past
// the last cell the rest is not written.
void Machine::PrintText(std::string_view text)
{
    while (!text.empty()) {
        if (textColumn > TextColumns) {
            if (textRow == TextRows)
                return;
            ++textRow;
            textColumn = 1;
        }
        const std::size_t fit = std::min(text.size(), static_cast<std::size_t>(TextColumns - textColumn + 1));
        PutCharacters(text.substr(0, fit));
        text.remove_prefix(fit);
    }
}

// The game ends lines only above the last row, so the screen never scrolls;
// a line ended on the last row stays there.
void Machine::PrintLine(std::string_view text)
{
    PrintText(text);
    textRow = std::min(textRow + 1, TextRows);
    textColumn = 1;
}

void Machine::PutCharacters(std::string_view run)
{
    if (mode == ScreenMode::Text) {
        TextCell* cell = &textCells[static_cast<std::size_t>((textRow - 1) * TextColumns + textColumn - 1)];
        const std::uint8_t attribute = TextAttribute();
        for (char character : run)
            *cell++ = TextCell { static_cast<std::uint8_t>(character), attribute };
    } else {
        const std::array<GlyphMasks, 256>& font = GlyphMasksOfFont();
        const std::uint64_t colours = static_cast<std::uint64_t>(foreground & 15) * EveryByte;
        std::uint8_t* cell = pixels.data()
            + static_cast<std::ptrdiff_t>((textRow - 1) * CellPixels * ScreenWidth + (textColumn - 1) * CellPixels);
        for (char character : run) {
            const GlyphMasks& glyph = font[static_cast<std::uint8_t>(character)];
            for (int dy = 0; dy < CellPixels; ++dy) {
                const std::uint64_t row = glyph[static_cast<std::size_t>(dy)] & colours;
                std::memcpy(cell + static_cast<std::ptrdiff_t>(dy * ScreenWidth), &row, sizeof row);
            }
            cell += CellPixels;
        }
    }
    textColumn += static_cast<int>(run.size());
    screenChanged = true;
}

} // namespace zorvano
