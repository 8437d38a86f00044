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
    // before any cell is read again. Only the box's own rectangle is kept:
    // the two words are printed inside it (text rows 13 and 14, columns 39
    // to 42), nothing else is drawn while it shows, so the pixels around it
    // need no copy to come back as they were.
    void ShowTurnIndicator(Game& game, std::string_view firstWord)
    {
        Machine& machine = game.machine;
        Image& under = game.underTurnIndicator;
        constexpr int Left = 285;
        constexpr int Top = 93;
        constexpr int Right = 353;
        constexpr int Bottom = 113;
        machine.CaptureImageInto(Left, Top, Right, Bottom, under);
        machine.FillBox(Left, Top, Right, Bottom, IndicatorColour);
        PrintAt(machine, 13, 39, firstWord);
        PrintAt(machine, 14, 39, "TURN");
        machine.DelaySeconds(2);
        machine.PutImage(Left, Top, under);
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
