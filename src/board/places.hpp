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
// messages from column 38, 40 or 46 (and one wipe from 45).
inline constexpr int MessageRow = 2;
inline constexpr int ScoreLineColumn = 5;
// The 28 blanks printed before every score line, so that a shorter line
// leaves nothing of a longer one.
inline constexpr int ScoreLineWipe = 28;
// The score questions and the initials.
inline constexpr int PromptColumn = 38;
// The questions of the human's commands and the messages of the turns.
inline constexpr int QuestionColumn = 40;
// The answers to the saved game's questions.
inline constexpr int AnswerColumn = 46;
// The blanks that wipe a message of the turns (a pass, the quit question)
// from QuestionColumn.
inline constexpr int TurnMessageWipe = 38;
// The blanks that wipe a yes-or-no question (the coin, start over, save)
// from QuestionColumn.
inline constexpr int ShortQuestionWipe = 30;
// Prints text on the message line from column and ends the line.
void ShowMessage(Machine& machine, int column, std::string_view text);
// Wipes count cells of the message line from column with blanks, which
// clears them to colour 0.
void WipeMessage(Machine& machine, int column, int count);
// A refusal the player has to notice: two beeps, the message from column
// for 4 seconds, the keys typed meanwhile dropped, then wipe blanks there.
void ShowFailure(Machine& machine, int column, std::string_view message, int wipe);

// Runs work with the mouse pointer hidden when the mouse is in use
// (mouseActive not 0) and shows it again afterwards, as the game does around
// every reading or drawing of cells and every covering of the board.
template <typename Work> void WithPointerHidden(Machine& machine, int mouseActive, Work&& work)
{
    if (mouseActive != 0)
        machine.HideMousePointer();
    work();
    if (mouseActive != 0)
        machine.ShowMousePointer();
}
// The other way round: the pointer shown for the while of work, where it
// points something out (the computer's sweep, a redrawn column).
template <typename Work> void WithPointerShown(Machine& machine, int mouseActive, Work&& work)
{
    if (mouseActive != 0)
        machine.ShowMousePointer();
    work();
    if (mouseActive != 0)
        machine.HideMousePointer();
}

// The cyan panel with its black inside over the board, from cell (2, 2) to
// cell (22, 13): (55, 36) to (580, 168) and (80, 47) to (555, 157).
void DrawPanel(Game& game);
// The last line of the option menu and of the score table, both of which any
// key closes.
inline constexpr std::string_view ReturnToGameLine = " ANY KEY TO RETURN TO GAME";

} // namespace zorvano
