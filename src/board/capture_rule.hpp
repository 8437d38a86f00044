// The capture rule: what a placement traps in the eight directions, and the
// placement itself with its animation, cues and pauses.
#pragma once

#include "board/cells.hpp"

#include <array>
#include <functional>

namespace zorvano {

// The eight directions in the order they are examined: right, left, up,
// down, down-right, up-right, down-left, up-left (index 0..7).
struct Direction {
    int columnStep = 0;
    int rowStep = 0;
};
inline constexpr std::array<Direction, 8> Directions { {
    { 1, 0 },
    { -1, 0 },
    { 0, -1 },
    { 0, 1 },
    { 1, 1 },
    { 1, -1 },
    { -1, 1 },
    { -1, -1 },
} };

// The opponent pieces a placement by mover at (c, r) traps in one direction.
[[nodiscard]] int RunCount(Game& game, int column, int row, int direction, Mover mover);
// The sum of RunCount over the eight directions; reads only.
[[nodiscard]] int CaptureTotal(Game& game, int column, int row, Mover mover);
// What CaptureTotal gives mover on every Blank cell, entry (c - 1) x 14 + r
// for cell (c, r) as CellTable numbers them, and 0 on every other cell. The
// same totals as CaptureTotal cell by cell, from one reading of the board.
[[nodiscard]] CellTable CaptureTotals(Game& game, Mover mover);
// Places the piece, turns what it traps and returns the total. A red
// placement that captures nothing is taken away again with two beeps. The
// caller has checked that the cell is blank and hidden the mouse pointer.
int PlayMove(Game& game, int column, int row, Mover mover);
// As PlayMove; afterNewPiece is called once the new piece has been shown and
// its pause has passed, before the first piece turns (the computer puts its
// cursor back there).
int PlayMove(Game& game, int column, int row, Mover mover, const std::function<void()>& afterNewPiece);
// result = 1 when red has a placement that captures, else 0. Hides the mouse
// pointer during the test when mouseActive is nonzero.
void RedCanMove(Game& game, int& result, int mouseActive);

} // namespace zorvano
