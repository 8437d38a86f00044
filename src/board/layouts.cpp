// The layout of a new game, drawn on the empty board: the scatter of random
// blocked cells, the grid pattern's blocked areas and reopened cells, and the
// opening groups. Every random draw goes through RandomPick, so a layout
// depends on the time of day at which it was made.
#include "board/layouts.hpp"

#include "board/cells.hpp"

#include <array>
#include <initializer_list>

namespace zorvano {

namespace {

    // A 3 x 3 checkerboard: corners and centre in the main colour, the four
    // edge-middle cells in the other, put in the game's own order.
    void DrawOpeningGroup(Game& game, int firstColumn, int firstRow, Mover main)
    {
        struct Offset {
            int column = 0;
            int row = 0;
        };
        constexpr std::array<Offset, 9> order { {
            { 0, 0 },
            { 1, 0 },
            { 0, 1 },
            { 1, 1 },
            { 2, 0 },
            { 2, 1 },
            { 0, 2 },
            { 1, 2 },
            { 2, 2 },
        } };
        for (const Offset offset : order) {
            const Mover side = (offset.column + offset.row) % 2 == 0 ? main : Opponent(main);
            PutCell(game, firstColumn + offset.column, firstRow + offset.row, PieceImage(game, side));
        }
    }

    // The counter tells the groups apart: the first drawn is the computer's
    // on the left, the second the human's on the right. A counter that a new
    // game failed to reset draws no group, as there is no third kind.
    void DrawSideGroup(Game& game)
    {
        ++game.openingGroupCounter;
        const int firstRow = game.machine.RandomPick(8, 3);
        if (game.openingGroupCounter == 1)
            DrawOpeningGroup(game, 4, firstRow, Mover::White);
        else if (game.openingGroupCounter == 2)
            DrawOpeningGroup(game, 18, firstRow, Mover::Red);
    }

    void DrawCentreGroup(Game& game)
    {
        const Mover main = game.machine.RandomPick(2, 1) == 1 ? Mover::White : Mover::Red;
        DrawOpeningGroup(game, 11, 7, main);
    }

    // Rows 1, 7 and 14 of columns 11 to 14, blank again whatever was drawn
    // there before: the openings through the middle of patterns 2 and 5.
    void ReopenBridgeCells(Game& game)
    {
        for (int column = 11; column <= 14; ++column) {
            for (const int row : { 1, 7, 14 })
                PutCell(game, column, row, game.BlankCellImage);
        }
    }

    void FillAreas(Game& game, int grid)
    {
        for (const BlockedArea& area : MergedRegions(grid))
            FillBlockedArea(game, area);
    }

    // Pattern 2 blacks out columns 11..13 from two lines above the board to
    // three below it in one box, frames included; the reopened cells of rows
    // 1, 7 and 14 then put those frames back.
    void BlockCentreColumns(Game& game)
    {
        game.machine.FillBox(
            ColumnEdge(game, 11) + 1, RowEdge(game, 1) - 2, ColumnEdge(game, 14) - 2, RowEdge(game, 14) + 14, 0);
    }

} // namespace

std::vector<BlockedArea> MergedRegions(int grid)
{
    switch (grid) {
    case 1:
        return { { 11, 13, 1, 5 }, { 11, 13, 10, 14 } };
    case 2:
        return { { 11, 13, 2, 6 }, { 11, 13, 8, 13 } };
    case 3:
        return { { 1, 10, 1, 5 }, { 14, 23, 10, 14 } };
    case 4:
        return { { 8, 8, 1, 14 }, { 16, 16, 1, 14 } };
    default:
        return {};
    }
}

void FillBlockedArea(Game& game, const BlockedArea& area)
{
    game.machine.FillBox(ColumnEdge(game, area.firstColumn) + 1, RowEdge(game, area.firstRow) + 1,
        ColumnEdge(game, area.lastColumn + 1) - 2, RowEdge(game, area.lastRow + 1) - 1, 0);
}

void ScatterBlockedCells(Game& game)
{
    for (int draw = 0; draw < 40; ++draw) {
        // Column 24 is a possible draw: it blocks a spot right of the board's
        // edge line and no cell, so a game has somewhat fewer than 40.
        const int column = game.machine.RandomPick(24, 1);
        const int row = game.machine.RandomPick(14, 1);
        PutBlocked(game, column, row);
    }
}

void LayOutGridPattern(Game& game)
{
    game.GridPattern = game.machine.RandomPick(5, 1);
    switch (game.GridPattern) {
    case 1:
        FillAreas(game, 1);
        DrawSideGroup(game);
        DrawSideGroup(game);
        break;
    case 2:
        BlockCentreColumns(game);
        ReopenBridgeCells(game);
        DrawSideGroup(game);
        DrawSideGroup(game);
        break;
    case 3:
        // Fixed rows beside the two areas, which random rows could overlap.
        FillAreas(game, 3);
        game.openingGroupCounter = 1;
        DrawOpeningGroup(game, 4, 9, Mover::White);
        game.openingGroupCounter = 2;
        DrawOpeningGroup(game, 17, 3, Mover::Red);
        break;
    case 4:
        FillAreas(game, 4);
        DrawCentreGroup(game);
        DrawSideGroup(game);
        DrawSideGroup(game);
        break;
    default:
        ReopenBridgeCells(game);
        DrawSideGroup(game);
        DrawSideGroup(game);
        DrawCentreGroup(game);
        break;
    }
}

} // namespace zorvano
