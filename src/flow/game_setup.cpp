// The start of every game: NewGame clears what a game needs for a second or
// later game of the run, GameSetup lays out the board and sets the flags for
// every game, the first one included.
#include "board/cells.hpp"
#include "board/layouts.hpp"
#include "flow/steps.hpp"
#include "opponent/computer_turn.hpp"

namespace zorvano {

Step NewGame(Game& game)
{
    Machine& machine = game.machine;
    game.computerPassed = 0;
    game.turnCounter = 0;
    game.BoardRows.fill(std::string {});
    game.openingGroupCounter = 0;
    if (game.mouseActive != 0) {
        machine.HideMousePointer();
        machine.SetMousePosition(PointerHome.x, PointerHome.y);
    }
    machine.ClearScreen();
    DrawEmptyBoard(game);
    game.cursorShown = 0;
    game.cursorColumn = 1;
    game.cursorRow = 1;
    return Step::GameSetup;
}

Step GameSetup(Game& game)
{
    Machine& machine = game.machine;
    DrawEdgeLines(game);
    ScatterBlockedCells(game);
    // The score line's double frame; it touches no cell, so the layout can
    // come after it.
    machine.DrawBox(27, 6, 278, 16, Colour::Magenta);
    machine.DrawBox(28, 6, 279, 16, Colour::Magenta);
    LayOutGridPattern(game);
    game.takeBackAvailable = 0;
    game.humanCanMove = 1;
    machine.MoveTextCursor(1, 70);
    machine.PrintLine("<O>PTIONS");
    if (game.mouseActive != 0)
        SetBoardMouseRange(machine);
    game.computerPassed = 0;
    game.humanCanMove = 1;
    BuildCellWeights(game);
    if (game.mouseActive == 0) {
        game.cursorColumn = 1;
        game.cursorRow = 1;
    }
    return Step::CoinToss;
}

} // namespace zorvano
