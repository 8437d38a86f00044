// The option menu, the boss key and the take back. The menu and the boss key
// keep a copy of the whole screen while they run, so that nothing of the
// game has to be drawn again.
#include "controls/covering_commands.hpp"

#include "board/board_rows.hpp"
#include "board/cells.hpp"
#include "board/colours.hpp"
#include "board/cues.hpp"
#include "board/places.hpp"
#include "board/score_step.hpp"

#include <array>
#include <memory>
#include <string_view>

namespace zorvano {

namespace {

    struct MenuLine {
        int row = 0;
        int column = 0;
        std::string_view text;
    };
    constexpr std::array<MenuLine, 6> MenuLines { {
        { 6, 32, " KEY OPTION MENU " },
        { 9, 15, "<N>EW GAME  (start over)       <S>OUND TOGGLE" },
        { 11, 15, "<B>OSS KEY (for office)       <L>OAD GAME FROM DISK" },
        { 13, 15, "SA<V>E GAME TO DISK           <T>AKE BACK MOVE" },
        { 15, 15, "<P>REVIOUS SCORES             <Q>UIT GAME" },
        { 18, 26, ReturnToGameLine },
    } };

    // The boss screen's underscore blinks.
    constexpr int BlinkingPromptColour = PlainTextColour + 16;

    void WaitForAnyKey(Machine& machine)
    {
        machine.FlushKeyboard();
        (void)machine.ReadKey();
    }

} // namespace

void OptionMenu(Game& game)
{
    Machine& machine = game.machine;
    CueBeep(machine);
    WithPointerHidden(machine, game.mouseActive, [&] {
        const auto screen = std::make_unique<ScreenBuffer>();
        machine.SaveScreen(*screen);
        DrawPanel(game);
        for (const MenuLine& line : MenuLines)
            PrintAt(machine, line.row, line.column, line.text);
        WaitForAnyKey(machine);
        machine.RestoreScreen(*screen);
    });
}

void BossKey(Game& game)
{
    Machine& machine = game.machine;
    // Hidden until the pointer is put home on the board brought back.
    if (game.mouseActive != 0)
        machine.HideMousePointer();
    const auto screen = std::make_unique<ScreenBuffer>();
    machine.SaveScreen(*screen);
    machine.SetTextScreen();
    machine.SetColours(PlainTextColour, PlainTextBackground);
    machine.ClearScreen();
    machine.MoveTextCursor(2, 1);
    machine.PrintText("C:\\");
    machine.SetColours(BlinkingPromptColour, PlainTextBackground);
    machine.PrintLine("_");
    WaitForAnyKey(machine);
    machine.SetGraphicsScreen();
    machine.SetColours(GameTextColour, GameBackground);
    machine.RestoreScreen(*screen);
    if (game.mouseActive != 0)
        PointerToHome(machine, PointerHome);
}

void TakeBack(Game& game)
{
    Machine& machine = game.machine;
    // The merged regions of the grid never change during a game: their cells
    // are still black on the screen.
    DrawBoardRows(game, 0);
    RecountScores(game);
    if (game.mouseActive != 0)
        PointerToHome(machine, PointerHomeOnEdge);
    CueClosing(machine);
}

} // namespace zorvano
