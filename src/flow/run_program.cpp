// The loop over the game's steps. Every step returns the one that follows
// instead of calling it, so a run of any number of moves and games keeps a
// flat stack and a test can enter any step on a prepared board.
#include "flow/run_program.hpp"

#include "controls/human_turn.hpp"
#include "flow/steps.hpp"
#include "opponent/computer_turn.hpp"
#include "records/saved_game.hpp"

namespace zorvano {

Step RunStep(Game& game, Step step)
{
    switch (step) {
    case Step::StartUp:
        return StartUp(game);
    case Step::GameSetup:
        return GameSetup(game);
    case Step::NewGame:
        return NewGame(game);
    case Step::CoinToss:
        return CoinToss(game);
    case Step::HumanTurn:
        return HumanTurn(game);
    case Step::ComputerTurn:
        return ComputerTurn(game);
    case Step::ComputerPassStep:
        return ComputerPassStep(game);
    case Step::GameOver:
        return GameOver(game);
    case Step::ConfirmStartOver:
        return ConfirmStartOver(game);
    case Step::ConfirmQuit:
        return ConfirmQuit(game);
    case Step::SaveGame:
        return SaveGame(game);
    case Step::LoadGame:
        return LoadGame(game);
    case Step::RestoreGame:
        return RestoreGame(game);
    case Step::EndProgram:
        return EndProgram(game);
    case Step::Done:
        return Step::Done;
    }
    return Step::Done;
}

int RunProgram(Game& game)
{
    for (Step step = Step::StartUp; step != Step::Done; step = RunStep(game, step)) { }
    return game.exitCode;
}

} // namespace zorvano
