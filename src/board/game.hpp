// The state of one run of the game: the machine it plays on, the cell images
// and coordinate tables built at start-up, and every game variable under its
// own name. The board itself is not here: the screen is the board.
#pragma once

#include "machine/machine.hpp"

#include <array>
#include <string>

namespace zorvano {

struct Game {
    explicit Game(Machine& m)
        : machine(m)
    {
    }

    Machine& machine;

    // Pixel edges of the columns (entries 1..24) and rows (entries 1..16);
    // every other entry 0, so a look beyond the grid lands off the board.
    std::array<int, 51> ColumnX {};
    std::array<int, 51> RowY {};

    // The seven cell images, built once at start-up.
    Image BlankCellImage;
    Image BlockedImage;
    Image RedPieceImage;
    Image WhitePieceImage;
    Image NewRedImage;
    Image NewWhiteImage;
    Image FlipImage;

    // The board written down: entry c (1..23) holds column c as 14 letters.
    std::array<std::string, 31> BoardRows {};

    int GridPattern = 0;
    int openingGroupCounter = 0;
    // The computer's positional weights, entry (c - 1) x 14 + r (1..322).
    std::array<int, 323> CellWeight {};

    int humanScore = 0;
    int computerScore = 0;
    bool anyBlankCell = false;
    int resultMargin = 0;

    int mouseActive = 0;
    int takeBackAvailable = 0;
    int cursorColumn = 0;
    int cursorRow = 0;
    int cursorShown = 0;
    int cursorUnderColour = 0;
    int humanCanMove = 0;
    int computerPassed = 0;
    int turnCounter = 0;

    std::string coinChoice;
    int coinSide = 0;

    // The exit code the program ends with (EndProgram sets 0).
    int exitCode = 0;
};

} // namespace zorvano
