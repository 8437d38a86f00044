// The layout of a new game: random blocked cells, one of five grid patterns
// and the 3 x 3 opening groups.
#pragma once

#include "board/game.hpp"

#include <vector>

namespace zorvano {

// 40 draws of a column 1..24 and a row 1..14, each blocking the drawn cell.
void ScatterBlockedCells(Game& game);
// Chooses GridPattern 1..5 and draws its blocked areas, reopened cells and
// opening groups.
void LayOutGridPattern(Game& game);

// A rectangle of cells, columns firstColumn..lastColumn and rows
// firstRow..lastRow, blocked as one block.
struct BlockedArea {
    int firstColumn = 0;
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = 0;
};
// The blocked blocks that grid pattern grid shows, as two areas each for
// patterns 1 to 4 (pattern 2's column in its two parts around row 7); none
// for any other number.
[[nodiscard]] std::vector<BlockedArea> MergedRegions(int grid);
// One box of colour 0 over the inside of the area, leaving its outer frame
// in cyan so that the cells show as one block in a single outline.
void FillBlockedArea(Game& game, const BlockedArea& area);

} // namespace zorvano
