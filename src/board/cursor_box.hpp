// The box that points out a cell: the human's keyboard cursor and the
// computer's sweep draw the same outline, inside the cell's frame and clear of
// its sample point, so a cell reads the same with or without it.
#pragma once

#include "board/colours.hpp"
#include "board/game.hpp"

namespace zorvano {

// The light-red colour the box is drawn in; it is erased by drawing it again in
// the colour that was under it.
inline constexpr int CursorBoxColour = Colour::LightRed;

// The colour at the cell's point (+2, +2), which the box is erased with.
[[nodiscard]] int ColourUnderCursorBox(Game& game, int column, int row);
// The outline from (ColumnX(c) + 2, RowY(r) + 2) to (ColumnX(c + 1) - 3,
// RowY(r + 1) - 2) in colour.
void DrawCursorBox(Game& game, int column, int row, int colour);

} // namespace zorvano
