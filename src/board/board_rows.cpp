// The board written as letters and drawn back from them: BoardRows for the
// take-back snapshot and the saved game, and the row-first letter form of
// the reports and tests.
#include "board/board_rows.hpp"

#include "board/aids.hpp"
#include "board/cells.hpp"
#include "board/layouts.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace zorvano {

namespace {

    // LetterOfColour of what ReadPixel gives, by the colour's low byte: a
    // pixel holds a byte and a point off the screen reads -1, whose low
    // byte 255 has the same letter, N. A look-up without a compare for the
    // 322 cells of every snapshot.
    constexpr std::array<char, 256> LettersOfPixels = [] {
        std::array<char, 256> letters {};
        for (std::size_t c = 0; c < letters.size(); ++c)
            letters[c] = LetterOfColour(static_cast<int>(c));
        return letters;
    }();
    static_assert(LettersOfPixels[255] == LetterOfColour(-1));

    char LetterOfPixel(int colour)
    {
        return LettersOfPixels[static_cast<std::size_t>(static_cast<unsigned>(colour) & 0xFFU)];
    }

    // The comparison is exact: N, lower-case letters and anything else leave
    // the cell as the screen shows it.
    void DrawLetter(Game& game, int column, int row, char letter)
    {
        switch (letter) {
        case 'W':
            PutCell(game, column, row, game.WhitePieceImage);
            break;
        case 'R':
            PutCell(game, column, row, game.RedPieceImage);
            break;
        case 'B':
            PutCell(game, column, row, game.BlankCellImage);
            break;
        case 'L':
            PutBlocked(game, column, row);
            break;
        default:
            break;
        }
    }

    // Letter n (from 1) of text, or nothing where the text is shorter.
    char LetterAt(const std::string& text, int n)
    {
        const auto index = static_cast<std::size_t>(n - 1);
        return index < text.size() ? text[index] : '\0';
    }

    void DrawColumn(Game& game, int column)
    {
        const std::string& letters = game.BoardRows[static_cast<std::size_t>(column)];
        for (int row = 1; row <= BoardRowCount; ++row)
            DrawLetter(game, column, row, LetterAt(letters, row));
    }

} // namespace

void CaptureBoardRows(Game& game)
{
    // Only columns 1..23 hold letters; the entries around them stay empty.
    game.BoardRows[0].clear();
    for (std::size_t entry = BoardColumns + 1; entry < game.BoardRows.size(); ++entry)
        game.BoardRows[entry].clear();
    // ReadCell's sample points, each row's looked up once, and a column's
    // letters gathered apart from the game (a letter stored into the game's
    // strings might, for all the compiler knows, change the screen): the
    // snapshot is taken at every placement of the human's.
    const Machine& machine = game.machine;
    const std::uint8_t* const pixels = machine.Pixels().data();
    std::array<int, static_cast<std::size_t>(BoardRowCount)> sampleY {};
    std::array<const std::uint8_t*, static_cast<std::size_t>(BoardRowCount)> rowStart {};
    bool rowsOnScreen = true;
    for (int row = 1; row <= BoardRowCount; ++row) {
        const int y = RowEdge(game, row) + 1;
        const auto at = static_cast<std::size_t>(row - 1);
        sampleY[at] = y;
        rowsOnScreen = rowsOnScreen && static_cast<unsigned>(y) < unsigned { ScreenHeight };
        rowStart[at] = rowsOnScreen ? pixels + static_cast<std::ptrdiff_t>(y) * ScreenWidth : pixels;
    }
    for (int column = 1; column <= BoardColumns; ++column) {
        const int x = ColumnEdge(game, column) + 1;
        std::array<char, static_cast<std::size_t>(BoardRowCount)> letters {};
        if (rowsOnScreen && static_cast<unsigned>(x) < unsigned { ScreenWidth }) {
            // Every sample point of the column lies on the screen, where
            // ReadPixel is the byte of the pixel array at y x ScreenWidth + x:
            // the bytes are read straight from the array, without
            // ReadPixel's test of the bounds at every cell.
            for (std::size_t row = 0; row < letters.size(); ++row)
                letters[row] = LetterOfPixel(rowStart[row][x]);
        } else {
            for (std::size_t row = 0; row < letters.size(); ++row)
                letters[row] = LetterOfPixel(machine.ReadPixel(x, sampleY[row]));
        }
        // Of the same length at every snapshot after the first, so the
        // letters are copied over the string's own and it is never built
        // again.
        std::string& rows = game.BoardRows[static_cast<std::size_t>(column)];
        rows.resize(letters.size());
        std::copy(letters.begin(), letters.end(), rows.begin());
    }
}

void DrawBoardRows(Game& game, int regions)
{
    Machine& machine = game.machine;
    // A board drawn again (a take back, a restored game) has no last move.
    ClearMarks(game);
    const std::vector<BlockedArea> merged = MergedRegions(regions);
    for (int column = 1; column <= BoardColumns; ++column) {
        DrawColumn(game, column);
        // Again after every column, so the blocks stay on top of the single
        // blocked cells drawn so far.
        for (const BlockedArea& area : merged)
            FillBlockedArea(game, area);
        // The pointer travels below the board with the column just drawn.
        if (game.mouseActive != 0)
            machine.SetMousePosition(ColumnEdge(game, column) + 5, RowEdge(game, 14) + 15);
        WithPointerShown(machine, game.mouseActive, [&] {
            machine.Sound(100, 0.2);
            machine.DelayTicks(1);
        });
    }
}

BoardLetterRows BoardLetters(Game& game)
{
    BoardLetterRows rows;
    for (int row = 1; row <= BoardRowCount; ++row) {
        std::string& letters = rows[static_cast<std::size_t>(row - 1)];
        letters.resize(BoardColumns);
        for (int column = 1; column <= BoardColumns; ++column)
            letters[static_cast<std::size_t>(column - 1)] = LetterOfColour(ReadCell(game, column, row));
    }
    return rows;
}

void DrawBoardLetters(Game& game, const BoardLetterRows& rows)
{
    for (int row = 1; row <= BoardRowCount; ++row) {
        const std::string& letters = rows[static_cast<std::size_t>(row - 1)];
        for (int column = 1; column <= BoardColumns; ++column)
            DrawLetter(game, column, row, LetterAt(letters, column));
    }
}

} // namespace zorvano
