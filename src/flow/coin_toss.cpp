// The coin toss that decides who moves first in every game. The coin turns
// 15 times; only the last flip counts, and the human's call plays no part in
// the draws.
#include "board/places.hpp"
#include "board/score_step.hpp"
#include "flow/steps.hpp"
#include "flow/type_out.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace zorvano {

namespace {

    constexpr int Heads = 1;
    constexpr int Tails = 2;
    constexpr int Flips = 15;
    // Both sides are 29 characters, so each flip overwrites the last: heads
    // shows near the left of the field, tails near the right.
    constexpr std::string_view HeadsText = "    HEADS...                 ";
    constexpr std::string_view TailsText = "                  TAILS...   ";

    void ClearMessage(Machine& machine)
    {
        WipeMessage(machine, QuestionColumn, ShortQuestionWipe);
    }

    void FlipCoin(Game& game)
    {
        Machine& machine = game.machine;
        for (int flip = 1; flip <= Flips; ++flip) {
            game.coinSide = machine.RandomPick(2, 1);
            ShowMessage(machine, QuestionColumn, game.coinSide == Heads ? HeadsText : TailsText);
            machine.DelayTicks(2);
            machine.Sound(100, 0.2);
        }
        machine.Sound(300, 0.5);
        machine.DelaySeconds(1);
        ClearMessage(machine);
    }

    Step HumanWon(Game& game)
    {
        Machine& machine = game.machine;
        machine.MoveTextCursor(MessageRow, QuestionColumn);
        TypeOut(machine, "YOU WON. ");
        machine.DelaySeconds(1);
        ClearMessage(machine);
        if (std::optional<Step> end = ScoreStep(game))
            return *end;
        if (game.mouseActive != 0) {
            machine.SetMousePosition(PointerHome.x, PointerHome.y);
            // Twice, so that the pointer shows even after two earlier hides.
            machine.ShowMousePointer();
            machine.ShowMousePointer();
        }
        return Step::HumanTurn;
    }

    Step HumanLost(Game& game)
    {
        Machine& machine = game.machine;
        machine.MoveTextCursor(MessageRow, QuestionColumn);
        TypeOut(machine, "YOU LOST.");
        // ScoreStep adds one, so the indicator says " MY " and the counter
        // returns to 0 for the computer's first move.
        game.turnCounter = 1;
        if (std::optional<Step> end = ScoreStep(game))
            return *end;
        machine.DelaySeconds(1);
        ClearMessage(machine);
        return Step::ComputerTurn;
    }

} // namespace

Step CoinToss(Game& game)
{
    Machine& machine = game.machine;
    ShowMessage(machine, QuestionColumn, " FLIP COIN?  <H>eads <T>ails");
    game.coinChoice = std::string(1, machine.WaitKeyInSet("HhTt"));
    FlipCoin(game);
    const bool won
        = (game.coinSide == Heads && game.coinChoice == "H") || (game.coinSide == Tails && game.coinChoice == "T");
    return won ? HumanWon(game) : HumanLost(game);
}

} // namespace zorvano
