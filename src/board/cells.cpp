// The cells of the board: what a sample-point colour means, reading and
// putting one cell, counting the pieces and drawing the empty board.
#include "board/cells.hpp"

#include "board/aids.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorvano {

namespace {

    // The board's first column and row edges and their pitch, as the empty
    // board is drawn before the coordinate tables exist.
    constexpr int FirstColumnX = 30;
    constexpr int ColumnPitch = 25;
    constexpr int FirstRowY = 25;
    constexpr int RowPitch = 11;

    static_assert(BoardColumns * BoardRowCount < 0x10000, "a lane holds the count of every cell");

} // namespace

void PutCell(Game& game, int column, int row, const Image& image)
{
    game.machine.PutImage(ColumnEdge(game, column), RowEdge(game, row), image);
}

void PutBlocked(Game& game, int column, int row)
{
    game.machine.PutImage(ColumnEdge(game, column) + 1, RowEdge(game, row) + 1, game.BlockedImage);
}

const Image& PieceImage(const Game& game, Mover mover)
{
    return mover == Mover::Red ? game.RedPieceImage : game.WhitePieceImage;
}

const Image& NewPieceImage(const Game& game, Mover mover)
{
    return mover == Mover::Red ? game.NewRedImage : game.NewWhiteImage;
}

CellCount CountCells(Game& game)
{
    // ReadCell's sample points, each row's and each column's looked up once
    // a call: the cells are counted after every move.
    std::array<int, BoardRowCount> sampleY {};
    std::array<int, BoardColumns> sampleX {};
    bool onScreen = true;
    for (int row = 1; row <= BoardRowCount; ++row) {
        const int y = RowEdge(game, row) + 1;
        sampleY[static_cast<std::size_t>(row - 1)] = y;
        onScreen = onScreen && static_cast<unsigned>(y) < unsigned { ScreenHeight };
    }
    for (int column = 1; column <= BoardColumns; ++column) {
        const int x = ColumnEdge(game, column) + 1;
        sampleX[static_cast<std::size_t>(column - 1)] = x;
        onScreen = onScreen && static_cast<unsigned>(x) < unsigned { ScreenWidth };
    }
    // The cells of each colour, counted without a branch on the colour and
    // without a store: the pieces lie at random, so a branch on every cell
    // would be mispredicted often, and a table of counters in memory makes
    // each increment wait for the last one of the same colour. Each colour
    // adds 1 to its own 16-bit lane of one word kept in a register (322
    // cells fit a lane), any other colour adds 0. A pixel holds a byte and
    // a point off the screen reads -1, so the colour's low byte picks the
    // entry without a compare (-1 picks entry 255, which adds nothing).
    std::uint64_t lanes = 0;
    if (onScreen) {
        // Every sample point lies on the screen, where ReadPixel is the byte
        // of the pixel array at y x ScreenWidth + x: the bytes are read
        // straight from the array, each row's start found once, without
        // ReadPixel's test of the bounds at every cell.
        const std::uint8_t* const pixels = game.machine.Pixels().data();
        std::array<const std::uint8_t*, BoardRowCount> rowStart {};
        for (std::size_t row = 0; row < rowStart.size(); ++row)
            rowStart[row] = pixels + static_cast<std::ptrdiff_t>(sampleY[row]) * ScreenWidth;
        for (const int x : sampleX) {
            for (const std::uint8_t* const start : rowStart)
                lanes += LanesOfColour(start[x]);
        }
    } else {
        for (const int y : sampleY) {
            for (const int x : sampleX)
                lanes += LanesOfColour(game.machine.ReadPixel(x, y));
        }
    }
    const auto laneCount = [lanes](int lane) { return static_cast<int>(lanes >> lane & 0xFFFFU); };
    // Each of the three states has exactly one colour.
    return CellCount {
        .humanScore = laneCount(RedLane),
        .computerScore = laneCount(WhiteLane),
        .anyBlankCell = laneCount(BlankLane) != 0,
    };
}

void DrawEmptyBoard(Game& game)
{
    ClearMarks(game);
    for (int i = 0; i < BoardColumns; ++i) {
        for (int j = 0; j < BoardRowCount; ++j)
            game.machine.PutImage(FirstColumnX + ColumnPitch * i, FirstRowY + RowPitch * j, game.BlankCellImage);
    }
}

void DrawEdgeLines(Game& game)
{
    // The outer edges are doubled so that they look like the two-pixel
    // separators between columns.
    constexpr int left = FirstColumnX - 1;
    constexpr int right = FirstColumnX + ColumnPitch * BoardColumns;
    constexpr int bottom = FirstRowY + RowPitch * BoardRowCount;
    game.machine.DrawLine(left, FirstRowY, left, bottom, FrameColour);
    game.machine.DrawLine(right, FirstRowY, right, bottom, FrameColour);
}

} // namespace zorvano
