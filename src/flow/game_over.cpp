// The end of a game and of the program: the computer's pass, the result with
// its tune and questions, the confirmations of the N and Q commands, and the
// way out to a cleared text screen.
#include "board/aids.hpp"
#include "board/capture_rule.hpp"
#include "board/cells.hpp"
#include "board/cues.hpp"
#include "board/score_step.hpp"
#include "flow/steps.hpp"
#include "records/score_table.hpp"

#include <string>
#include <string_view>

namespace zorvano {

namespace {

    constexpr int ResultEdgeColour = Colour::LightGreen;
    // The score question and its 25 cells.
    constexpr int SaveScoreWipe = 25;

    // A blue box with a light-green edge over the middle of the board (cells
    // 8..16 of rows 6..9), with the result inside it.
    void ShowResult(Game& game)
    {
        Machine& machine = game.machine;
        machine.FillBox(209, 84, 426, 120, ResultEdgeColour);
        machine.FillBox(211, 85, 424, 119, Colour::Blue);
        PrintAt(machine, 12, 36, "GAME OVER");
        if (game.computerScore < game.humanScore)
            PrintAt(machine, 14, 33, " YOU WON BY" + NumberToText(game.resultMargin));
        else if (game.humanScore < game.computerScore)
            PrintAt(machine, 14, 33, "  I WON BY" + NumberToText(game.resultMargin));
        else
            PrintAt(machine, 14, 35, "IT'S A TIE!");
    }

} // namespace

Step ComputerPassStep(Game& game)
{
    Machine& machine = game.machine;
    CueBeep(machine);
    ShowMessage(machine, QuestionColumn, " I CANNOT MAKE A MOVE   YOU GO AGAIN");
    machine.DelaySeconds(3);
    WipeMessage(machine, QuestionColumn, TurnMessageWipe);
    game.computerPassed = 1;
    RedCanMove(game, game.humanCanMove, game.mouseActive);
    if (game.humanCanMove == 0)
        return Step::GameOver;
    if (game.mouseActive != 0) {
        machine.SetMousePosition(ColumnEdge(game, 1) - 1, RowEdge(game, 1) - 3);
        machine.ShowMousePointer();
        machine.ShowMousePointer();
    }
    // No score step: the board has not changed since the last one.
    return Step::HumanTurn;
}

Step GameOver(Game& game)
{
    Machine& machine = game.machine;
    game.resultMargin = 0;
    // The result box and what follows it show no marks.
    ClearMarks(game);
    // The pointer is already hidden here: the human's placement or the
    // computer's sweep hid it before the last move. A further hide, with the
    // one NewGame makes, would leave it one level too deep for the two shows
    // that start the next game, and the player would choose their first move
    // with no pointer to see.
    RecountScores(game);
    if (game.mouseActive != 0)
        machine.SetMousePosition(PointerHome.x, PointerHome.y);
    if (game.computerScore < game.humanScore)
        game.resultMargin = game.humanScore - game.computerScore;
    if (game.humanScore < game.computerScore)
        game.resultMargin = game.computerScore - game.humanScore;
    // The tune plays in the background while the box is drawn; it also puts
    // the speaker in background mode for the rest of the run.
    machine.SoundTune("MBo2 X", { "L16CDEFGBA" });
    ShowResult(game);
    machine.DelaySeconds(4);
    // Wipes the inside of the green edge, text included, to colour 0.
    machine.FloodFill(212, 86, Colour::Black, ResultEdgeColour);

    ShowMessage(machine, PromptColumn, "SAVE SCORE TO DISK (Y/N)?");
    machine.Sound(500, 1);
    const char save = machine.WaitKeyInSet("YnyN");
    WipeMessage(machine, PromptColumn, SaveScoreWipe);
    if (save == 'Y') {
        // A recording that failed has said so; the table is not shown.
        if (RecordScore(game))
            ShowScores(game);
        machine.Sound(600, 0.7);
    }

    PrintAt(machine, 13, 31, "ANOTHER GAME (Y/N) ?");
    machine.Sound(500, 0.5);
    return machine.WaitKeyInSet("YnyN") == 'Y' ? Step::NewGame : Step::EndProgram;
}

Step ConfirmStartOver(Game& game)
{
    Machine& machine = game.machine;
    ShowMessage(machine, AnswerColumn, "START OVER (Y/N)?");
    if (machine.WaitKeyInSet("yYnN") != 'N')
        return Step::NewGame;
    WipeMessage(machine, QuestionColumn, ShortQuestionWipe);
    return Step::HumanTurn;
}

Step ConfirmQuit(Game& game)
{
    Machine& machine = game.machine;
    ShowMessage(machine, QuestionColumn, "DO YOUR WANT TO QUIT (Y/N) ?");
    machine.Sound(300, 0.4);
    if (machine.WaitKeyInSet("YnNy") != 'N')
        return Step::EndProgram;
    WipeMessage(machine, QuestionColumn, TurnMessageWipe);
    machine.FlushKeyboard();
    return Step::HumanTurn;
}

Step EndProgram(Game& game)
{
    Machine& machine = game.machine;
    if (game.mouseActive != 0)
        machine.HideMousePointer();
    machine.ClearScreen();
    machine.SetTextScreen();
    machine.SetColours(PlainTextColour, PlainTextBackground);
    machine.ClearScreen();
    game.exitCode = 0;
    return Step::Done;
}

} // namespace zorvano
