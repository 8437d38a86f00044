// The computer's move: the positional weights of a new game, and the turn
// that rates every blank cell, points out the chosen one and plays it.
#pragma once

#include "board/game.hpp"
#include "board/step.hpp"

namespace zorvano {

// Fills CellWeight from the board just laid out and GridPattern.
void BuildCellWeights(Game& game);
// White's turn; returns HumanTurn, ComputerTurn (the human must pass),
// ComputerPassStep (white cannot move) or GameOver (the board is full).
[[nodiscard]] Step ComputerTurn(Game& game);

} // namespace zorvano
