// The state of one run of the game: the machine it plays on, the cell images
// and coordinate tables built at start-up, and every game variable under its
// own name. The board itself is not here: the screen is the board.
#pragma once

#include "machine/machine.hpp"

#include <array>
#include <string>
#include <vector>

namespace zorvano {

// The board written down: entry c (1..23) holds column c as 14 letters.
using BoardRowTable = std::array<std::string, 31>;
// One number per cell, entry (c - 1) x 14 + r for cell (c, r): 1..322, entry
// 0 unused.
using CellTable = std::array<int, 323>;

// The game's variables that a player's account of a position names: type,
// name and starting value, one line each. The declaration, the reset at
// start-up and the runner's report all follow from this one list, so a new
// variable is one more line here.
#define ZORVANO_GAME_VARIABLES(X)                                                                                      \
    X(int, GridPattern, 0)                                                                                             \
    X(int, humanScore, 0)                                                                                              \
    X(int, computerScore, 0)                                                                                           \
    X(bool, anyBlankCell, false)                                                                                       \
    X(int, mouseActive, 0)                                                                                             \
    X(int, takeBackAvailable, 0)                                                                                       \
    X(int, cursorColumn, 0)                                                                                            \
    X(int, cursorRow, 0)                                                                                               \
    X(int, cursorShown, 0)                                                                                             \
    X(int, cursorUnderColour, 0)                                                                                       \
    X(int, humanCanMove, 0)                                                                                            \
    X(int, computerPassed, 0)                                                                                          \
    X(int, turnCounter, 0)                                                                                             \
    X(int, resultMargin, 0)                                                                                            \
    X(std::string, coinChoice, {})                                                                                     \
    X(int, coinSide, 0)                                                                                                \
    X(int, openingGroupCounter, 0)                                                                                     \
    X(int, LoadedGrid, 0)                                                                                              \
    X(BoardRowTable, BoardRows, {})

// Everything a run keeps besides the machine, with its starting value, so
// that start-up clears it all with one assignment.
struct GameVariables {
    // Pixel edges of the columns (entries 1..24) and rows (entries 1..16);
    // every other entry 0, so a look beyond the grid lands off the board.
    std::array<int, 51> ColumnX {};
    std::array<int, 51> RowY {};

    // The seven cell images, built once at start-up.
    Image BlankCellImage {};
    Image BlockedImage {};
    Image RedPieceImage {};
    Image WhitePieceImage {};
    Image NewRedImage {};
    Image NewWhiteImage {};
    Image FlipImage {};

#define ZORVANO_DECLARE_VARIABLE(type, name, start) type name = start;
    ZORVANO_GAME_VARIABLES(ZORVANO_DECLARE_VARIABLE)
#undef ZORVANO_DECLARE_VARIABLE

    // The computer's positional weights, by cell as CellTable numbers them.
    CellTable CellWeight {};

    // The exit code the program ends with (EndProgram sets 0).
    int exitCode = 0;
};

// Calls visit(name, value) for every variable of the list, in its order.
template <typename Variables, typename Visit> void ForEachGameVariable(Variables& variables, Visit&& visit)
{
#define ZORVANO_VISIT_VARIABLE(type, name, start) visit(#name, variables.name);
    ZORVANO_GAME_VARIABLES(ZORVANO_VISIT_VARIABLE)
#undef ZORVANO_VISIT_VARIABLE
}

// A cell one of the player's aids marks (column 1..23, row 1..14).
struct MarkedCell {
    int column = 0;
    int row = 0;
    MarkKind kind = MarkKind::Placed;
    friend bool operator==(const MarkedCell&, const MarkedCell&) = default;
};

// What the player's aids mark, kept apart from the game's variables: the
// aids change nothing of the game, and its report stays what it was.
struct AidMarks {
    // Whether the marks are worked out at all; off, no cell is read for them.
    bool enabled = false;
    // The cell the computer's last move placed, then the cells it turned.
    std::vector<MarkedCell> lastMove {};
    // While the human is to move: every cell where a placement captures.
    std::vector<MarkedCell> legal {};
};

struct Game : GameVariables {
    explicit Game(Machine& m)
        : machine(m)
    {
    }

    Machine& machine;
    AidMarks aids {};
    // What the turn indicator covers while it is shown, kept between moves
    // so that saving it after every move takes no new block of memory.
    Image underTurnIndicator {};

    // Back to the state of program start; the machine keeps its own.
    void ResetVariables() { static_cast<GameVariables&>(*this) = GameVariables {}; }
};

} // namespace zorvano
