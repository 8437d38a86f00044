// The cells of the board: what a sample-point colour means, reading and
// putting one cell, counting the pieces and drawing the empty board.
#include "board/cells.hpp"

#include "board/aids.hpp"

#include <cstddef>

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
    CellCount count;
    for (int column = 1; column <= BoardColumns; ++column) {
        // ReadCell's sample point, its column looked up once a column: the
        // cells are counted after every move.
        const int x = ColumnEdge(game, column) + 1;
        for (int row = 1; row <= BoardRowCount; ++row) {
            // Counted without a switch: the pieces lie at random, and a
            // mispredicted branch on every cell costs more than the read.
            // Each of the three states has exactly one colour.
            const int colour = game.machine.ReadPixel(x, RowEdge(game, row) + 1);
            count.humanScore += static_cast<int>(colour == RedPieceColour);
            count.computerScore += static_cast<int>(colour == WhitePieceColour);
            count.anyBlankCell = count.anyBlankCell || colour == BlankColour;
        }
    }
    return count;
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
