// The board written as letters and drawn back: BoardRows column by column,
// the merged blocks of each grid, letters that draw nothing, the clicks and
// pauses of the redraw and the pointer below it, and the row-first letters.
#include "board/board_rows.hpp"
#include "board/cells.hpp"
#include "support/scene.hpp"
#include "watching_host.hpp"

#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace zorvano {
namespace {

    using test::BlankRows;
    using test::Scene;
    using Tone = Scene::Tone;

    // Both corners belong to the box, as FillBox paints them.
    struct Box {
        int x1, y1, x2, y2;
    };

    // The merged blocks of grids 1 to 4 as pixel rectangles.
    std::vector<Box> BoxesOfGrid(int grid)
    {
        // Cells are 25 pixels wide from x 30 and 11 high from y 25, and each box stays inside the
        // outer frame of its cells. Grid 1's x 281 to 353 lies within columns 11 to 13, whose left
        // edge is 30 + 25 * 10 = 280, and y 26 to 79 within rows 1 to 5.
        switch (grid) {
        case 1:
            return { { 281, 26, 353, 79 }, { 281, 125, 353, 178 } };
        case 2:
            return { { 281, 37, 353, 90 }, { 281, 103, 353, 167 } };
        case 3:
            return { { 31, 26, 278, 79 }, { 356, 125, 603, 178 } };
        case 4:
            return { { 206, 26, 228, 178 }, { 406, 26, 428, 178 } };
        // Any other grid has no blocks, so DrawMixedPosition(scene, 0) leaves the letters alone.
        default:
            return {};
        }
    }

    // A position with some of everything, blocks of grid drawn over it.
    void DrawMixedPosition(Scene& scene, int grid)
    {
        auto rows = BlankRows();
        rows[0] = "RWLBBBBBBBBBBBBBBBBBBWR";
        rows[6] = "BBBBWRWRLLBBBBBBBBRWRWB";
        rows[13] = "LLBBBBBBBBBBBBBBBBBBBRW";
        scene.LayOut(rows);
        // The blocks go on after the letters and cover what was drawn there: grid 3's first box
        // hides the R, W and L that begin row 1.
        for (const Box& b : BoxesOfGrid(grid))
            scene.machine.FillBox(b.x1, b.y1, b.x2, b.y2, 0);
    }

    Image WholeScreen(const Machine& machine)
    {
        // Both corners are included, which makes 640 by 200 pixels.
        return machine.CaptureImage(0, 0, 639, 199);
    }

    struct Letters : ::testing::Test {
        Letters() { scene.BuildBoard(); }
        Scene scene;
        // Bound to a member of scene, so scene has to stay declared before it.
        Game& game = scene.game;
    };

    TEST_F(Letters, CaptureOfTheEmptyBoardIsAllBlank)
    {
        // Old text in every entry shows that the capture also empties entry 0 and those after
        // column 23, rather than leaving them untouched.
        game.BoardRows.fill("old");
        CaptureBoardRows(game);
        EXPECT_EQ(game.BoardRows[0], "");
        for (std::size_t c = 1; c <= 23; ++c)
            EXPECT_EQ(game.BoardRows[c], std::string(14, 'B')) << "column " << c;
        for (std::size_t c = 24; c <= 30; ++c)
            EXPECT_EQ(game.BoardRows[c], "") << "entry " << c;
    }

    TEST_F(Letters, CaptureWritesEachColumnTopToBottom)
    {
        // These rows are indexed row first from 0, while BoardRows is indexed by column from 1:
        // rows[13][22] becomes the last letter of BoardRows[23].
        auto rows = BlankRows();
        rows[0][0] = 'R';
        rows[1][0] = 'W';
        rows[13][0] = 'L';
        rows[13][22] = 'W';
        scene.LayOut(rows);
        // An odd colour at a sample point writes N.
        scene.machine.FillBox(game.ColumnX[5] + 1, game.RowY[3] + 1, game.ColumnX[5] + 1, game.RowY[3] + 1, 6);
        CaptureBoardRows(game);
        EXPECT_EQ(game.BoardRows[1], "RW" + std::string(11, 'B') + "L");
        EXPECT_EQ(game.BoardRows[23], std::string(13, 'B') + "W");
        EXPECT_EQ(game.BoardRows[5], "BBNBBBBBBBBBBB");
    }

    // The snapshot read straight from the pixel array, against ReadCell's
    // letters (BoardLetters), with the edges where they are and with a
    // column or a row moved off the screen, whose cells all read N.
    TEST_F(Letters, CaptureAgreesWithReadCellOnAndOffTheScreen)
    {
        DrawMixedPosition(scene, 0);
        // With a null table no edge is moved; otherwise entry index of the table is set to edge
        // for the length of the case.
        struct Case {
            const char* name;
            std::array<int, 51>* table;
            std::size_t index;
            int edge;
            std::size_t column;
            const char* letters;
        };
        // A cell is sampled one pixel right of and below its edge, so a row edge of 199 puts the
        // sample at 200, just past the last pixel row. Column 22 then keeps its W in rows 1 and 7
        // and ends in N.
        Case cases[] = {
            { "on the screen", nullptr, 0, 0, 23, "RBBBBBBBBBBBBW" },
            { "column 23 beyond the right", &game.ColumnX, 23, 700, 23, "NNNNNNNNNNNNNN" },
            { "column 1 left of the screen", &game.ColumnX, 1, -9, 1, "NNNNNNNNNNNNNN" },
            { "row 14 below the screen", &game.RowY, 14, 199, 22, "WBBBBBWBBBBBBN" },
        };
        for (Case& c : cases) {
            // The true edge is kept and put back at the end of the pass, so that each case starts
            // from the proper table.
            int kept = 0;
            if (c.table != nullptr) {
                kept = (*c.table)[c.index];
                (*c.table)[c.index] = c.edge;
            }
            CaptureBoardRows(game);
            EXPECT_EQ(game.BoardRows[c.column], c.letters) << c.name;
            const BoardLetterRows read = BoardLetters(game);
            for (std::size_t column = 1; column <= 23; ++column) {
                // BoardLetters gives rows, so the column is gathered one letter from each row
                // before it is compared.
                std::string expected;
                for (const std::string& row : read)
                    expected += row[column - 1];
                EXPECT_EQ(game.BoardRows[column], expected) << c.name << ", column " << column;
            }
            if (c.table != nullptr)
                (*c.table)[c.index] = kept;
        }
    }

    TEST(BoardRowsRoundTrip, RedrawGivesBackTheBoardPixelForPixel)
    {
        for (const int grid : { 0, 1, 2, 3, 4 }) {
            Scene scene;
            scene.BuildBoard();
            DrawMixedPosition(scene, grid);
            const Image before = WholeScreen(scene.machine);
            // The letters are read from the screen, so they must be captured before DrawEmptyBoard
            // wipes the pieces.
            CaptureBoardRows(scene.game);
            DrawEmptyBoard(scene.game);
            DrawBoardRows(scene.game, grid);
            EXPECT_EQ(WholeScreen(scene.machine).pixels, before.pixels) << "grid " << grid;
        }
    }

    TEST(BoardRowsRoundTrip, GridsWithoutMergedRegionsShowTheCellFrames)
    {
        for (const int grid : { 5, 6, 0, 7, -1 }) {
            Scene scene;
            scene.BuildBoard();
            // The blocks of grid 1 are on the screen whatever grid is tried, so a redraw that kept
            // any of them would show at the pixels read below.
            DrawMixedPosition(scene, 1);
            const auto letters = scene.Letters();
            CaptureBoardRows(scene.game);
            DrawEmptyBoard(scene.game);
            DrawBoardRows(scene.game, grid);
            EXPECT_EQ(scene.Letters(), letters) << "grid " << grid;
            // Inside the former block: the separator after column 11 and the
            // line between rows 1 and 2 are cyan again.
            EXPECT_EQ(scene.machine.ReadPixel(304, 30), 3) << "grid " << grid;
            // Column 11 starts at 280 and is 25 wide, so 304 is its right side and 305 the left
            // side of column 12.
            EXPECT_EQ(scene.machine.ReadPixel(305, 30), 3) << "grid " << grid;
            EXPECT_EQ(scene.machine.ReadPixel(290, 36), 3) << "grid " << grid;
        }
    }

    TEST_F(Letters, LettersThatAreNotWRBOrLLeaveTheCell)
    {
        auto rows = BlankRows();
        // Columns 5 and 6 are filled from top to bottom so that a cell wrongly blanked by a
        // missing or unknown letter would show.
        for (int row = 0; row < 14; ++row) {
            rows[static_cast<std::size_t>(row)][4] = 'W';
            rows[static_cast<std::size_t>(row)][5] = 'R';
        }
        rows[2][6] = 'L';
        scene.LayOut(rows);
        CaptureBoardRows(game);
        // Only the first letter acts: N and the small letters draw nothing.
        game.BoardRows[5] = "RNrwlb"; // rows 7..14 missing
        game.BoardRows[6] = ""; // the whole column missing
        // The third B replaces the L at column 7, row 3.
        game.BoardRows[7] = "BBB" + std::string(11, 'x');
        DrawBoardRows(game, 0);

        // Out of the three altered columns just two cells end up different.
        auto expected = rows;
        expected[0][4] = 'R';
        expected[2][6] = 'B';
        EXPECT_EQ(scene.Letters(), expected);
    }

    TEST(BoardRowsSound, EveryColumnClicksAndPausesOneTick)
    {
        for (const int soundOff : { 0, 1 }) {
            Scene scene;
            scene.BuildBoard();
            CaptureBoardRows(scene.game);
            scene.machine.soundOff = soundOff;
            scene.host.ClearSounds();
            const std::uint64_t start = scene.host.Ticks();
            DrawBoardRows(scene.game, 1);
            // With the sound off the list is empty, yet the 23 ticks checked below must still
            // pass.
            const std::vector<Tone> clicks(soundOff == 0 ? 23 : 0, Tone { 100, 0.2 });
            EXPECT_EQ(scene.Tones(), clicks) << "soundOff " << soundOff;
            EXPECT_EQ(scene.Bells(), 0) << "soundOff " << soundOff;
            EXPECT_EQ(scene.host.Ticks() - start, 23u) << "soundOff " << soundOff;
            // Start times are converted from PIT counts to ticks. Each click comes before its
            // column's pause, so column 1 sounds at tick 0 and column 23 at tick 22.
            for (std::size_t c = 0; c < scene.host.Sounds().size(); ++c)
                EXPECT_EQ(scene.host.Sounds()[c].startPit / PitCountsPerTick - start, c) << "click of column " << c + 1;
        }
    }

    TEST(BoardRowsMouse, PointerTravelsBelowTheColumnJustDrawn)
    {
        for (const int mouseActive : { 1, 0 }) {
            test::Watch watch;
            Game& game = watch.game;
            // Without a mouse on the host no pointer could be seen, and the test would prove
            // nothing.
            ASSERT_NE(watch.machine.MouseButtons(), 0);
            game.mouseActive = mouseActive;
            CaptureBoardRows(game);

            std::vector<std::tuple<bool, int, int>> seen;
            // The pointer is looked at during every wait, and a state equal to the last one noted
            // is dropped, so seen holds one entry for each change.
            watch.host.onWait = [&] {
                const Frame frame = watch.machine.CurrentFrame();
                const auto now = std::make_tuple(frame.pointerVisible, frame.pointerX, frame.pointerY);
                if (seen.empty() || seen.back() != now)
                    seen.push_back(now);
            };
            DrawBoardRows(game, 0);

            if (mouseActive != 0) {
                std::vector<std::tuple<bool, int, int>> expected;
                // From x 35 for column 1 to x 585 for column 23, at y 183, below the last row.
                for (int column = 1; column <= 23; ++column)
                    expected.emplace_back(true, 30 + 25 * (column - 1) + 5, 183);
                EXPECT_EQ(seen, expected);
            } else {
                for (const auto& state : seen)
                    EXPECT_FALSE(std::get<0>(state)) << "keyboard mode shows no pointer";
            }
            EXPECT_FALSE(watch.machine.CurrentFrame().pointerVisible) << "mouseActive " << mouseActive;
        }
    }

    TEST_F(Letters, BoardLettersRoundTripRowFirst)
    {
        auto rows = BlankRows();
        rows[0] = "RWLBRWLBRWLBRWLBRWLBRWL";
        rows[13] = "WWWWWWWWWWWWWWWWWWWWWWR";
        rows[6][11] = 'L';
        DrawBoardLetters(game, rows);
        EXPECT_EQ(BoardLetters(game), rows);
        // Colour 4 is red, matching the R that ends row 14.
        EXPECT_EQ(ReadCell(game, 23, 14), 4) << "row 14's last letter is column 23";

        // N, other letters and missing ones keep what the cell shows.
        std::array<std::string, 14> over;
        // An empty string leaves its whole row as drawn, which covers rows 2 to 13 here.
        over.fill("");
        // Only the B acts, turning the L of column 3 blank; the small w is not taken for a white
        // piece.
        over[0] = "NxBw";
        over[13] = std::string(22, 'N') + "B";
        DrawBoardLetters(game, over);
        auto expected = rows;
        expected[0][2] = 'B';
        expected[13][22] = 'B';
        EXPECT_EQ(BoardLetters(game), expected);
    }

} // namespace
} // namespace zorvano
