// The player's aids on laid-out positions: the legal-cell marks against the
// capture rule worked by hand on the letters of a few hundred random boards,
// the marks of a move, and that working them out reads only.
#include "board/aids.hpp"
#include "board/board_rows.hpp"
#include "support/scene.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using test::Scene;

    // The rule as a player applies it to the letters: from a blank cell, a
    // straight run of one or more W closed by an R.
    bool RedCapturesAt(const BoardLetterRows& board, int column, int row)
    {
        const auto at = [&board](int c, int r) {
            return c < 1 || c > 23 || r < 1 || r > 14
                ? ' '
                : board[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
        };
        if (at(column, row) != 'B')
            return false;
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                if (dc == 0 && dr == 0)
                    continue;
                int k = 1;
                while (at(column + k * dc, row + k * dr) == 'W')
                    ++k;
                if (k > 1 && at(column + k * dc, row + k * dr) == 'R')
                    return true;
            }
        }
        return false;
    }

    TEST(Aids, LegalCellsAreExactlyWhereRedCapturesOnRandomBoards)
    {
        Scene scene;
        scene.BuildBoard();
        scene.game.aids.enabled = true;
        std::mt19937 random(20240611);
        const std::string letters = "BBBRWWRL";
        for (int round = 0; round < 300; ++round) {
            BoardLetterRows board;
            for (std::string& row : board) {
                row.clear();
                for (int c = 0; c < 23; ++c)
                    row += letters[random() % letters.size()];
            }
            scene.LayOut(board);
            std::vector<MarkedCell> expected;
            for (int column = 1; column <= 23; ++column) {
                for (int row = 1; row <= 14; ++row) {
                    if (RedCapturesAt(board, column, row))
                        expected.push_back({ column, row, MarkKind::Legal });
                }
            }
            MarkLegalCells(scene.game);
            ASSERT_EQ(scene.game.aids.legal, expected) << "board " << round;
            ASSERT_EQ(scene.machine.Marks().size(), expected.size()) << "board " << round;
            ASSERT_EQ(scene.Letters(), board) << "reading the marks changed the board " << round;
        }
    }

    TEST(Aids, AMoveMarksItsCellThenTheTurnedOnesInTheOrderTheyTurn)
    {
        Scene scene;
        scene.BuildBoard();
        scene.game.aids.enabled = true;
        BoardLetterRows board = test::BlankRows();
        // From (5, 5): two reds to the right closed at column 8, one below
        // closed at row 7, and one to the left that nothing closes.
        board[4] = "BBBRBRRWBBBBBBBBBBBBBBB";
        board[5] = "BBBBRBBBBBBBBBBBBBBBBBB";
        board[6] = "BBBBWBBBBBBBBBBBBBBBBBB";
        scene.LayOut(board);
        const std::vector<MarkedCell> marks = MoveMarks(scene.game, 5, 5, Mover::White);
        const std::vector<MarkedCell> expected { { 5, 5, MarkKind::Placed }, { 6, 5, MarkKind::Turned },
            { 7, 5, MarkKind::Turned }, { 5, 6, MarkKind::Turned } };
        EXPECT_EQ(marks, expected);
        scene.game.aids.enabled = false;
        EXPECT_TRUE(MoveMarks(scene.game, 5, 5, Mover::White).empty()) << "the aids off read nothing";
    }

    TEST(Aids, MarksAreKeptFromThePictureWhileTheScreenIsSavedOrTheTextScreenIsUp)
    {
        Scene scene;
        scene.BuildBoard();
        scene.game.aids.enabled = true;
        MarkLastMove(scene.game, { { 2, 3, MarkKind::Placed } });
        ASSERT_NE(scene.machine.CurrentFrame().marks, nullptr);
        EXPECT_EQ(scene.machine.CurrentFrame().marks->at(0), (Mark { MarkKind::Placed, 55, 47, 26, 12 }));
        ScreenBuffer buffer;
        scene.machine.SaveScreen(buffer);
        EXPECT_EQ(scene.machine.CurrentFrame().marks, nullptr) << "a panel covers the board";
        scene.machine.RestoreScreen(buffer);
        EXPECT_NE(scene.machine.CurrentFrame().marks, nullptr);
        scene.machine.SetTextScreen();
        EXPECT_EQ(scene.machine.CurrentFrame().marks, nullptr) << "the boss screen";
        scene.machine.SetGraphicsScreen();
        DrawEmptyBoard(scene.game);
        EXPECT_TRUE(scene.machine.Marks().empty()) << "an emptied board has no marks";
    }

} // namespace
} // namespace zorvano
