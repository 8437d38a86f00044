// The human's turn: the wait for a key or a mouse press, the cursor, the
// one-letter commands and the placement of a red piece.
#pragma once

#include "board/game.hpp"
#include "board/step.hpp"

namespace zorvano {

// Waits until the human places a piece that captures (then ComputerTurn, or
// GameOver when the board is full) or gives a command that hands control on
// (ConfirmStartOver, ConfirmQuit, SaveGame, LoadGame).
[[nodiscard]] Step HumanTurn(Game& game);

} // namespace zorvano
