// Board geometry, the cells and their images, and the board-wide operations.
// A cell's state is the colour at its sample point (ColumnX(c) + 1,
// RowY(r) + 1); it is changed only by putting a cell image over it.
#pragma once

#include "board/game.hpp"

#include <array>
#include <cstddef>

namespace zorvano {

inline constexpr int BoardColumns = 23;
inline constexpr int BoardRowCount = 14;

enum class CellState { Blank, Blocked, Red, White, Other };

// Colour 9 Blank, 0 Blocked, 4 Red, 15 White, anything else Other. Inline,
// like the reads below: the board is read a cell at a time, thousands of
// times a move.
[[nodiscard]] constexpr CellState StateOfColour(int colour)
{
    switch (colour) {
    case 9:
        return CellState::Blank;
    case 0:
        return CellState::Blocked;
    case 4:
        return CellState::Red;
    case 15:
        return CellState::White;
    default:
        return CellState::Other;
    }
}
// "B", "L", "R", "W" or "N" for a sample-point colour. A look-up by colour:
// a whole board's letters are read at every turn, and a branch on each
// cell's state would be guessed wrong half the time.
[[nodiscard]] constexpr char LetterOfColour(int colour)
{
    constexpr std::array<char, 16> Letters = [] {
        constexpr std::array<char, 5> OfState { 'B', 'L', 'R', 'W', 'N' };
        std::array<char, 16> letters {};
        for (std::size_t c = 0; c < letters.size(); ++c)
            letters[c] = OfState[static_cast<std::size_t>(StateOfColour(static_cast<int>(c)))];
        return letters;
    }();
    return static_cast<unsigned>(colour) < Letters.size() ? Letters[static_cast<std::size_t>(colour)] : 'N';
}

// A coordinate table's entry, 0 beyond the table as for every unfilled
// entry, so that a look however far off the grid lands off the board.
[[nodiscard]] constexpr int TableEntry(const std::array<int, 51>& table, int index)
{
    // One unsigned compare covers both ends.
    if (static_cast<std::size_t>(static_cast<unsigned>(index)) >= table.size())
        return 0;
    return table[static_cast<std::size_t>(index)];
}

// The colour at the sample point of cell (c, r); positions beyond the grid
// read pixels off the board, which are never Blank, Red or White. Inline:
// the computer reads the board a cell at a time, thousands of times a move.
[[nodiscard]] inline int ReadCell(const Game& game, int column, int row)
{
    return game.machine.ReadPixel(TableEntry(game.ColumnX, column) + 1, TableEntry(game.RowY, row) + 1);
}

// Puts image with its top-left corner on cell (c, r); BlockedImage goes one
// pixel in, as PutBlocked does.
void PutCell(Game& game, int column, int row, const Image& image);
void PutBlocked(Game& game, int column, int row);

struct CellCount {
    int humanScore = 0;
    int computerScore = 0;
    bool anyBlankCell = false;
};
// Reads all 322 cells, column by column, without stopping early.
[[nodiscard]] CellCount CountCells(Game& game);

// BlankCellImage on all 322 cells.
void DrawEmptyBoard(Game& game);
// The two vertical edge lines in colour 3 at x 29 and 605, y 25..179.
void DrawEdgeLines(Game& game);

// Start-up's two halves of building the images: first the blank cell and the
// blocked image on a cleared screen, then (after the mouse is decided) the
// empty board, the coordinate tables, the edge lines and the other five.
void BuildBlankAndBlockedImages(Game& game);
void BuildBoardAndPieceImages(Game& game);

} // namespace zorvano
