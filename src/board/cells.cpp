// The cells of the board: what a sample-point colour means, reading and
// putting one cell, counting the pieces and drawing the empty board.
#include "board/cells.hpp"

#include <cstddef>

namespace zorvano {

namespace {

    // The board's first column and row edges and their pitch, as the empty
    // board is drawn before the coordinate tables exist.
    constexpr int FirstColumnX = 30;
    constexpr int ColumnPitch = 25;
    constexpr int FirstRowY = 25;
    constexpr int RowPitch = 11;
    constexpr int FrameColour = 3;

    // A table entry, 0 beyond the table as for every unfilled entry, so that
    // a look however far off the grid lands off the board.
    int Entry(const std::array<int, 51>& table, int index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= table.size())
            return 0;
        return table[static_cast<std::size_t>(index)];
    }

} // namespace

CellState StateOfColour(int colour)
{
    switch (colour) {
    case 9:
        return CellState::Blank;
    case 0:
        return CellState::Blocked;
    case 4:
        return CellState::Red;
    case 15:
        return CellState::White;
    default:
        return CellState::Other;
    }
}

char LetterOfColour(int colour)
{
    switch (StateOfColour(colour)) {
    case CellState::Blank:
        return 'B';
    case CellState::Blocked:
        return 'L';
    case CellState::Red:
        return 'R';
    case CellState::White:
        return 'W';
    case CellState::Other:
        break;
    }
    return 'N';
}

int ReadCell(Game& game, int column, int row)
{
    return game.machine.ReadPixel(Entry(game.ColumnX, column) + 1, Entry(game.RowY, row) + 1);
}

void PutCell(Game& game, int column, int row, const Image& image)
{
    game.machine.PutImage(Entry(game.ColumnX, column), Entry(game.RowY, row), image);
}

void PutBlocked(Game& game, int column, int row)
{
    game.machine.PutImage(Entry(game.ColumnX, column) + 1, Entry(game.RowY, row) + 1, game.BlockedImage);
}

CellCount CountCells(Game& game)
{
    CellCount count;
    for (int column = 1; column <= BoardColumns; ++column) {
        for (int row = 1; row <= BoardRowCount; ++row) {
            switch (StateOfColour(ReadCell(game, column, row))) {
            case CellState::Red:
                ++count.humanScore;
                break;
            case CellState::White:
                ++count.computerScore;
                break;
            case CellState::Blank:
                count.anyBlankCell = true;
                break;
            case CellState::Blocked:
            case CellState::Other:
                break;
            }
        }
    }
    return count;
}

void DrawEmptyBoard(Game& game)
{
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
