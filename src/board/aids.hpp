// The player's aids: the cells the computer's last move placed and turned,
// and the cells where the human may place. They are worked out from the
// board the screen shows and the capture rule, by reading only, and handed
// to the machine as marks that the hosts draw over the picture, so that the
// game sees, hears and keeps the same with the aids on or off.
#pragma once

#include "board/cells.hpp"

#include <vector>

namespace zorvano {

// The cell a placement by mover at (c, r) fills and the cells the capture
// rule would turn, nearest first in the order of the directions, read from
// the board as it stands (before the move is played). Nothing when the aids
// are not enabled.
[[nodiscard]] std::vector<MarkedCell> MoveMarks(Game& game, int column, int row, Mover mover);

// The computer's move has been played: its cells are marked (replacing any
// earlier move's) until the human's next placement.
void MarkLastMove(Game& game, std::vector<MarkedCell> cells);

namespace detail {
    // MarkLegalCells with the aids enabled.
    void MarkLegalCellsNow(Game& game);
} // namespace detail
// The human is to move: every blank cell where a red placement captures is
// marked. Nothing is read when the aids are not enabled. The test is inline:
// it comes at every key of the human's turn, and the aids are mostly off.
inline void MarkLegalCells(Game& game)
{
    if (game.aids.enabled)
        detail::MarkLegalCellsNow(game);
}

// The board changes under the marks (a placement, a redrawn or emptied
// board, the result box): no cell is marked any more.
void ClearMarks(Game& game);

} // namespace zorvano
