// The cursor box shared by the human's cursor and the computer's sweep.
#include "board/cursor_box.hpp"

#include "board/places.hpp"

namespace zorvano {

int ColourUnderCursorBox(Game& game, int column, int row)
{
    return game.machine.ReadPixel(ColumnEdge(game, column) + 2, RowEdge(game, row) + 2);
}

void DrawCursorBox(Game& game, int column, int row, int colour)
{
    game.machine.DrawBox(ColumnEdge(game, column) + 2, RowEdge(game, row) + 2, ColumnEdge(game, column + 1) - 3,
        RowEdge(game, row + 1) - 2, colour);
}

} // namespace zorvano
