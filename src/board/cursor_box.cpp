// The cursor box shared by the human's cursor and the computer's sweep.
#include "board/cursor_box.hpp"

#include "board/places.hpp"

#include <cstddef>
#include <tuple>

namespace zorvano {

int ColourUnderCursorBox(Game& game, int column, int row)
{
    return game.machine.ReadPixel(ColumnEdge(game, column) + 2, RowEdge(game, row) + 2);
}

void DrawCursorBox(Game& game, int column, int row, int colour)
{
    // A cell whose far edges are inside the tables, as every cell of the
    // board is, reads its four edges straight from them: ColumnEdge and
    // RowEdge give exactly the entries there, and the box is drawn at every
    // step of the cursor and the sweep.
    constexpr auto lastColumn = std::tuple_size_v<decltype(game.ColumnX)> - 1;
    constexpr auto lastRow = std::tuple_size_v<decltype(game.RowY)> - 1;
    if (static_cast<unsigned>(column) < lastColumn && static_cast<unsigned>(row) < lastRow) {
        const auto c = static_cast<std::size_t>(column);
        const auto r = static_cast<std::size_t>(row);
        game.machine.DrawBox(
            game.ColumnX[c] + 2, game.RowY[r] + 2, game.ColumnX[c + 1] - 3, game.RowY[r + 1] - 2, colour);
        return;
    }
    game.machine.DrawBox(ColumnEdge(game, column) + 2, RowEdge(game, row) + 2, ColumnEdge(game, column + 1) - 3,
        RowEdge(game, row + 1) - 2, colour);
}

} // namespace zorvano
