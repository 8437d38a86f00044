// The program's entry step: the reset, the title sequence with its clicks,
// the cell images and coordinate tables, the one decision between mouse and
// keyboard play, and the empty board.
#include "board/cells.hpp"
#include "flow/steps.hpp"
#include "flow/type_out.hpp"

#include <string_view>

namespace zorvano {

namespace {

    constexpr std::string_view Title = "ZORVANO STRATEGY GAME";
    constexpr std::string_view Credit = "By Arvid Penhallo     March 1990   Version 1.0";
    constexpr int TitleRow = 5;
    constexpr int TitleColumn = 28;
    // The characters that light up one by one after the first: 2 to 20, up to
    // and including "GAM"; the closing "E" is white from the start.
    constexpr std::size_t LitCount = 20;

    // The title appears with its last letter in white, the credit line is
    // typed under it, and then the title lights up white letter by letter,
    // each letter with a click. The clicks do not ask soundOff: they come
    // before the player could have switched the sound off.
    void PlayTitle(Machine& machine)
    {
        machine.MoveTextCursor(TitleRow, TitleColumn);
        machine.PrintText(Title.substr(0, LitCount));
        machine.SetColours(Colour::White, GameBackground);
        machine.PrintLine(Title.substr(LitCount));
        machine.DelaySeconds(1);

        machine.SetColours(GameTextColour, GameBackground);
        machine.MoveTextCursor(8, 18);
        TypeOut(machine, Credit);
        machine.DelaySeconds(2);

        machine.SetColours(Colour::White, GameBackground);
        machine.PlayTone(100, 0.2);
        machine.MoveTextCursor(TitleRow, TitleColumn);
        machine.PrintLine(Title.substr(0, 1));
        machine.DelayTicks(12);
        machine.MoveTextCursor(TitleRow, TitleColumn + 1);
        for (char letter : Title.substr(1, LitCount - 1)) {
            machine.PrintText(std::string_view(&letter, 1));
            machine.DelayTicks(1);
            machine.PlayTone(100, 0.1);
        }

        machine.SetColours(GameTextColour, GameBackground);
        machine.SetColours(Colour::LightGreen, GameBackground);
        machine.MoveTextCursor(18, 32);
        machine.PrintLine(" ENJOY......");
        machine.DelaySeconds(2);
    }

} // namespace

Step StartUp(Game& game)
{
    Machine& machine = game.machine;
    // Every game variable back to its starting value, as at program start.
    // The machine is left alone: it starts with soundOff 0 by itself.
    game.ResetVariables();
    machine.SetGraphicsScreen();
    machine.SetColours(GameTextColour, GameBackground);
    machine.ClearScreen();
    PlayTitle(machine);

    machine.SetColours(GameTextColour, GameBackground);
    machine.ClearScreen();
    BuildBlankAndBlockedImages(game);
    // The probe resets the mouse driver even when "NOMOUSE" then keeps the
    // game on the keyboard.
    game.mouseActive = machine.MouseButtons();
    if (machine.FileExists("NOMOUSE"))
        game.mouseActive = 0;
    BuildBoardAndPieceImages(game);
    return Step::GameSetup;
}

} // namespace zorvano
