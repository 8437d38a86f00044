// The board written as letters (BoardRows) and drawn back from them.
#pragma once

#include "board/game.hpp"

#include <array>
#include <string>

namespace zorvano {

// The board as 14 texts of 23 letters, row 1 first, column 1 leftmost: the
// form a position is written in by the tests and the runner's report.
using BoardLetterRows = std::array<std::string, 14>;

// Fills BoardRows 1..23 from the screen, 14 letters a column.
void CaptureBoardRows(Game& game);
// Redraws every cell from BoardRows, column by column with a click and a
// one-tick pause after each; regions is the grid number whose merged blocked
// regions are drawn after every column (0 for none).
void DrawBoardRows(Game& game, int regions);

// The board as 14 strings of 23 letters, row 1 first, column 1 leftmost.
[[nodiscard]] BoardLetterRows BoardLetters(Game& game);
// Draws a position given as 14 strings of 23 letters (row 1 first): W, R,
// B and L as BoardRows draws them; any other letter leaves the cell.
void DrawBoardLetters(Game& game, const BoardLetterRows& rows);

} // namespace zorvano
