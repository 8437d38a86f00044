// The computer's positional weights, built once a game from the board just
// laid out. Border cells are safe and corners safest; the ring inside the
// border hands the border to the opponent; blocked neighbours shelter a cell.
#include "board/cells.hpp"
#include "opponent/computer_turn.hpp"
#include "opponent/move_choice.hpp"

namespace zorvano {

namespace {

    bool IsBorder(int column, int row)
    {
        return column == 1 || column == BoardColumns || row == 1 || row == BoardRowCount;
    }

    // The Blocked cells of the 3 x 3 block centred on an inner cell, the cell
    // itself included.
    int BlockedAround(Game& game, int column, int row)
    {
        int blocked = 0;
        for (int c = column - 1; c <= column + 1; ++c) {
            for (int r = row - 1; r <= row + 1; ++r)
                blocked += ReadCell(game, c, r) == 0 ? 1 : 0;
        }
        return blocked;
    }

    int CellWeightOf(Game& game, int column, int row)
    {
        int weight = IsBorder(column, row) ? 5 : BlockedAround(game, column, row);
        if (column == 2 || column == BoardColumns - 1)
            weight -= 3;
        if (row == 2 || row == BoardRowCount - 1)
            weight -= 3;
        // Grid 1 leaves a passage through the middle in rows 6 to 9; the
        // adjustments run down the whole of these columns all the same.
        if (game.GridPattern == 1 && (column == 9 || column == 15))
            weight -= 3;
        if (game.GridPattern == 1 && (column == 10 || column == 14))
            weight += 5;
        const bool corner = (column == 1 || column == BoardColumns) && (row == 1 || row == BoardRowCount);
        if (corner)
            weight += 5;
        return weight;
    }

} // namespace

void BuildCellWeights(Game& game)
{
    for (int column = 1; column <= BoardColumns; ++column) {
        for (int row = 1; row <= BoardRowCount; ++row)
            game.CellWeight[static_cast<std::size_t>(RecordNumber(column, row))] = CellWeightOf(game, column, row);
    }
}

} // namespace zorvano
