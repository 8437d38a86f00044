// The shared places on the screen.
#include "board/places.hpp"

#include "board/colours.hpp"
#include "board/cues.hpp"

#include <string>

namespace zorvano {

void SetBoardMouseRange(Machine& machine)
{
    machine.SetMouseRange(29, 25, 600, 188);
}

void PointerToHome(Machine& machine, ScreenPoint home)
{
    // The home point has to lie inside this range, as (30, 25) does within x 29..600 and y
    // 25..188.
    SetBoardMouseRange(machine);
    machine.SetMousePosition(home.x, home.y);
    machine.ShowMousePointer();
}

void PrintAt(Machine& machine, int row, int column, std::string_view text)
{
    machine.MoveTextCursor(row, column);
    machine.PrintLine(text);
}

void ShowMessage(Machine& machine, int column, std::string_view text)
{
    PrintAt(machine, MessageRow, column, text);
}

void WipeMessage(Machine& machine, int column, int count)
{
    // count must not be negative: the cast would turn -1 into a huge length and the string's
    // constructor would throw.
    ShowMessage(machine, column, std::string(static_cast<std::size_t>(count), ' '));
}

void ShowFailure(Machine& machine, int column, std::string_view message, int wipe)
{
    CueBeep(machine);
    CueBeep(machine);
    ShowMessage(machine, column, message);
    machine.DelaySeconds(4);
    // Flushed after the wait, not before it, so that keys pressed during the 4 seconds are dropped
    // too.
    machine.FlushKeyboard();
    WipeMessage(machine, column, wipe);
}

// Overwrites the pixels that hold the cells' states, so a caller that plays on needs the board
// written down beforehand.
void DrawPanel(Game& game)
{
    Machine& machine = game.machine;
    machine.FillBox(ColumnEdge(game, 2), RowEdge(game, 2), ColumnEdge(game, 23), RowEdge(game, 14), Colour::Cyan);
    // Drawn second and one cell further in, which leaves a cyan border 25 pixels wide at the sides
    // (55 to 80) and 11 high at top and bottom (36 to 47).
    machine.FillBox(ColumnEdge(game, 3), RowEdge(game, 3), ColumnEdge(game, 22), RowEdge(game, 13), Colour::Black);
}

} // namespace zorvano
