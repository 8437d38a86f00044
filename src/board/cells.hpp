// Board geometry, the cells and their images, and the board-wide operations.
// A cell's state is the colour at its sample point (ColumnX(c) + 1,
// RowY(r) + 1); it is changed only by putting a cell image over it.
#pragma once

#include "board/colours.hpp"
#include "board/game.hpp"
#include "board/places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorvano {

enum class CellState { Blank, Blocked, Red, White, Other };

// Record u of cell (c, r) in scan order (column by column, row by row within
// a column): the cell's entry in a CellTable, such as its CellWeight, 1..322.
[[nodiscard]] constexpr int RecordNumber(int column, int row)
{
    return (column - 1) * BoardRowCount + row;
}

// The two sides: the human plays red, the computer white.
enum class Mover { Red, White };

// Colour 9 Blank, 0 Blocked, 4 Red, 15 White, anything else Other. Inline,
// like the reads below: the board is read a cell at a time, thousands of
// times a move.
[[nodiscard]] constexpr CellState StateOfColour(int colour)
{
    switch (colour) {
    case BlankColour:
        return CellState::Blank;
    case BlockedColour:
        return CellState::Blocked;
    case RedPieceColour:
        return CellState::Red;
    case WhitePieceColour:
        return CellState::White;
    default:
        return CellState::Other;
    }
}
namespace detail {
    // LetterOfColour's table, built once at compile time (a table local to
    // the function would be built again on the stack at every call).
    inline constexpr std::array<char, 16> LettersOfColours = [] {
        constexpr std::array<char, 5> OfState { 'B', 'L', 'R', 'W', 'N' };
        std::array<char, 16> letters {};
        for (std::size_t c = 0; c < letters.size(); ++c)
            letters[c] = OfState[static_cast<std::size_t>(StateOfColour(static_cast<int>(c)))];
        return letters;
    }();
} // namespace detail
// "B", "L", "R", "W" or "N" for a sample-point colour. A look-up by colour:
// a whole board's letters are read at every turn, and a branch on each
// cell's state would be guessed wrong half the time.
[[nodiscard]] constexpr char LetterOfColour(int colour)
{
    const auto& letters = detail::LettersOfColours;
    return static_cast<unsigned>(colour) < letters.size() ? letters[static_cast<std::size_t>(colour)] : 'N';
}

// The three states' colours as one bit each in its own 16-bit lane of a word
// (Blank in bit 0, Red in bit 16, White in bit 32), 0 for any other colour;
// adding or shifting them gathers all three at once. A pixel holds a byte and
// a point off the screen reads -1, so the colour's low byte picks the entry
// without a compare (-1 picks entry 255, which has none).
inline constexpr int BlankLane = 0;
inline constexpr int RedLane = 16;
inline constexpr int WhiteLane = 32;
namespace detail {
    inline constexpr std::array<std::uint64_t, 256> LanesOfColours = [] {
        std::array<std::uint64_t, 256> lanes {};
        lanes[BlankColour] = std::uint64_t { 1 } << BlankLane;
        lanes[RedPieceColour] = std::uint64_t { 1 } << RedLane;
        lanes[WhitePieceColour] = std::uint64_t { 1 } << WhiteLane;
        return lanes;
    }();
} // namespace detail
[[nodiscard]] constexpr std::uint64_t LanesOfColour(int colour)
{
    return detail::LanesOfColours[static_cast<std::size_t>(static_cast<unsigned>(colour) & 0xFFU)];
}

// The colour at the sample point of cell (c, r); positions beyond the grid
// read pixels off the board, which are never Blank, Red or White. Inline:
// the computer reads the board a cell at a time, thousands of times a move.
[[nodiscard]] inline int ReadCell(const Game& game, int column, int row)
{
    return game.machine.ReadPixel(ColumnEdge(game, column) + 1, RowEdge(game, row) + 1);
}

// Puts image with its top-left corner on cell (c, r); BlockedImage goes one
// pixel in, as PutBlocked does.
void PutCell(Game& game, int column, int row, const Image& image);
void PutBlocked(Game& game, int column, int row);

// The plain piece of a side, and the framed one a placement first shows.
[[nodiscard]] const Image& PieceImage(const Game& game, Mover mover);
[[nodiscard]] const Image& NewPieceImage(const Game& game, Mover mover);
// The sample-point colour of a side's pieces.
[[nodiscard]] constexpr int PieceColour(Mover mover)
{
    return mover == Mover::Red ? RedPieceColour : WhitePieceColour;
}
[[nodiscard]] constexpr Mover Opponent(Mover mover)
{
    return mover == Mover::Red ? Mover::White : Mover::Red;
}

struct CellCount {
    int humanScore = 0;
    int computerScore = 0;
    bool anyBlankCell = false;
};
// Reads all 322 cells, column by column, without stopping early.
[[nodiscard]] CellCount CountCells(Game& game);

// BlankCellImage on all 322 cells.
void DrawEmptyBoard(Game& game);
// The two vertical edge lines in colour 3 at x 29 and 605, y 25..179.
void DrawEdgeLines(Game& game);

// Start-up's two halves of building the images: first the blank cell and the
// blocked image on a cleared screen, then (after the mouse is decided) the
// empty board, the coordinate tables, the edge lines and the other five.
void BuildBlankAndBlockedImages(Game& game);
void BuildBoardAndPieceImages(Game& game);

} // namespace zorvano
