// Board geometry, the cells and their images, and the board-wide operations.
// A cell's state is the colour at its sample point (ColumnX(c) + 1,
// RowY(r) + 1); it is changed only by putting a cell image over it.
#pragma once

#include "board/game.hpp"

namespace zorvano {

inline constexpr int BoardColumns = 23;
inline constexpr int BoardRowCount = 14;

enum class CellState { Blank, Blocked, Red, White, Other };

// Colour 9 Blank, 0 Blocked, 4 Red, 15 White, anything else Other.
[[nodiscard]] CellState StateOfColour(int colour);
// "B", "L", "R", "W" or "N" for a sample-point colour.
[[nodiscard]] char LetterOfColour(int colour);

// The colour at the sample point of cell (c, r); positions beyond the grid
// read pixels off the board, which are never Blank, Red or White.
[[nodiscard]] int ReadCell(Game& game, int column, int row);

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
