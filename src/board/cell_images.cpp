// Building the seven cell images at start-up. Each is drawn on the screen
// with the ordinary drawing operations and captured, so an image is exactly
// what the screen shows for that cell; the coordinate tables are filled on
// the way.
#include "board/cells.hpp"

#include <cstddef>

namespace zorvano {

namespace {

    constexpr int PanelFrameColour = Colour::LightGrey;
    constexpr int NewRedPanelColour = Colour::LightRed;
    constexpr int NewWhitePanelColour = Colour::Yellow;

    // Entries 1..24 (30..605) and 1..16 (25..190); the loops run past the
    // grid on purpose, so entry 24 is the right edge line and 15 the bottom
    // frame line of row 14.
    void FillCoordinateTables(Game& game)
    {
        std::size_t index = 1;
        for (int x = 30; x <= 620; x += 25)
            game.ColumnX[index++] = x;
        index = 1;
        for (int y = 25; y <= 200; y += 11)
            game.RowY[index++] = y;
    }

    // The piece images stop one row short of the cell: the bottom frame line
    // is the top line of the row below and must stay untouched.
    Image CapturePieceCell(Game& game, int column)
    {
        return game.machine.CaptureImage(
            ColumnEdge(game, column), RowEdge(game, 1), ColumnEdge(game, column + 1) - 1, RowEdge(game, 2) - 1);
    }

    void DrawNewPiecePanel(Game& game, int column, int panelColour)
    {
        Machine& machine = game.machine;
        machine.DrawBox(ColumnEdge(game, column) + 7, RowEdge(game, 1) + 4, ColumnEdge(game, column + 1) - 7,
            RowEdge(game, 2) - 4, PanelFrameColour);
        machine.FloodFill(ColumnEdge(game, column) + 8, RowEdge(game, 1) + 5, panelColour, PanelFrameColour);
    }

    // A piece seen edge-on while it turns: white on the left, red on the
    // right, on a blank cell.
    void DrawFlipStrokes(Game& game)
    {
        const int x0 = ColumnEdge(game, 3);
        const int y0 = RowEdge(game, 1);
        for (int k = 1; k <= 3; ++k)
            game.machine.DrawLine(x0 + 13 + k, y0 + k, x0 + 13 + k, y0 + 11 - k, RedPieceColour);
        for (int k = 1; k <= 3; ++k)
            game.machine.DrawLine(x0 + 14 - k, y0 + k, x0 + 14 - k, y0 + 11 - k, WhitePieceColour);
    }

} // namespace

void BuildBlankAndBlockedImages(Game& game)
{
    Machine& machine = game.machine;
    machine.DrawBox(30, 25, 54, 36, FrameColour);
    machine.FloodFill(31, 26, BlankColour, FrameColour);
    game.BlankCellImage = machine.CaptureImage(30, 25, 54, 36);
    // A corner of the cleared screen, still all colour 0.
    game.BlockedImage = machine.CaptureImage(6, 1, 28, 10);
}

void BuildBoardAndPieceImages(Game& game)
{
    Machine& machine = game.machine;
    DrawEmptyBoard(game);
    FillCoordinateTables(game);
    DrawEdgeLines(game);

    machine.FloodFill(ColumnEdge(game, 1) + 1, RowEdge(game, 1) + 1, RedPieceColour, FrameColour);
    machine.FloodFill(ColumnEdge(game, 2) + 1, RowEdge(game, 1) + 1, WhitePieceColour, FrameColour);
    game.RedPieceImage = CapturePieceCell(game, 1);
    game.WhitePieceImage = CapturePieceCell(game, 2);

    DrawNewPiecePanel(game, 1, NewRedPanelColour);
    DrawNewPiecePanel(game, 2, NewWhitePanelColour);
    game.NewRedImage = CapturePieceCell(game, 1);
    game.NewWhiteImage = CapturePieceCell(game, 2);

    DrawFlipStrokes(game);
    game.FlipImage = CapturePieceCell(game, 3);

    for (int column = 1; column <= 3; ++column)
        PutCell(game, column, 1, game.BlankCellImage);
}

} // namespace zorvano
