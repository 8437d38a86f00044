// The autopilot: plays the human's side as a person would, from what the
// screen shows. It calls the coin toss, places red pieces where they capture
// (by the arrow keys and the space bar, or by a click), declines to save the
// score and asks for another game until enough games have ended.
#pragma once

#include "app/headless/options.hpp"
#include "app/headless/report.hpp"
#include "board/cells.hpp"
#include "board/game.hpp"
#include "hosts/headless/headless_host.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zorvano {

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// The board's letters with a border of blanks round it (rows 0 and 15,
// columns 0 and 24), row after row, so a run walks off the edge without a
// bounds check: a run never continues past a blank.
inline constexpr int PaddedColumns = BoardColumns + 2;
using PaddedBoard = std::array<char, static_cast<std::size_t>(PaddedColumns*(BoardRowCount + 2))>;

// The blank cells ('B') where a piece of mover ('R' or 'W') traps a straight
// run of one or more opponent pieces against one of its own in one of the
// eight directions, in column-by-column order.
[[nodiscard]] std::vector<Cell> CapturingCells(const BoardLetterRows& board, char mover);
[[nodiscard]] std::vector<Cell> CapturingCells(const PaddedBoard& board, char mover);

// The board by what its cells show, one word a column (columns 0 and 24 the
// empty border): bit r of the red field (bits 0..15), the white (16..31), the
// blank (32..47) or the blocked (48..63) for the cell of row r; a cell in
// none of them shows a colour of no letter ('N'). Two boards are equal when
// all their letters are.
struct BoardMasks {
    std::array<std::uint64_t, static_cast<std::size_t>(PaddedColumns)> columns {};
    friend bool operator==(const BoardMasks&, const BoardMasks&) = default;
};
// The cells whose cursor box corner (+2, +2) shows the box's colour: bit r of
// column c.
using CornerMasks = std::array<std::uint16_t, static_cast<std::size_t>(PaddedColumns)>;

[[nodiscard]] BoardMasks MasksOfLetters(const BoardLetterRows& board);
// The board's masks and the cursor box corners read straight from the
// screen's pixels at the sample points, as ReadCell and FindCursorBox read
// them.
[[nodiscard]] BoardMasks ReadBoardMasks(const Game& game, CornerMasks& corners);
// CapturingCells of a board's masks, into cells (emptied first).
void CollectCapturingCells(const BoardMasks& board, char mover, std::vector<Cell>& cells);

// What the program waits for, as the screen tells it.
enum class Prompt { CoinToss, SaveScore, InitialsEntry, ScoreTable, AnotherGame, HumanToMove, Unknown };

// The parts of the screen the autopilot reads, as plain characters ('?' for
// a cell that matches no glyph).
struct ScreenLook {
    bool graphics = true;
    // Row 1, columns 70..78: the options label.
    std::string optionsLabel {};
    // Row 2, columns 36..80: the message and prompt line.
    std::string messageLine {};
    // Row 13, columns 31..50: where "ANOTHER GAME (Y/N) ?" stands.
    std::string anotherGameLine {};
    // The green edge of the game-over box is on the screen.
    bool resultBox = false;
    // Row 21 from column 26 while the score table's panel covers the board.
    std::string tableLine {};
    friend bool operator==(const ScreenLook&, const ScreenLook&) = default;
};

// Decides the prompt from the look of the screen alone.
[[nodiscard]] Prompt ClassifyScreen(const ScreenLook& look);

// The arrow keys that move the keyboard cursor from one cell to another,
// columns first, then the space bar that places the piece.
[[nodiscard]] std::vector<KeyPress> CursorKeys(Cell from, Cell to);

// Reads text row 1..25 from column first for count cells.
[[nodiscard]] std::string ScreenText(const Machine& machine, int row, int first, int count);

// ScreenText with the lines it has read remembered: a line whose cells'
// pixels are all as they were at an earlier read reads as it did then, since
// on the graphics screen a cell's text is a matter of its pixels and the font
// alone. The prompts come back game after game, and the font is slow to
// search. Any other line (the text screen, cells off the screen) is read
// afresh.
class ScreenTextMemo {
public:
    // The text of ScreenText(machine, row, first, count), valid until the
    // next read.
    [[nodiscard]] const std::string& Read(const Machine& machine, int row, int first, int count);

private:
    struct Line {
        int row = 0;
        int first = 0;
        int count = 0;
        // The cells' pixel rows, one after another.
        std::vector<std::uint8_t> pixels {};
        std::string text {};
    };
    static constexpr std::size_t LinesKept = 8;
    std::array<Line, LinesKept> lines {};
    std::size_t linesMet = 0;
    std::string unkept {};
};

// True when the green edge of the game-over box is on the screen.
[[nodiscard]] bool ResultBoxShown(const Machine& machine);

// The cell the keyboard cursor box is drawn on; nothing when no box, or
// more than one, is on the screen.
[[nodiscard]] std::optional<Cell> FindCursorBox(const Game& game);
// The same, looking only at the cells whose corner ReadBoardMasks found in
// the box's colour (the others cannot hold the box).
[[nodiscard]] std::optional<Cell> FindCursorBox(const Game& game, const CornerMasks& corners);

// Thrown when the screen shows something the autopilot cannot answer, or the
// program did not take its answer.
struct AutopilotFailure {
    std::string message {};
};

struct AutopilotOptions {
    std::uint32_t seed = 1;
    AutopilotPolicy policy = AutopilotPolicy::Random;
    int games = 1;
    // The machine has a mouse driver: with no cursor box on the screen the
    // autopilot clicks, as a player with a mouse would, even while the
    // pointer is hidden.
    bool mouseDriver = false;
};

class Autopilot {
public:
    Autopilot(Game& game, HeadlessHost& host, AutopilotOptions options);

    // Called when the program waits for input and the script is done: adds
    // the next keys or click to the host. Throws AutopilotFailure.
    void OnIdle();

private:
    Game& game;
    HeadlessHost& host;
    AutopilotOptions options;
    std::mt19937 random;
    // The initials typed for a score, drawn apart from the moves so that
    // saving scores changes no game's course.
    std::mt19937 initialsRandom;
    int gamesEnded = 0;
    // What the screen showed at the last call and the board at the last
    // human move, to tell an answer the program ignored.
    std::optional<std::uint64_t> lastTick {};
    ScreenLook lastLook {};
    BoardMasks lastBoard {};
    BoardMasks lastMoveBoard {};
    // Kept from one wait to the next so that their memory is reused: the
    // screen as read now, the cells that capture and the keys to get there.
    ScreenLook current {};
    CornerMasks corners {};
    std::vector<Cell> choices {};
    std::vector<KeyPress> keys {};

    // The screen's lines read so far, by their pixels: the options label,
    // the message line, the table's and the result box's prompts.
    ScreenTextMemo lineTexts {};

    [[nodiscard]] ScreenLook Look();
    void LookInto(ScreenLook& into);
    [[nodiscard]] const std::string& OptionsLabelText();
    void CheckProgress(const ScreenLook& look, const BoardMasks& board);
    void Type(char character);
    void TypeInitials();
    void PlaceRedPiece(const BoardMasks& board);
    [[nodiscard]] Cell Choose(const std::vector<Cell>& cells);
    [[noreturn]] void Fail(const std::string& what, const ScreenLook& look) const;
};

} // namespace zorvano
