// The course of a run: the loop over the game's steps.
#pragma once

#include "board/game.hpp"
#include "board/step.hpp"

namespace zorvano {

// Runs one step and returns the step that comes next.
Step RunStep(Game& game, Step step);
// Runs the steps from StartUp until the program ends; returns the exit code.
int RunProgram(Game& game);

} // namespace zorvano
