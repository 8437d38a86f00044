// The cells: the coordinate tables, what a sample-point colour reads as, the
// empty board and its edge lines, and reads and puts at and beyond the edge.
#include "board/board_rows.hpp"
#include "board/cells.hpp"
#include "board/cursor_box.hpp"
#include "support/scene.hpp"

#include <gtest/gtest.h>

namespace zorvano {
namespace {

    using test::BlankRows;
    using test::Scene;

    struct Board : ::testing::Test {
        Board() { scene.BuildBoard(); }
        Scene scene;
        Game& game = scene.game;
        Machine& machine = scene.machine;
    };

    // Columns are 25 apart and rows 11 apart: column 23 starts at 30 + 22 * 25 = 580 and row 14 at
    // 25 + 13 * 11 = 168. The tables go on past the board, to column 24 and row 16, and the other
    // entries checked here are 0. The cursor box test depends on those zeros.
    TEST_F(Board, CoordinateTablesHoldTheCellEdges)
    {
        struct Case {
            const char* name;
            const std::array<int, 51>& table;
            std::size_t index;
            int value;
        };
        const Case cases[] = {
            { "ColumnX(0)", game.ColumnX, 0, 0 },
            { "ColumnX(1)", game.ColumnX, 1, 30 },
            { "ColumnX(2)", game.ColumnX, 2, 55 },
            { "ColumnX(23)", game.ColumnX, 23, 580 },
            { "ColumnX(24)", game.ColumnX, 24, 605 },
            { "ColumnX(25)", game.ColumnX, 25, 0 },
            { "ColumnX(50)", game.ColumnX, 50, 0 },
            { "RowY(0)", game.RowY, 0, 0 },
            { "RowY(1)", game.RowY, 1, 25 },
            { "RowY(2)", game.RowY, 2, 36 },
            { "RowY(14)", game.RowY, 14, 168 },
            { "RowY(15)", game.RowY, 15, 179 },
            { "RowY(16)", game.RowY, 16, 190 },
            { "RowY(17)", game.RowY, 17, 0 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.table[c.index], c.value) << c.name;
    }

    // Blank cells add to neither score and only set anyBlankCell. Letters reads the screen back as
    // one string per row, so the layout is checked as well as the totals.
    TEST_F(Board, EmptyBoardIsAllBlankAndCountsNothing)
    {
        const CellCount count = CountCells(game);
        EXPECT_EQ(count.humanScore, 0);
        EXPECT_EQ(count.computerScore, 0);
        EXPECT_TRUE(count.anyBlankCell);
        EXPECT_EQ(scene.Letters(), BlankRows());
    }

    // Column 1 starts at x 30 and column 23 ends at 580 + 24 = 604, so the extra lines are at 29
    // and 605. They run from y 25, the top of row 1, to 179, the bottom line of row 14.
    TEST_F(Board, EdgeLinesDoubleTheOuterFrames)
    {
        for (int y = 25; y <= 179; ++y) {
            EXPECT_EQ(machine.ReadPixel(29, y), 3) << "left edge line, y " << y;
            EXPECT_EQ(machine.ReadPixel(30, y), 3) << "left frame of column 1, y " << y;
            EXPECT_EQ(machine.ReadPixel(604, y), 3) << "right frame of column 23, y " << y;
            EXPECT_EQ(machine.ReadPixel(605, y), 3) << "right edge line, y " << y;
        }
        // The pixels just outside stay 0, which limits each edge line to one pixel wide and to the
        // height of the board.
        for (const int x : { 28, 606 })
            EXPECT_EQ(machine.ReadPixel(x, 100), 0) << "beside the board at x " << x;
        EXPECT_EQ(machine.ReadPixel(29, 24), 0);
        EXPECT_EQ(machine.ReadPixel(29, 180), 0);
    }

    // Just four colours have a meaning: 0 blocked, 4 red, 9 blank and 15 white. Any other value
    // gives N or Other, including the frame colour 3 and the -1 that a read off the screen
    // returns.
    TEST(CellColours, SampleColourGivesStateAndLetter)
    {
        // Index = colour 0..15.
        const std::string letters = "LNNNRNNNNBNNNNNW";
        for (int colour = 0; colour < 16; ++colour)
            EXPECT_EQ(LetterOfColour(colour), letters[static_cast<std::size_t>(colour)]) << "colour " << colour;
        EXPECT_EQ(StateOfColour(9), CellState::Blank);
        EXPECT_EQ(StateOfColour(0), CellState::Blocked);
        EXPECT_EQ(StateOfColour(4), CellState::Red);
        EXPECT_EQ(StateOfColour(15), CellState::White);
        EXPECT_EQ(StateOfColour(3), CellState::Other);
        EXPECT_EQ(StateOfColour(-1), CellState::Other);
    }

    // The blocked image goes one pixel in from the cell's corner. Its 23 by 10 pixels therefore
    // fill dx 1 to 23 and dy 1 to 10 and leave the frame as it was.
    TEST_F(Board, BlockedCellKeepsItsCyanFrame)
    {
        PutBlocked(game, 5, 6);
        EXPECT_EQ(ReadCell(game, 5, 6), 0);
        const int x = game.ColumnX[5];
        const int y = game.RowY[6];
        for (int dx = 0; dx <= 24; ++dx) {
            EXPECT_EQ(machine.ReadPixel(x + dx, y), 3) << "top line, dx " << dx;
            EXPECT_EQ(machine.ReadPixel(x + dx, y + 11), 3) << "bottom line, dx " << dx;
        }
        for (int dy = 0; dy <= 11; ++dy) {
            EXPECT_EQ(machine.ReadPixel(x, y + dy), 3) << "left column, dy " << dy;
            EXPECT_EQ(machine.ReadPixel(x + 24, y + dy), 3) << "right column, dy " << dy;
        }
        // ASSERT ends the test at the first wrong pixel, so a misplaced image does not report up
        // to 230 failures.
        for (int dx = 1; dx <= 23; ++dx) {
            for (int dy = 1; dy <= 10; ++dy)
                ASSERT_EQ(machine.ReadPixel(x + dx, y + dy), 0) << "inside, dx " << dx << " dy " << dy;
        }
        // Layout strings count from 0 and cells from 1, so cell (5, 6) is letter 4 of string 5.
        auto expected = BlankRows();
        expected[5][4] = 'L';
        EXPECT_EQ(scene.Letters(), expected);
    }

    // Column 24 starts at x 605, on the right edge line, and the image starts one pixel further
    // in, at 606. It therefore misses both the edge line and the pieces laid in column 23 at rows
    // 4 and 10.
    TEST_F(Board, BlockedImageForColumn24LandsOffTheBoard)
    {
        auto rows = BlankRows();
        rows[3][22] = 'W';
        rows[9][22] = 'R';
        scene.LayOut(rows);
        for (int row = 1; row <= 14; ++row)
            PutBlocked(game, 24, row);
        EXPECT_EQ(scene.Letters(), rows);
        for (int y = 25; y <= 179; ++y)
            EXPECT_EQ(machine.ReadPixel(605, y), 3) << "right edge line, y " << y;
    }

    TEST_F(Board, PuttingBlankOverAPieceReplacesIt)
    {
        // Captured before the piece goes down, so the comparison below covers all 25 by 12 pixels
        // of the cell. ReadCell alone would miss traces of the piece away from the sample pixel.
        const Image blank
            = machine.CaptureImage(game.ColumnX[7], game.RowY[3], game.ColumnX[7] + 24, game.RowY[3] + 11);
        PutCell(game, 7, 3, game.RedPieceImage);
        EXPECT_EQ(ReadCell(game, 7, 3), 4);
        PutCell(game, 7, 3, game.BlankCellImage);
        const Image after
            = machine.CaptureImage(game.ColumnX[7], game.RowY[3], game.ColumnX[7] + 24, game.RowY[3] + 11);
        EXPECT_EQ(after.pixels, blank.pixels);
        EXPECT_EQ(ReadCell(game, 7, 3), 9);
    }

    TEST_F(Board, ReadsBeyondTheGridAreNeverBlankRedOrWhite)
    {
        // Pieces all round the edge, and the options label on text row 1
        // where a look above row 1 lands.
        std::array<std::string, 14> rows;
        // Red fills column 1 and white column 23, then the top and bottom rows are replaced whole.
        // A read that slipped back onto the board's edge would find a piece colour and fail.
        rows.fill("R" + std::string(21, 'B') + "W");
        rows[0] = std::string(23, 'W');
        rows[13] = std::string(23, 'R');
        scene.LayOut(rows);
        machine.MoveTextCursor(1, 1);
        machine.PrintText(std::string(80, 'W'));

        // Blocked and Other both pass. What matters is that a look past the edge cannot be taken
        // for a piece or a free cell.
        const auto offBoard = [&](int column, int row) {
            const CellState state = StateOfColour(ReadCell(game, column, row));
            return state != CellState::Blank && state != CellState::Red && state != CellState::White;
        };
        // Rows 0 and 15 are included here and columns 0 and 24 below, so the four corners outside
        // the grid are read too.
        for (int row = 0; row <= 15; ++row) {
            EXPECT_TRUE(offBoard(0, row)) << "column 0, row " << row;
            EXPECT_TRUE(offBoard(24, row)) << "column 24, row " << row;
        }
        for (int column = 0; column <= 24; ++column) {
            EXPECT_TRUE(offBoard(column, 0)) << "row 0, column " << column;
            EXPECT_TRUE(offBoard(column, 15)) << "row 15, column " << column;
        }
    }

    // The top row holds three red and two white, the bottom row 22 white, which makes 3 for the
    // human and 2 + 22 = 24 for the computer. Putting red on the single blank cell then raises the
    // human score to 4 and clears anyBlankCell.
    TEST_F(Board, CountCellsCountsEachSideAndNoticesTheLastBlank)
    {
        std::array<std::string, 14> rows;
        rows.fill(std::string(23, 'L'));
        rows[0] = "RRRWW" + std::string(18, 'L');
        rows[13] = std::string(22, 'W') + "B";
        scene.LayOut(rows);
        CellCount count = CountCells(game);
        EXPECT_EQ(count.humanScore, 3);
        EXPECT_EQ(count.computerScore, 24);
        EXPECT_TRUE(count.anyBlankCell) << "the one blank cell is the last one visited";

        PutCell(game, 23, 14, game.RedPieceImage);
        count = CountCells(game);
        EXPECT_EQ(count.humanScore, 4);
        EXPECT_FALSE(count.anyBlankCell);
    }

    TEST_F(Board, OtherColourAtTheSamplePointReadsAsNone)
    {
        // A box of one pixel at the sample point is enough to change what the cell reads as,
        // although the rest of it still looks blank.
        machine.FillBox(game.ColumnX[2] + 1, game.RowY[2] + 1, game.ColumnX[2] + 1, game.RowY[2] + 1, 7);
        EXPECT_EQ(ReadCell(game, 2, 2), 7);
        EXPECT_EQ(scene.Letters()[1][1], 'N');
        const CellCount count = CountCells(game);
        EXPECT_EQ(count.humanScore + count.computerScore, 0);
    }

    // The count read straight from the pixel array, against ReadCell cell by
    // cell, on boards laid out and with a column or a row moved off the
    // screen, where every read of it finds -1.
    TEST_F(Board, CountCellsAgreesWithReadCellOnAndOffTheScreen)
    {
        // Red totals 3 + 1 + 22 = 26 and white 2 + 11 + 1 = 14. Blank cells remain in several rows
        // and columns, so moving one line away leaves anyBlankCell true.
        std::array<std::string, 14> rows;
        rows.fill(std::string(23, 'B'));
        rows[0] = "RRRWWL" + std::string(17, 'B');
        rows[6] = std::string(11, 'W') + "R" + std::string(11, 'L');
        rows[13] = std::string(22, 'R') + "W";
        scene.LayOut(rows);
        struct Case {
            const char* name;
            std::array<int, 51>* table;
            std::size_t index;
            int edge;
            CellCount expected;
        };
        // Each move drops the pieces of that line from the totals. Column 23 loses the white at
        // row 14, column 1 loses two red and one white, and row 14 loses 22 red and one white,
        // leaving 4 and 13. A null table means nothing is moved.
        Case cases[] = {
            { "laid out", nullptr, 0, 0, { 26, 14, true } },
            { "column 23 beyond the right", &game.ColumnX, 23, 700, { 26, 13, true } },
            { "column 1 left of the screen", &game.ColumnX, 1, -5, { 24, 13, true } },
            { "row 14 below the screen", &game.RowY, 14, 250, { 4, 13, true } },
        };
        // The edge is changed after the board is drawn, so the pixels stay put and only the
        // lookups move. Restoring the old value keeps each case to a single moved line.
        for (Case& c : cases) {
            int kept = 0;
            if (c.table != nullptr) {
                kept = (*c.table)[c.index];
                (*c.table)[c.index] = c.edge;
            }
            CellCount read;
            for (int column = 1; column <= 23; ++column) {
                for (int row = 1; row <= 14; ++row) {
                    const int colour = ReadCell(game, column, row);
                    read.humanScore += colour == 4 ? 1 : 0;
                    read.computerScore += colour == 15 ? 1 : 0;
                    read.anyBlankCell = read.anyBlankCell || colour == 9;
                }
            }
            // Checked against both the totals worked out by hand and the ReadCell loop, so an
            // error shared by the two ways of reading still shows.
            const CellCount count = CountCells(game);
            EXPECT_EQ(count.humanScore, c.expected.humanScore) << c.name;
            EXPECT_EQ(count.computerScore, c.expected.computerScore) << c.name;
            EXPECT_EQ(count.anyBlankCell, c.expected.anyBlankCell) << c.name;
            EXPECT_EQ(count.humanScore, read.humanScore) << c.name;
            EXPECT_EQ(count.computerScore, read.computerScore) << c.name;
            EXPECT_EQ(count.anyBlankCell, read.anyBlankCell) << c.name;
            if (c.table != nullptr)
                (*c.table)[c.index] = kept;
        }
    }

    // The cursor box inside a cell's frame, the board's corner cells and
    // cells beyond the edge tables or before them, against the outline drawn
    // at the corners written out.
    TEST_F(Board, CursorBoxLiesInsideTheCellsEdges)
    {
        struct Case {
            int column;
            int row;
            int x1, y1, x2, y2;
        };
        // The box starts 2 past the cell's own edges and ends 3 before the next column and 2
        // before the next row. Cell (1, 1) gives 30 + 2, 25 + 2, 55 - 3 and 36 - 2. An edge
        // outside the table counts as 0, as do its zero entries: column 50 has no next entry, so
        // its right side is 0 - 3 = -3, left of its start at 2.
        const Case cases[] = {
            { 1, 1, 32, 27, 52, 34 },
            { 23, 14, 582, 170, 602, 177 },
            { 24, 15, 607, 181, -3, 188 },
            { 49, 2, 2, 38, -3, 45 },
            { 50, 2, 2, 38, -3, 45 },
            { -1, 1, 2, 27, -3, 34 },
            { 5, -1, 132, 2, 152, -2 },
        };
        // Two new scenes per case differ only in how the box got its corners. Comparing the whole
        // 640 by 200 screen also catches pixels drawn far from the cell, which matters for boxes
        // with negative corners.
        for (const Case& c : cases) {
            Scene drawn;
            drawn.BuildBoard();
            DrawCursorBox(drawn.game, c.column, c.row, 12);
            Scene expected;
            expected.BuildBoard();
            expected.machine.DrawBox(c.x1, c.y1, c.x2, c.y2, 12);
            EXPECT_EQ(
                drawn.machine.CaptureImage(0, 0, 639, 199).pixels, expected.machine.CaptureImage(0, 0, 639, 199).pixels)
                << "cell " << c.column << "," << c.row;
        }
    }

} // namespace
} // namespace zorvano
