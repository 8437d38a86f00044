// The cells of the board: what a sample-point colour means, reading and
// putting one cell, counting the pieces and drawing the empty board.
#include "board/cells.hpp"

#include "board/aids.hpp"

#include <array>
#include <cstddef>
#include <tuple>

namespace zorvano {

namespace {

    // The board's first column and row edges and their pitch, as the empty
    // board is drawn before the coordinate tables exist.
    constexpr int FirstColumnX = 30;
    constexpr int ColumnPitch = 25;
    constexpr int FirstRowY = 25;
    constexpr int RowPitch = 11;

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
    for (int row = 1; row <= BoardRowCount; ++row)
        sampleY[static_cast<std::size_t>(row - 1)] = RowEdge(game, row) + 1;
    // The cells of each colour, counted without a branch on the colour: the
    // pieces lie at random, and a mispredicted branch on every cell costs
    // more than the read. A pixel holds 0..15 and a point off the screen
    // reads -1, so colour + 1 always falls inside the table.
    std::array<int, std::tuple_size_v<decltype(StandardPalette)> + 1> cellsOfColour {};
    for (int column = 1; column <= BoardColumns; ++column) {
        const int x = ColumnEdge(game, column) + 1;
        for (const int y : sampleY)
            ++cellsOfColour[static_cast<std::size_t>(game.machine.ReadPixel(x, y) + 1)];
    }
    // Each of the three states has exactly one colour.
    return CellCount {
        .humanScore = cellsOfColour[RedPieceColour + 1],
        .computerScore = cellsOfColour[WhitePieceColour + 1],
        .anyBlankCell = cellsOfColour[BlankColour + 1] != 0,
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
