// A player's game on a host, as the window and the page run it: the aids'
// marks available for the player to switch on, and a quit (the window
// closed, a signal) ending the program with 0.
#pragma once

#include "board/game.hpp"
#include "flow/run_program.hpp"
#include "machine/machine.hpp"

namespace zorvano {

// Runs the program on host to its end; returns the exit code.
inline int PlayerGame(Host& host)
{
    Machine machine(host);
    Game game(machine);
    game.aids.enabled = true;
    try {
        return RunProgram(game);
    } catch (const ProgramQuit&) {
        return 0;
    }
}

} // namespace zorvano
