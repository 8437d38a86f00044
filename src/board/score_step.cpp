// The score step: the count after every move, the score line on text row 2
// and, while the game goes on, the turn indicator in the middle of the board.
#include "board/score_step.hpp"

#include "board/cells.hpp"
#include "board/colours.hpp"
#include "board/cues.hpp"
#include "board/places.hpp"

#include <string>

namespace zorvano {

namespace {

    constexpr int IndicatorColour = Colour::LightCyan;

    // The box covers cells for 2 seconds; what lay under it is put back
    // before any cell is read again.
    void ShowTurnIndicator(Game& game, std::string_view firstWord)
    {
        Machine& machine = game.machine;
        Image& under = game.underTurnIndicator;
        machine.CaptureImageInto(280, 91, 380, 113, under);
        machine.FillBox(285, 93, 353, 113, IndicatorColour);
        PrintAt(machine, 13, 39, firstWord);
        PrintAt(machine, 14, 39, "TURN");
        machine.DelaySeconds(2);
        machine.PutImage(280, 91, under);
    }

} // namespace

std::string ScoreLine(int humanScore, int computerScore)
{
    return " YOU:" + NumberToText(humanScore) + "     COMPUTER:" + NumberToText(computerScore) + " ";
}

void PrintScoreLine(Game& game)
{
    const std::string line = ScoreLine(game.humanScore, game.computerScore);
    const int lineColumns = static_cast<int>(line.size());
    // Blanks over all the columns the line may take, so a shorter line
    // leaves nothing of a longer one. A character rewrites its whole cell
    // whatever the cell held, so the blanks the line then prints over change
    // nothing: only those past its end are printed, before it, and the
    // screen and the text cursor end as after blanks over all the columns.
    // All of them lie on the one row, so neither order goes round to the next.
    static_assert(ScoreLineColumn + ScoreLineWipe - 1 <= TextColumns);
    if (lineColumns < ScoreLineWipe)
        WipeMessage(game.machine, ScoreLineColumn + lineColumns, ScoreLineWipe - lineColumns);
    ShowMessage(game.machine, ScoreLineColumn, line);
}

CellCount RecountScores(Game& game)
{
    const CellCount count = CountCells(game);
    game.humanScore = count.humanScore;
    game.computerScore = count.computerScore;
    PrintScoreLine(game);
    return count;
}

std::optional<Step> ScoreStep(Game& game)
{
    game.anyBlankCell = RecountScores(game).anyBlankCell;
    if (!game.anyBlankCell)
        return Step::GameOver;

    // A pass adds no step, so the indicator names the side that moves again.
    if (game.computerPassed != 1 && game.humanCanMove == 1)
        ++game.turnCounter;

    game.machine.DelayTicks(5);
    CueClosing(game.machine);
    if (game.turnCounter == 1) {
        ShowTurnIndicator(game, "YOUR");
    } else {
        game.turnCounter = 0;
        ShowTurnIndicator(game, " MY ");
    }
    return std::nullopt;
}

} // namespace zorvano
