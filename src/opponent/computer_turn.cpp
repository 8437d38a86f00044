// White's turn: a pause, the rating of every blank cell, a random pick among
// the best, the sweep that points the pick out, and the move itself. The
// computer looks no further than its own next placement.
#include "opponent/computer_turn.hpp"

#include "board/aids.hpp"
#include "board/capture_rule.hpp"
#include "board/cells.hpp"
#include "board/cues.hpp"
#include "board/cursor_box.hpp"
#include "board/score_step.hpp"
#include "opponent/move_choice.hpp"

#include <string>
#include <utility>
#include <vector>

namespace zorvano {

namespace {

    void PutCursorHome(Game& game)
    {
        game.cursorColumn = 1;
        game.cursorRow = 1;
        game.cursorShown = 0;
    }

    void PointerToCell(Game& game, int column, int row)
    {
        game.machine.SetMousePosition(ColumnEdge(game, column) + 6, RowEdge(game, row) + 5);
    }

    // One step of the sweep: the pointer or the box on the cell, a click and
    // two ticks, then the box taken off again.
    void SweepStep(Game& game, int column, int row, bool withBox)
    {
        Machine& machine = game.machine;
        const bool box = game.mouseActive == 0 && withBox;
        if (game.mouseActive != 0)
            PointerToCell(game, column, row);
        if (box) {
            game.cursorUnderColour = ColourUnderCursorBox(game, column, row);
            DrawCursorBox(game, column, row, CursorBoxColour);
        }
        machine.Sound(100, 0.2);
        machine.DelayTicks(2);
        if (box)
            DrawCursorBox(game, column, row, game.cursorUnderColour);
    }

    // Along row 1 to the chosen column, then down it to the chosen row. Columns
    // 13 and beyond are reached from column 14, so column 13 gets no steps along
    // row 1; the box skips the chosen column on row 1, where the way down starts.
    void Sweep(Game& game, int column, int row)
    {
        Machine& machine = game.machine;
        if (game.mouseActive != 0)
            PointerToCell(game, 1, 1);
        WithPointerShown(machine, game.mouseActive, [&] {
            const int firstColumn = column <= 12 ? 1 : 14;
            for (int u = firstColumn; u <= column; ++u)
                SweepStep(game, u, 1, u != column);
            for (int v = 1; v <= row; ++v)
                SweepStep(game, column, v, true);
            machine.DelayTicks(8);
        });
    }

    Step HumanMustPass(Game& game)
    {
        Machine& machine = game.machine;
        CueBeep(machine);
        ShowMessage(machine, QuestionColumn, " YOU CANNOT MAKE A MOVE   I GO AGAIN");
        machine.DelaySeconds(3);
        WipeMessage(machine, QuestionColumn, TurnMessageWipe);
        if (const auto next = ScoreStep(game))
            return *next;
        return Step::ComputerTurn;
    }

    Step HandToHuman(Game& game)
    {
        if (const auto next = ScoreStep(game))
            return *next;
        if (game.mouseActive != 0) {
            // The counter never rises above 0, so the second show costs nothing
            // and makes up for a hide left over from the human's click.
            PointerToCell(game, 1, 1);
            game.machine.ShowMousePointer();
            game.machine.ShowMousePointer();
        }
        return Step::HumanTurn;
    }

} // namespace

Step ComputerTurn(Game& game)
{
    Machine& machine = game.machine;
    machine.DelaySeconds(1);

    const MoveChoice choice = RateCells(CaptureTotals(game, Mover::White), game.CellWeight);
    if (choice.maxCount == 0) {
        PutCursorHome(game);
        return Step::ComputerPassStep;
    }
    const int pick = machine.RandomPick(static_cast<int>(choice.finalList.size()), 1);
    const Candidate chosen = choice.finalList.at(static_cast<std::size_t>(pick - 1));

    // The marks of a move before this one go as the cursor sets out.
    ClearMarks(game);
    Sweep(game, chosen.column, chosen.row);
    game.computerPassed = 0;
    std::vector<MarkedCell> moveMarks = MoveMarks(game, chosen.column, chosen.row, Mover::White);
    PlayMove(game, chosen.column, chosen.row, Mover::White, [&game] { PutCursorHome(game); });
    MarkLastMove(game, std::move(moveMarks));

    RedCanMove(game, game.humanCanMove, game.mouseActive);
    if (game.humanCanMove == 0)
        return HumanMustPass(game);
    return HandToHuman(game);
}

} // namespace zorvano
