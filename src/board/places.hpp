// The places on the screen that several parts of the game share: the cells'
// edges, the message line, the board's mouse range and the pointer's homes,
// and the panel that covers the board for the menu and the score table.
#pragma once

#include "board/game.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace zorvano {

inline constexpr int BoardColumns = 23;
inline constexpr int BoardRowCount = 14;

// The left pixel edge of column c (ColumnX(c)) and the top edge of row r
// (RowY(r)). Entries beyond the tables read 0, as every unfilled entry does,
// so a look however far off the grid lands off the board. Inline: the board
// is read a cell at a time, thousands of times a move.
[[nodiscard]] inline int ColumnEdge(const Game& game, int column)
{
    // One unsigned compare covers both ends.
    if (static_cast<unsigned>(column) >= game.ColumnX.size())
        return 0;
    return game.ColumnX[static_cast<std::size_t>(column)];
}
[[nodiscard]] inline int RowEdge(const Game& game, int row)
{
    if (static_cast<unsigned>(row) >= game.RowY.size())
        return 0;
    return game.RowY[static_cast<std::size_t>(row)];
}

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The top-left corner of cell (1, 1), where the pointer starts a game and
// comes back to after the boss key.
inline constexpr ScreenPoint PointerHome { 30, 25 };
// One pixel to its right, on the top edge of cell (1, 1): where the pointer
// stands after the board has been redrawn from its letters.
inline constexpr ScreenPoint PointerHomeOnEdge { 31, 25 };

// Keeps the pointer over the board, (29, 25) to (600, 188).
void SetBoardMouseRange(Machine& machine);
// SetBoardMouseRange, the pointer to home and shown.
void PointerToHome(Machine& machine, ScreenPoint home);

// Prints text from (row, column) of the text grid and ends the line.
void PrintAt(Machine& machine, int row, int column, std::string_view text);

// The status line is text row 2: the score line from column 5, questions and
// messages from column 38, 40, 45 or 46.
inline constexpr int MessageRow = 2;
// Prints text on the message line from column and ends the line.
void ShowMessage(Machine& machine, int column, std::string_view text);
// Wipes count cells of the message line from column with blanks, which
// clears them to colour 0.
void WipeMessage(Machine& machine, int column, int count);

// The cyan panel with its black inside over the board, from cell (2, 2) to
// cell (22, 13): (55, 36) to (580, 168) and (80, 47) to (555, 157).
void DrawPanel(Game& game);

} // namespace zorvano
