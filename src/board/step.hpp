// The steps of a run. Each step is a function that returns the step that
// comes next; one loop runs them, so the stack stays flat over any number of
// moves and games.
#pragma once

namespace zorvano {

enum class Step {
    StartUp,
    GameSetup,
    NewGame,
    CoinToss,
    HumanTurn,
    ComputerTurn,
    ComputerPassStep,
    GameOver,
    ConfirmStartOver,
    ConfirmQuit,
    SaveGame,
    LoadGame,
    RestoreGame,
    EndProgram,
    Done,
};

} // namespace zorvano
