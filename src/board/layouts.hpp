// The layout of a new game: random blocked cells, one of five grid patterns
// and the 3 x 3 opening groups.
#pragma once

#include "board/game.hpp"

namespace zorvano {

// 40 draws of a column 1..24 and a row 1..14, each blocking the drawn cell.
void ScatterBlockedCells(Game& game);
// Chooses GridPattern 1..5 and draws its blocked areas, reopened cells and
// opening groups.
void LayOutGridPattern(Game& game);

} // namespace zorvano
