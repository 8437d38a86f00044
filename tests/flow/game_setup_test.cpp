// The set-up of every game and the start of another one: what the board and
// the top lines show afterwards, and the flags a game starts with.
#include "flow/steps.hpp"
#include "flow_scene.hpp"
#include "machine/machine.hpp"

#include <gtest/gtest.h>

namespace zorvano::test {
namespace {

    // The cells a grid pattern blocks with its areas (after its reopened
    // cells are put back).
    bool InPatternArea(int pattern, int column, int row)
    {
        // Columns run from 1 to 23 and rows from 1 to 14. Pattern 5 has no case here, so it falls
        // to the default and has no fixed area.
        switch (pattern) {
        case 1:
            // Two blocks of three columns, rows 1 to 5 and 10 to 14, make 30 cells; rows 6 to 9
            // stay open between them.
            return column >= 11 && column <= 13 && (row <= 5 || row >= 10);
        case 2:
            // The same three columns run from top to bottom with gaps at rows 1, 7 and 14, which
            // leaves 3 x 11 = 33 cells.
            return column >= 11 && column <= 13 && row != 1 && row != 7 && row != 14;
        case 3:
            // Two opposite corners of 10 x 5 cells each, 100 in all.
            return (column <= 10 && row <= 5) || (column >= 14 && row >= 10);
        case 4:
            // Two full columns split the 23 columns into three strips of seven: 1 to 7, 9 to 15
            // and 17 to 23.
            return column == 8 || column == 16;
        default:
            return false;
        }
    }

    TEST(GameSetup, ShowsTheOptionsLabelAndTheScoreFrameBeforeAnyScore)
    {
        Scene scene;
        scene.BuildBoard();
        ASSERT_EQ(GameSetup(scene.game), Step::CoinToss);

        // The offset 69 counts from zero, so the nine characters stand in screen columns 70 to 78.
        EXPECT_EQ(scene.TextRow(1).substr(69, 9), "<O>PTIONS");
        const Machine& machine = scene.machine;
        // The pairs 27, 28 and 278, 279 are the two-pixel-wide sides. The point at 100 lies
        // between them and samples the horizontal edges.
        for (int x : { 27, 28, 100, 278, 279 }) {
            EXPECT_EQ(machine.ReadPixel(x, 6), 5) << "top of the frame at x " << x;
            EXPECT_EQ(machine.ReadPixel(x, 16), 5) << "bottom of the frame at x " << x;
        }
        // Halfway down, x 100 is inside the frame, so only the sides are sampled here.
        for (int x : { 27, 28, 278, 279 })
            EXPECT_EQ(machine.ReadPixel(x, 11), 5) << "side of the frame at x " << x;
        EXPECT_EQ(machine.ReadPixel(29, 11), 0) << "the frame is an outline";
        EXPECT_EQ(machine.ReadPixel(150, 11), 0) << "no score line yet";
        EXPECT_EQ(machine.ReadPixel(280, 11), 0) << "nothing right of the frame";
    }

    TEST(GameSetup, StartsEveryGameWithFreshFlagsAndWeights)
    {
        // No mouse buttons stands for keyboard play and two for mouse play; the set-up treats the
        // cursor differently in each.
        for (int mouseButtons : { 0, 2 }) {
            Scene scene(StartingAt(0, mouseButtons));
            scene.BuildBoard();
            Game& game = scene.game;
            // The test calls GameSetup without running StartUp first, so it has to fill in
            // mouseActive itself.
            game.mouseActive = scene.machine.MouseButtons();
            // Each flag gets the opposite of its expected value, and the cursor a cell other than
            // (1, 1), so a set-up that left them alone would fail.
            game.takeBackAvailable = 1;
            game.humanCanMove = 0;
            game.computerPassed = 1;
            game.cursorColumn = 7;
            game.cursorRow = 9;
            ASSERT_EQ(GameSetup(game), Step::CoinToss);

            const char* mode = mouseButtons == 0 ? "keyboard mode" : "mouse mode";
            EXPECT_EQ(game.takeBackAvailable, 0) << mode;
            EXPECT_EQ(game.humanCanMove, 1) << mode;
            EXPECT_EQ(game.computerPassed, 0) << mode;
            // The pattern is drawn at random, so only its range can be checked here.
            EXPECT_GE(game.GridPattern, 1) << mode;
            EXPECT_LE(game.GridPattern, 5) << mode;
            // The corner cell's weight: a border cell and a corner.
            EXPECT_EQ(game.CellWeight[1], 10) << mode << ": cell weights built";
            if (mouseButtons == 0) {
                EXPECT_EQ(game.cursorColumn, 1);
                EXPECT_EQ(game.cursorRow, 1);
            } else {
                // The mouse plays without the keyboard cursor, which stays
                // put; the pointer is kept on the board.
                EXPECT_EQ(game.cursorColumn, 7);
                EXPECT_EQ(game.cursorRow, 9);
                // Asking for the far corners of the screen shows the limits of the pointer: x is
                // held to 29 to 600 and y to 25 to 188.
                scene.machine.SetMousePosition(0, 0);
                EXPECT_EQ(scene.machine.GetMousePosition().x, 29);
                EXPECT_EQ(scene.machine.GetMousePosition().y, 25);
                scene.machine.SetMousePosition(639, 199);
                EXPECT_EQ(scene.machine.GetMousePosition().x, 600);
                EXPECT_EQ(scene.machine.GetMousePosition().y, 188);
            }
        }
    }

    TEST(GameSetup, EveryGridPatternComesUpAndRandomBlocksStayWithinForty)
    {
        Scene scene;
        scene.BuildBoard();
        std::set<int> patterns;
        // Sixty games give each pattern many chances to come up. If all five were equally likely,
        // the chance of missing one would be about 5 x 0.8^60, below one in 100,000.
        for (int game = 1; game <= 60; ++game) {
            ASSERT_EQ(GameSetup(scene.game), Step::CoinToss);
            const int pattern = scene.game.GridPattern;
            patterns.insert(pattern);
            // One string for each row and one character for each column, both counted from zero,
            // hence the two subtractions below.
            const std::array<std::string, 14> letters = scene.Letters();
            int randomBlocks = 0;
            for (int row = 1; row <= 14; ++row) {
                for (int column = 1; column <= 23; ++column) {
                    const char letter
                        = letters[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
                    // Every cell of the pattern must be blocked. An L outside it can only be a
                    // random block, and only those are counted towards the limit.
                    if (InPatternArea(pattern, column, row))
                        EXPECT_EQ(letter, 'L')
                            << "game " << game << ", pattern " << pattern << ", cell (" << column << ", " << row << ")";
                    else
                        randomBlocks += letter == 'L' ? 1 : 0;
                }
            }
            EXPECT_LE(randomBlocks, 40) << "game " << game << ", pattern " << pattern;
            EXPECT_GT(CountLetter(letters, 'R'), 0) << "game " << game << ": opening groups";
            EXPECT_GT(CountLetter(letters, 'W'), 0) << "game " << game << ": opening groups";

            // Lets the clock move on, so that the next game does not begin at the same tick as
            // this one.
            scene.machine.DelayTicks(7);
            // NewGame blanks the board, so the blocks counted in the next round belong to that
            // round alone.
            ASSERT_EQ(NewGame(scene.game), Step::GameSetup);
        }
        // Comparing whole sets also rules out a pattern outside 1 to 5.
        EXPECT_EQ(patterns, (std::set<int> { 1, 2, 3, 4, 5 }));
    }

    TEST(NewGame, ClearsTheGameButKeepsTheRunsSettings)
    {
        // A mouse is present so that mouseActive is 2, which can be told apart from a cleared
        // field at the end.
        Scene scene(StartingAt(0, 2));
        scene.BuildBoard();
        Game& game = scene.game;
        game.mouseActive = scene.machine.MouseButtons();
        ASSERT_EQ(GameSetup(game), Step::CoinToss);
        // From here to the pointer call the test dirties the board, the text rows, the counters
        // and the cursor, so that each check below sees a real change or a value really kept.
        scene.LayOut(PiecesBoard(30, 40));
        scene.machine.MoveTextCursor(2, 40);
        scene.machine.PrintLine("LEFT OVER");
        scene.machine.soundOff = 1;
        game.turnCounter = 1;
        game.computerPassed = 1;
        game.openingGroupCounter = 2;
        game.BoardRows[3] = "RRRRRRRRRRRRRR";
        game.cursorShown = 1;
        game.cursorColumn = 9;
        game.cursorRow = 4;
        // The title takes well over a hundred ticks, so an unchanged clock proves that NewGame did
        // not play it again.
        const std::uint64_t before = scene.host.Ticks();
        scene.machine.ShowMousePointer();

        ASSERT_EQ(NewGame(game), Step::GameSetup);

        EXPECT_EQ(scene.Letters(), BlankRows());
        EXPECT_EQ(scene.TextRow(1), std::string(80, ' ')) << "the options label goes until the set-up";
        EXPECT_EQ(scene.TextRow(2), std::string(80, ' '));
        EXPECT_EQ(game.turnCounter, 0);
        EXPECT_EQ(game.computerPassed, 0);
        EXPECT_EQ(game.openingGroupCounter, 0);
        EXPECT_EQ(game.BoardRows[3], "");
        EXPECT_EQ(game.cursorShown, 0);
        EXPECT_EQ(game.cursorColumn, 1);
        EXPECT_EQ(game.cursorRow, 1);
        // The sound switch and the mouse mode belong to the run and not to one game, so they must
        // survive.
        EXPECT_EQ(scene.machine.soundOff, 1);
        EXPECT_EQ(game.mouseActive, 2);
        EXPECT_FALSE(scene.machine.CurrentFrame().pointerVisible);
        // The pointer goes back to the top left of the board, inside the limits that GameSetup
        // sets.
        EXPECT_EQ(scene.machine.GetMousePosition().x, 30);
        EXPECT_EQ(scene.machine.GetMousePosition().y, 25);
        EXPECT_EQ(scene.host.Ticks(), before) << "no title";
    }

} // namespace
} // namespace zorvano::test
