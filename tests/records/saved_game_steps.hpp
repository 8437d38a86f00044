// The saved game's steps run one at a time, for the tests of the saved game
// and of the layers above it that follow a save or a load without the
// course of the run.
#pragma once

#include "board/step.hpp"
#include "records/saved_game.hpp"

#include <optional>

namespace zorvano::test {

// Runs step when it is one of the saved game's (SaveGame, LoadGame,
// RestoreGame) and returns the step it hands on to; nothing for any other.
inline std::optional<Step> RunSavedGameStep(Game& game, Step step)
{
    switch (step) {
    case Step::SaveGame:
        return SaveGame(game);
    case Step::LoadGame:
        return LoadGame(game);
    case Step::RestoreGame:
        return RestoreGame(game);
    default:
        return std::nullopt;
    }
}

} // namespace zorvano::test
