// The steps that make up the course of a run around the two turns: the
// title, the set-up of every game with its coin toss, the computer's pass, the
// end of a game, the two confirmations and the end of the program. Each step
// does its work and returns the step that comes next; RunStep dispatches to
// them, so none of them ever calls another step.
#pragma once

#include "board/game.hpp"
#include "board/step.hpp"

namespace zorvano {

// Runs once per run: clears every game variable (the machine keeps its own
// soundOff), plays the title with its clicks, which sound whatever soundOff
// says, builds the cell images and coordinate tables, decides mouse or
// keyboard play for the whole run and leaves the empty board; GameSetup next.
[[nodiscard]] Step StartUp(Game& game);

// Another game in the same run: clears the per-game state and the screen and
// draws the empty board, keeping soundOff, mouseActive, images and tables;
// GameSetup next.
[[nodiscard]] Step NewGame(Game& game);

// Lays out the game on the empty board (edge lines, random blocked cells, the
// score frame, the grid pattern and opening groups, the options label, the
// mouse range), sets the game flags and the computer's cell weights;
// CoinToss next.
[[nodiscard]] Step GameSetup(Game& game);

// The human calls heads or tails and the coin turns 15 times; the last flip
// alone decides. Returns HumanTurn when the human won, ComputerTurn when the
// human lost, or GameOver when the laid-out board has no blank cell.
[[nodiscard]] Step CoinToss(Game& game);

// The computer found no placement: says so for 3 seconds, then returns
// HumanTurn when the human can move and GameOver when neither side can.
[[nodiscard]] Step ComputerPassStep(Game& game);

// Counts the board, plays the closing tune, shows the result box, offers to
// save the score and then another game; returns NewGame or EndProgram.
[[nodiscard]] Step GameOver(Game& game);

// The human's N command: "START OVER (Y/N)?"; NewGame on Y, HumanTurn with
// the board untouched and the prompt wiped on N.
[[nodiscard]] Step ConfirmStartOver(Game& game);

// The human's Q command: the quit question; EndProgram on Y, HumanTurn with
// the prompt wiped and the keyboard flushed on N.
[[nodiscard]] Step ConfirmQuit(Game& game);

// Leaves the graphics screen for a cleared text screen in light grey on
// black, sets exitCode 0 and returns Done.
[[nodiscard]] Step EndProgram(Game& game);

} // namespace zorvano
