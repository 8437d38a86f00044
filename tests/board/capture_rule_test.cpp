// The capture rule: what a placement traps, how the placement looks and
// sounds while its pieces turn, the refused red placement, and RedCanMove.
#include "board/board_rows.hpp"
#include "board/capture_rule.hpp"
#include "board/cells.hpp"
#include "support/scene.hpp"
#include "watching_host.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using test::BlankRows;
    using test::Scene;
    using Tone = Scene::Tone;

    // Columns and rows count from 1, as in the game's own calls, and the letter is one of those
    // the board is laid out from.
    struct Piece {
        int column = 0;
        int row = 0;
        char letter = 'B';
    };

    BoardLetterRows Position(const std::vector<Piece>& pieces, char ground = 'B')
    {
        // Every cell starts as ground, and the pieces are then written in list order, so a later
        // piece replaces an earlier one on the same cell. The coordinates are reduced by one for
        // indexing and must lie within 1 to 23 and 1 to 14.
        BoardLetterRows rows;
        rows.fill(std::string(23, ground));
        for (const Piece& p : pieces)
            rows[static_cast<std::size_t>(p.row - 1)][static_cast<std::size_t>(p.column - 1)] = p.letter;
        return rows;
    }

    std::vector<Piece> RunOf(int column, int row, int columnStep, int rowStep, int length, char letter)
    {
        // RunOf(11, 7, -1, 0, 2, 'W') gives (11, 7) and then (10, 7): the start is the first
        // piece, not the cell before it.
        std::vector<Piece> run;
        for (int k = 0; k < length; ++k)
            run.push_back({ column + k * columnStep, row + k * rowStep, letter });
        return run;
    }

    std::vector<Piece> Join(std::initializer_list<std::vector<Piece>> parts)
    {
        // The order of the parts is kept, which matters because Position lets later pieces win.
        std::vector<Piece> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    // Around (12, 7), a white run in every direction, each closed by red:
    // one to the right, two to the left, three up, four down, then one, two,
    // three and four along the diagonals down-right, up-right, down-left and
    // up-left. Written out cell by cell, not from the code's direction table.
    std::vector<Piece> Star()
    {
        // The runs hold 1 + 2 + 3 + 4 pieces on the straight lines and the same again on the
        // diagonals, so a red piece at (12, 7) traps 20.
        return Join({
            RunOf(13, 7, 1, 0, 1, 'W'),
            { { 14, 7, 'R' } },
            RunOf(11, 7, -1, 0, 2, 'W'),
            { { 9, 7, 'R' } },
            RunOf(12, 6, 0, -1, 3, 'W'),
            { { 12, 3, 'R' } },
            RunOf(12, 8, 0, 1, 4, 'W'),
            { { 12, 12, 'R' } },
            RunOf(13, 8, 1, 1, 1, 'W'),
            { { 14, 9, 'R' } },
            RunOf(13, 6, 1, -1, 2, 'W'),
            { { 15, 4, 'R' } },
            RunOf(11, 8, -1, 1, 3, 'W'),
            { { 8, 11, 'R' } },
            RunOf(11, 6, -1, -1, 4, 'W'),
            { { 7, 2, 'R' } },
        });
    }

    Image CellPixels(Game& game, int column, int row)
    {
        // Captures 25 by 12 pixels, the frame lines included, so a leftover on the border of a
        // cell is noticed as well as one inside it.
        return game.machine.CaptureImage(
            game.ColumnX[column], game.RowY[row], game.ColumnX[column] + 24, game.RowY[row] + 11);
    }

    struct CaptureRule : ::testing::Test {
        CaptureRule() { scene.BuildBoard(); }
        Scene scene;
        // A reference into scene, which therefore has to be declared first.
        Game& game = scene.game;
    };

    TEST(Directions, AreExaminedRightLeftUpDownThenTheDiagonals)
    {
        // The order is part of the behaviour: RunCount takes an index into it, and a placement
        // turns its runs in this order. Rows count downward, so a row step of -1 goes up.
        const std::array<std::pair<int, int>, 8> expected { {
            { 1, 0 },
            { -1, 0 },
            { 0, -1 },
            { 0, 1 },
            { 1, 1 },
            { 1, -1 },
            { -1, 1 },
            { -1, -1 },
        } };
        for (std::size_t d = 0; d < expected.size(); ++d) {
            EXPECT_EQ(Directions[d].columnStep, expected[d].first) << "direction " << d;
            EXPECT_EQ(Directions[d].rowStep, expected[d].second) << "direction " << d;
        }
    }

    TEST_F(CaptureRule, CaptureTotalFollowsTheRule)
    {
        struct Case {
            const char* name;
            std::vector<Piece> pieces;
            int column;
            int row;
            Mover mover;
            int total;
        };
        // A run counts only when a piece of the mover's own colour closes it: a blank cell, a
        // blocked cell or an edge makes it worth nothing, even with a red piece beyond the blocked
        // cell. On the full row, white fills columns 2 to 22, so the red piece at column 23 closes
        // 21.
        const Case cases[] = {
            { "single capture", { { 11, 5, 'W' }, { 12, 5, 'R' } }, 10, 5, Mover::Red, 1 },
            { "run ended by a blank cell", { { 11, 5, 'W' }, { 12, 5, 'W' } }, 10, 5, Mover::Red, 0 },
            { "run ended by a blocked cell", { { 11, 5, 'W' }, { 12, 5, 'W' }, { 13, 5, 'L' }, { 14, 5, 'R' } }, 10, 5,
                Mover::Red, 0 },
            { "run ended by the right edge", RunOf(21, 5, 1, 0, 3, 'W'), 20, 5, Mover::Red, 0 },
            { "run ended by the left edge", RunOf(1, 5, 1, 0, 2, 'W'), 3, 5, Mover::Red, 0 },
            { "run ended by the top edge", RunOf(5, 1, 0, 1, 2, 'W'), 5, 3, Mover::Red, 0 },
            { "run ended by the bottom edge", RunOf(5, 12, 0, 1, 3, 'W'), 5, 11, Mover::Red, 0 },
            { "own piece adjacent, other side still captures", { { 11, 5, 'R' }, { 9, 5, 'W' }, { 8, 5, 'R' } }, 10, 5,
                Mover::Red, 1 },
            { "21 pieces on a row", Join({ RunOf(2, 4, 1, 0, 21, 'W'), { { 23, 4, 'R' } } }), 1, 4, Mover::Red, 21 },
            { "12 pieces in a column", Join({ RunOf(6, 2, 0, 1, 12, 'W'), { { 6, 14, 'R' } } }), 6, 1, Mover::Red, 12 },
            { "white captures red", { { 11, 5, 'R' }, { 12, 5, 'R' }, { 13, 5, 'W' } }, 10, 5, Mover::White, 2 },
            { "white run not closed", { { 11, 5, 'R' }, { 12, 5, 'R' } }, 10, 5, Mover::White, 0 },
            { "diagonal to the corner", { { 2, 2, 'W' }, { 1, 1, 'R' } }, 3, 3, Mover::Red, 1 },
            { "diagonal past the corner", { { 2, 2, 'W' } }, 3, 3, Mover::Red, 0 },
            { "all eight directions", Star(), 12, 7, Mover::Red, 20 },
        };
        for (const Case& c : cases) {
            scene.LayOut(Position(c.pieces));
            // The letters are read again after counting because CaptureTotal works on the board
            // itself, and must leave it as it found it.
            const auto before = scene.Letters();
            EXPECT_EQ(CaptureTotal(game, c.column, c.row, c.mover), c.total) << c.name;
            EXPECT_EQ(scene.Letters(), before) << c.name << ": counting changed the board";
        }
    }

    TEST_F(CaptureRule, RunCountGivesEachDirectionItsOwnRun)
    {
        // The eight runs have known lengths, so a direction mixed up with one of another length
        // would give a wrong count.
        scene.LayOut(Position(Star()));
        // Direction 0 is right, then left, up, down and the four diagonals.
        constexpr std::array<int, 8> lengths { 1, 2, 3, 4, 1, 2, 3, 4 };
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(RunCount(game, 12, 7, d, Mover::Red), lengths[static_cast<std::size_t>(d)]) << "direction " << d;
    }

    TEST_F(CaptureRule, ARunOffTheGridEndsEvenOnAPixelOfThePiecesColour)
    {
        // Beyond row 1 every read lands on the pixel row 1 of the screen; were
        // it white there, a walk up column 5 would go on for ever.
        scene.LayOut(Position(RunOf(5, 1, 0, 1, 2, 'W')));
        // One white pixel is put where the read above (5, 1) lands, making the cell beyond the
        // edge look like another white piece.
        game.machine.FillBox(game.ColumnX[5] + 1, 1, game.ColumnX[5] + 1, 1, 15);
        // Direction 2 is up. The walk passes (5, 2) and (5, 1), meets the white pixel and still
        // has to stop with nothing.
        EXPECT_EQ(RunCount(game, 5, 3, 2, Mover::Red), 0);
        EXPECT_EQ(CaptureTotal(game, 5, 3, Mover::Red), 0);
    }

    // The entry of cell (c, r) in a CellTable.
    int EntryOf(const CellTable& table, int column, int row)
    {
        // Each column takes 14 entries and rows count from 1, so (1, 1) is entry 1, (12, 7) is 11
        // * 14 + 7 = 161 and (23, 14) is 322. Entry 0 belongs to no cell.
        return table[static_cast<std::size_t>((column - 1) * 14 + row)];
    }

    TEST_F(CaptureRule, CaptureTotalsGivesEachBlankCellItsTotalAndOtherCellsNothing)
    {
        scene.LayOut(Position(Star()));
        const auto before = scene.Letters();
        const CellTable red = CaptureTotals(game, Mover::Red);
        // All eight runs of the star count together for its centre.
        EXPECT_EQ(EntryOf(red, 12, 7), 20);
        EXPECT_EQ(EntryOf(red, 13, 7), 0) << "a white piece";
        EXPECT_EQ(EntryOf(red, 14, 7), 0) << "a red piece";
        EXPECT_EQ(EntryOf(red, 1, 1), 0) << "a blank cell that captures nothing";
        EXPECT_EQ(red[0], 0) << "the unused entry";
        const CellTable white = CaptureTotals(game, Mover::White);
        // White closes the red piece at (14, 7) from (15, 7) with its own at (13, 7).
        EXPECT_EQ(EntryOf(white, 15, 7), 1);
        // White's own pieces are next to the centre on all sides, so no run of red pieces starts
        // there.
        EXPECT_EQ(EntryOf(white, 12, 7), 0);
        // Cell by cell, the totals are CaptureTotal's on every blank cell.
        for (int column = 1; column <= 23; ++column) {
            for (int row = 1; row <= 14; ++row) {
                // CaptureTotals gives occupied and blocked cells 0, so CaptureTotal is asked about
                // blank cells only and 0 is expected elsewhere.
                const bool blank = StateOfColour(ReadCell(game, column, row)) == CellState::Blank;
                EXPECT_EQ(EntryOf(red, column, row), blank ? CaptureTotal(game, column, row, Mover::Red) : 0)
                    << "red at " << column << "," << row;
                EXPECT_EQ(EntryOf(white, column, row), blank ? CaptureTotal(game, column, row, Mover::White) : 0)
                    << "white at " << column << "," << row;
            }
        }
        EXPECT_EQ(scene.Letters(), before) << "counting changed the board";
    }

    // A board of letters drawn from pool by a fixed little generator: the
    // same board at every run, with runs of every length in every direction.
    BoardLetterRows Scattered(unsigned seed, const std::string& pool)
    {
        BoardLetterRows rows;
        for (std::string& row : rows) {
            row.clear();
            for (int column = 0; column < 23; ++column) {
                // Unsigned arithmetic wraps round without error, which the generator depends on to
                // keep its values in range.
                seed = seed * 1103515245U + 12345U;
                // The upper bits pick the letter because the low bits of such a generator repeat
                // after a few steps. Repeating a letter in pool makes it more likely: in
                // "BBBBBBRWL" six of the nine entries are blank.
                row += pool[(seed >> 16) % pool.size()];
            }
        }
        return rows;
    }

    TEST_F(CaptureRule, CaptureTotalsAgreesWithCaptureTotalOnManyBoards)
    {
        // Column 1 blank, column 23 red, white between: every blank cell
        // traps a whole row of 21, and no other line closes.
        BoardLetterRows walled;
        // Every row reads B, 21 times W, then R. Straight down, or on a diagonal, a run from
        // column 1 meets another blank, an edge or no red piece.
        walled.fill("B" + std::string(21, 'W') + "R");
        // White with a red frame and blank cells on a diagonal, the runs to
        // the edges in every direction.
        BoardLetterRows framed
            = Position(Join({ RunOf(1, 1, 1, 0, 23, 'R'), RunOf(1, 14, 1, 0, 23, 'R'), RunOf(1, 2, 0, 1, 12, 'R'),
                           RunOf(23, 2, 0, 1, 12, 'R'), RunOf(3, 2, 1, 1, 12, 'B'), RunOf(20, 2, -1, 1, 12, 'B') }),
                'W');
        const struct {
            const char* name;
            BoardLetterRows rows;
        } boards[] = {
            { "walled", walled },
            { "framed", framed },
            { "star", Position(Star()) },
            { "sparse", Scattered(7, "BBBBBBRWL") },
            { "half full", Scattered(11, "BBBRRRWWWL") },
            { "nearly full", Scattered(23, "BRRRRWWWW") },
            { "crowded with blocks", Scattered(5, "BBRWLLL") },
            // The only blank cell traps the row up to the last column.
            { "red only in the last column", Position(Join({ RunOf(23, 1, 0, 1, 14, 'R'), { { 1, 7, 'B' } } }), 'W') },
            { "no red piece to close a run", Scattered(3, "BBBBWWWL") },
        };
        for (const auto& board : boards) {
            scene.LayOut(board.rows);
            const CellTable red = CaptureTotals(game, Mover::Red);
            const CellTable white = CaptureTotals(game, Mover::White);
            EXPECT_EQ(red[0], 0) << board.name;
            EXPECT_EQ(white[0], 0) << board.name;
            // Gathered from the single-cell counts, so RedCanMove is checked against CaptureTotal
            // and not against the table made by CaptureTotals.
            bool redCaptures = false;
            for (int column = 1; column <= 23; ++column) {
                for (int row = 1; row <= 14; ++row) {
                    const bool blank = StateOfColour(ReadCell(game, column, row)) == CellState::Blank;
                    const int redTotal = blank ? CaptureTotal(game, column, row, Mover::Red) : 0;
                    redCaptures = redCaptures || redTotal > 0;
                    EXPECT_EQ(EntryOf(red, column, row), redTotal) << board.name << ": red at " << column << "," << row;
                    EXPECT_EQ(EntryOf(white, column, row), blank ? CaptureTotal(game, column, row, Mover::White) : 0)
                        << board.name << ": white at " << column << "," << row;
                }
            }
            // -1 is neither answer, so a call that left result alone would fail the comparison.
            int result = -1;
            RedCanMove(game, result, 0);
            EXPECT_EQ(result, redCaptures ? 1 : 0) << board.name;
        }
        // The loop ended on another board, so the position has to be laid out again before its
        // known totals are checked.
        scene.LayOut(walled);
        EXPECT_EQ(EntryOf(CaptureTotals(game, Mover::Red), 1, 7), 21);
        scene.LayOut(framed);
        // From (3, 2): left 1, down the column 11, down-left 1; to the right
        // the run ends on the other diagonal's blank cell at (20, 2), down
        // right on the blank cell next to it, up on the frame.
        EXPECT_EQ(EntryOf(CaptureTotals(game, Mover::Red), 3, 2), 13);
    }

    // A column or a row whose edge lies off the screen reads -1 at every
    // cell, as ReadPixel gives there: the totals of every blank cell still
    // agree with CaptureTotal cell by cell.
    TEST_F(CaptureRule, CaptureTotalsAgreesWithCaptureTotalWithAnEdgeOffTheScreen)
    {
        struct Case {
            const char* name;
            std::array<int, 51>* table;
            std::size_t index;
            int edge;
            // 1 if red captures something from (2, 14) and 0 if not; the size of the capture is
            // left to the comparison with CaptureTotal.
            int redAt2x14;
        };
        // ColumnX[24] and RowY[15] are the edges just outside the board, where walks to the right
        // and down end. Moving RowY[13] to 200 takes a whole row of cells off the 200-line screen,
        // and the white piece at (2, 13) with it.
        Case cases[] = {
            { "column 24 beyond the right", &game.ColumnX, 24, 700, 1 },
            { "column 1 left of the screen", &game.ColumnX, 1, -30, 1 },
            { "row 15 below the screen", &game.RowY, 15, 250, 1 },
            { "row 13 below the screen", &game.RowY, 13, 200, 0 },
        };
        // Red at (2, 12), white at (2, 13): red captures from (2, 14) only
        // while row 13 reads as the board.
        BoardLetterRows rows = Scattered(11, "BBBRRRWWWL");
        // The indexes count from 0, so rows[11][1] is column 2, row 12. The three lines overwrite
        // whatever the generator put on these cells.
        rows[11][1] = 'R';
        rows[12][1] = 'W';
        rows[13][1] = 'B';
        for (Case& c : cases) {
            // The board is laid out while the edges are true, and only then is one moved. The
            // pieces stand in their usual places, and the change affects how the cells are read.
            scene.LayOut(rows);
            // Put back at the end of the pass, since the next case lays out its board through the
            // same tables.
            const int kept = (*c.table)[c.index];
            (*c.table)[c.index] = c.edge;
            const CellTable red = CaptureTotals(game, Mover::Red);
            const CellTable white = CaptureTotals(game, Mover::White);
            // Brings the total down to yes or no, because the random letters around (2, 14) may
            // add captures of their own.
            EXPECT_EQ(EntryOf(red, 2, 14) > 0 ? 1 : 0, c.redAt2x14) << c.name;
            for (int column = 1; column <= 23; ++column) {
                for (int row = 1; row <= 14; ++row) {
                    const bool blank = StateOfColour(ReadCell(game, column, row)) == CellState::Blank;
                    EXPECT_EQ(EntryOf(red, column, row), blank ? CaptureTotal(game, column, row, Mover::Red) : 0)
                        << c.name << ": red at " << column << "," << row;
                    EXPECT_EQ(EntryOf(white, column, row), blank ? CaptureTotal(game, column, row, Mover::White) : 0)
                        << c.name << ": white at " << column << "," << row;
                }
            }
            (*c.table)[c.index] = kept;
        }
    }

    TEST_F(CaptureRule, CaptureTotalsReadsJustOffTheGridAsCaptureTotalDoes)
    {
        // Above row 1 a read lands on pixel row 1 of the screen, left of
        // column 1 on pixel column 1. A red pixel there closes a white run
        // towards it; a white one carries the walk on past the grid, where it
        // ends with nothing.
        struct Case {
            const char* name;
            std::vector<Piece> run;
            // True puts the pixel above column 5, false to the left of row 6.
            bool above;
            int colour;
            int column;
            int row;
            int total;
        };
        // In the first case the walk up from (5, 3) counts the white pieces in rows 2 and 1, then
        // meets red above the grid and gives 2. The same run gives 0 when that pixel is white or
        // has the blank-cell colour.
        const Case cases[] = {
            { "red above the grid", RunOf(5, 1, 0, 1, 2, 'W'), true, 4, 5, 3, 2 },
            { "white above the grid", RunOf(5, 1, 0, 1, 2, 'W'), true, 15, 5, 3, 0 },
            { "blank-cell colour above the grid", RunOf(5, 1, 0, 1, 2, 'W'), true, 9, 5, 3, 0 },
            { "red left of the grid", RunOf(1, 6, 1, 0, 2, 'W'), false, 4, 3, 6, 2 },
            { "white left of the grid", RunOf(1, 6, 1, 0, 2, 'W'), false, 15, 3, 6, 0 },
        };
        for (const Case& c : cases) {
            scene.LayOut(Position(c.run));
            // A sample lies one pixel inside its cell, so these are the points read for (5, 0) and
            // for (0, 6).
            const int x = c.above ? game.ColumnX[5] + 1 : 1;
            const int y = c.above ? 1 : game.RowY[6] + 1;
            game.machine.FillBox(x, y, x, y, c.colour);
            // CaptureTotal is held to the written number first, so the two methods cannot pass
            // merely by agreeing on a wrong one.
            EXPECT_EQ(CaptureTotal(game, c.column, c.row, Mover::Red), c.total) << c.name;
            EXPECT_EQ(EntryOf(CaptureTotals(game, Mover::Red), c.column, c.row), c.total) << c.name;
            // The point lies outside the cells, so it is set back to the background by hand to
            // keep one case from affecting the next.
            game.machine.FillBox(x, y, x, y, 0);
        }
    }

    TEST_F(CaptureRule, CaptureTotalsFollowsTheRingAboveTheGridAsCaptureTotalDoes)
    {
        // Pixel row 1 holds the sample points of the ring above row 1, and
        // every read further up lands on it too: a run can go on along it.
        struct Pixel {
            // The column above which the pixel is set; the pixel row is 1 for all of them.
            int column;
            int colour;
        };
        struct Case {
            const char* name;
            std::vector<Piece> pieces;
            std::vector<Pixel> above;
            int column;
            int row;
            int total;
        };
        // In the first case the step after (6, 0) is (7, -1), which is read from pixel row 1 as
        // well. In the second, the place (5, 0) would work out to entry 4 * 14 + 0 = 56, and (4,
        // 14) is 3 * 14 + 14 = 56 too, so a total stored for the ring would appear on a real cell.
        const Case cases[] = {
            // Up-right from (3, 3): two white pieces, a white pixel above
            // column 6, and the red one above column 7 closes the run.
            { "a run along the ring", { { 4, 2, 'W' }, { 5, 1, 'W' } }, { { 6, 15 }, { 7, 4 } }, 3, 3, 3 },
            // The ring's blank-cell colour starts no run of its own, which
            // would land on the entry of (4, 14).
            { "the blank-cell colour on the ring", { { 5, 1, 'W' }, { 5, 2, 'R' } }, { { 5, 9 } }, 4, 14, 0 },
        };
        for (const Case& c : cases) {
            scene.LayOut(Position(c.pieces));
            for (const Pixel& pixel : c.above)
                game.machine.FillBox(
                    game.ColumnX[pixel.column] + 1, 1, game.ColumnX[pixel.column] + 1, 1, pixel.colour);
            // The pixels must be in place before this call, because the table is worked out from
            // what the screen shows at that moment.
            const CellTable red = CaptureTotals(game, Mover::Red);
            EXPECT_EQ(EntryOf(red, c.column, c.row), c.total) << c.name;
            for (int column = 1; column <= 23; ++column) {
                for (int row = 1; row <= 14; ++row) {
                    // The whole board is compared, since a total written to the wrong entry could
                    // land far from the cell named in the case.
                    const bool blank = StateOfColour(ReadCell(game, column, row)) == CellState::Blank;
                    EXPECT_EQ(EntryOf(red, column, row), blank ? CaptureTotal(game, column, row, Mover::Red) : 0)
                        << c.name << ": at " << column << "," << row;
                }
            }
            // The run along the ring is red's only capture.
            int result = -1;
            // RedCanMove has to follow the ring as well, or it would miss the only move of the
            // first case.
            RedCanMove(game, result, 0);
            EXPECT_EQ(result, c.total > 0 ? 1 : 0) << c.name;
            for (const Pixel& pixel : c.above)
                game.machine.FillBox(game.ColumnX[pixel.column] + 1, 1, game.ColumnX[pixel.column] + 1, 1, 0);
        }
    }

    TEST_F(CaptureRule, PlacementTurnsTheTrappedPiecesAndLeavesPlainPieces)
    {
        // The white piece at (10, 6) has nothing red below it and must stay white, and the red one
        // at (9, 5) starts no run to the left.
        scene.LayOut(Position({ { 11, 5, 'W' }, { 12, 5, 'W' }, { 13, 5, 'R' }, { 10, 6, 'W' }, { 9, 5, 'R' } }));
        // The result is the number of pieces turned, without the placed one.
        EXPECT_EQ(PlayMove(game, 10, 5, Mover::Red), 2);
        const auto expected = Position(
            { { 10, 5, 'R' }, { 11, 5, 'R' }, { 12, 5, 'R' }, { 13, 5, 'R' }, { 10, 6, 'W' }, { 9, 5, 'R' } });
        EXPECT_EQ(scene.Letters(), expected);
        // (13, 5) was red before the move and was not touched by it, so it serves as the pattern
        // of a plain piece.
        for (const int column : { 10, 11, 12 })
            EXPECT_EQ(CellPixels(game, column, 5).pixels, CellPixels(game, 13, 5).pixels)
                << "cell " << column << ", 5 shows the plain red piece";
        const Image plain = game.RedPieceImage;
        // This covers 11 pixel rows, one fewer than CellPixels, to match the size of the piece
        // image it is compared with.
        const Image shown
            = game.machine.CaptureImage(game.ColumnX[10], game.RowY[5], game.ColumnX[10] + 24, game.RowY[5] + 10);
        EXPECT_EQ(shown.pixels, plain.pixels) << "the new-piece panel is gone";
    }

    TEST_F(CaptureRule, PlacementSoundsAndPausesForEachSide)
    {
        const Tone high { 300, 0.3 };
        const Tone low { 200, 0.2 };
        const Tone end { 400, 0.5 };
        std::vector<Tone> twentyOne;
        // Each turned piece sounds the high tone and then the low one, while the closing tone
        // comes once after the last piece.
        for (int k = 0; k < 21; ++k) {
            twentyOne.push_back(high);
            twentyOne.push_back(low);
        }
        twentyOne.push_back(end);
        struct Case {
            const char* name;
            std::vector<Piece> pieces;
            int column;
            int row;
            Mover mover;
            std::vector<Tone> tones;
            std::uint64_t ticks;
        };
        // Red takes 18 ticks plus 7 for each piece turned, so two pieces take 32 and 21 take 165.
        // White takes 13 more, as it has a longer pause before the first turn, and opens with a
        // tone of its own.
        const Case cases[] = {
            { "red turning two", { { 11, 5, 'W' }, { 12, 5, 'W' }, { 13, 5, 'R' } }, 10, 5, Mover::Red,
                { high, low, high, low, end }, 18 + 7 * 2 },
            { "white turning two", { { 11, 5, 'R' }, { 12, 5, 'R' }, { 13, 5, 'W' } }, 10, 5, Mover::White,
                { { 400, 0.3 }, high, low, high, low, end }, 18 + 13 + 7 * 2 },
            { "red turning the 21 of a row", Join({ RunOf(2, 4, 1, 0, 21, 'W'), { { 23, 4, 'R' } } }), 1, 4, Mover::Red,
                twentyOne, 18 + 7 * 21 },
        };
        for (const Case& c : cases) {
            // A scene for each case keeps the sounds and pixels of one placement out of the next.
            Scene local;
            local.BuildBoard();
            local.LayOut(Position(c.pieces));
            // Sounds from setting up the board are dropped, and the clock is read afterwards, so
            // both measure the placement alone.
            local.host.ClearSounds();
            const std::uint64_t start = local.host.Ticks();
            PlayMove(local.game, c.column, c.row, c.mover);
            EXPECT_EQ(local.host.Ticks() - start, c.ticks) << c.name;
            EXPECT_EQ(local.Tones(), c.tones) << c.name;
            EXPECT_EQ(local.Bells(), 0) << c.name;
        }
    }

    // When each sound starts, in ticks from the start of the placement.
    std::vector<std::pair<std::string, std::uint64_t>> Heard(const Scene& scene, std::uint64_t startTick)
    {
        std::vector<std::pair<std::string, std::uint64_t>> heard;
        for (const SoundEvent& sound : scene.host.Sounds()) {
            // A bell is named by its kind, since its frequency says nothing to the test; a tone is
            // named by its pitch, as in "300 Hz".
            const std::string name
                = sound.kind == SoundEvent::Kind::Bell ? "bell" : std::to_string(sound.frequencyHz) + " Hz";
            // Start times are kept in PIT counts, and the division leaves whole ticks, so two
            // sounds within one tick get the same number.
            heard.emplace_back(name, sound.startPit / PitCountsPerTick - startTick);
        }
        return heard;
    }

    TEST_F(CaptureRule, EachSoundComesAtItsPlaceInThePauses)
    {
        struct Case {
            const char* name;
            std::vector<Piece> pieces;
            Mover mover;
            std::vector<std::pair<std::string, std::uint64_t>> heard;
        };
        // Red waits 5 ticks, then a piece sounds at 5 and 10 and is done at 12, where the closing
        // tone starts. White sounds on placing and waits 18 ticks, so its turn runs from 18 to 25.
        // The refused red piece gets the closing tone at 5, and both bells follow 13 ticks later.
        const Case cases[] = {
            { "red turning one", { { 11, 5, 'W' }, { 12, 5, 'R' } }, Mover::Red,
                { { "300 Hz", 5 }, { "200 Hz", 10 }, { "400 Hz", 12 } } },
            { "white turning one", { { 11, 5, 'R' }, { 12, 5, 'W' } }, Mover::White,
                { { "400 Hz", 0 }, { "300 Hz", 18 }, { "200 Hz", 23 }, { "400 Hz", 25 } } },
            { "red refused", { { 11, 5, 'W' } }, Mover::Red, { { "400 Hz", 5 }, { "bell", 18 }, { "bell", 18 } } },
        };
        for (const Case& c : cases) {
            Scene local;
            local.BuildBoard();
            local.LayOut(Position(c.pieces));
            local.host.ClearSounds();
            const std::uint64_t start = local.host.Ticks();
            PlayMove(local.game, 10, 5, c.mover);
            // Comparing the whole list also fixes the number of sounds and their order.
            EXPECT_EQ(Heard(local, start), c.heard) << c.name;
        }
    }

    TEST_F(CaptureRule, WithSoundOffAPlacementIsSilentAndKeepsItsPauses)
    {
        // White turns the single red piece at (11, 5), closed by its own at (12, 5).
        scene.LayOut(Position({ { 11, 5, 'R' }, { 12, 5, 'W' } }));
        scene.machine.soundOff = 1;
        scene.host.ClearSounds();
        const std::uint64_t start = scene.host.Ticks();
        PlayMove(game, 10, 5, Mover::White);
        EXPECT_TRUE(scene.host.Sounds().empty());
        // The same 38 ticks as with sound, so the speed of play does not depend on the setting.
        EXPECT_EQ(scene.host.Ticks() - start, 18u + 13 + 7);
    }

    TEST(CaptureRuleOrder, RunsTurnDirectionByDirectionNearestFirst)
    {
        test::Watch watch;
        Game& game = watch.game;
        // The star gives all eight directions a run, and the length differs along each of the four
        // straight lines.
        DrawBoardLetters(game, Position(Star()));

        // Every change of a cell's letter from one pause to the next.
        std::vector<std::string> changes;
        // Read before the move, so the placed piece itself is the first change noted.
        auto last = BoardLetters(game);
        // The board is compared at every pause, so a change counts once it has been on show. If
        // several cells changed between two pauses, they would be noted row by row.
        watch.host.onWait = [&] {
            const auto now = BoardLetters(game);
            for (int row = 1; row <= 14; ++row) {
                for (int column = 1; column <= 23; ++column) {
                    const char letter = now[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
                    if (letter != last[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)])
                        changes.push_back(std::to_string(column) + "," + std::to_string(row) + ":" + letter);
                }
            }
            // Without this step a changed cell would be noted again at every later pause.
            last = now;
        };
        EXPECT_EQ(PlayMove(game, 12, 7, Mover::Red), 20);

        // Right, left, up, down, down-right, up-right, down-left, up-left,
        // nearest first; a turning piece shows FlipImage, which reads Blank.
        std::vector<std::string> expected { "12,7:R" };
        for (const char* cell : { "13,7", "11,7", "10,7", "12,6", "12,5", "12,4", "12,8", "12,9", "12,10", "12,11",
                 "13,8", "13,6", "14,5", "11,8", "10,9", "9,10", "11,6", "10,5", "9,4", "8,3" }) {
            // Each piece must go blank and then red before the next one starts, which makes 1 + 2
            // * 20 = 41 changes in all.
            expected.push_back(std::string(cell) + ":B");
            expected.push_back(std::string(cell) + ":R");
        }
        EXPECT_EQ(changes, expected);
    }

    TEST_F(CaptureRule, RedPlacementThatCapturesNothingIsUndoneWithTwoBeeps)
    {
        for (const int soundOff : { 0, 1 }) {
            Scene local;
            local.BuildBoard();
            // The white run to the right ends at the blank cell (13, 5), and the red piece on the
            // left encloses nothing, so the placement has to be refused.
            local.LayOut(Position({ { 11, 5, 'W' }, { 12, 5, 'W' }, { 9, 5, 'R' } }));
            local.machine.soundOff = soundOff;
            local.host.ClearSounds();
            const auto letters = local.Letters();
            // Kept as pixels because the letters come from one sample point for each cell and
            // would miss traces of the removed piece elsewhere.
            const Image before = CellPixels(local.game, 10, 5);
            const std::uint64_t start = local.host.Ticks();

            // A result of 0 is how the caller learns that the red piece was not accepted.
            EXPECT_EQ(PlayMove(local.game, 10, 5, Mover::Red), 0) << "soundOff " << soundOff;

            EXPECT_EQ(local.Letters(), letters) << "soundOff " << soundOff;
            EXPECT_EQ(CellPixels(local.game, 10, 5).pixels, before.pixels) << "soundOff " << soundOff;
            EXPECT_EQ(local.Bells(), soundOff == 0 ? 2 : 0) << "soundOff " << soundOff;
            // The closing tone is heard even though nothing turned; the two bells are what marks
            // the refusal.
            EXPECT_EQ(local.Tones(), (soundOff == 0 ? std::vector<Tone> { { 400, 0.5 } } : std::vector<Tone> {}))
                << "soundOff " << soundOff;
            // The pauses are the same as for a placement without the time for turning: 5 ticks
            // before the closing tone and 13 after it.
            EXPECT_EQ(local.host.Ticks() - start, 18u) << "soundOff " << soundOff;
        }
    }

    TEST_F(CaptureRule, ComputerSetsItsCursorBetweenThePauseAndTheFirstTurn)
    {
        scene.LayOut(Position({ { 11, 5, 'R' }, { 12, 5, 'W' } }));
        scene.host.ClearSounds();
        const std::uint64_t start = scene.host.Ticks();
        int calls = 0;
        // The function passed in runs inside PlayMove, so the checks in it see the board halfway
        // through the move: the white piece is down and the red one has not turned.
        PlayMove(game, 10, 5, Mover::White, [&] {
            ++calls;
            EXPECT_EQ(scene.host.Ticks() - start, 18u) << "after the 1-second pause";
            EXPECT_EQ(scene.Tones(), (std::vector<Tone> { { 400, 0.3 } })) << "before the first flip cue";
            // Colour 15 is white, so the new piece already reads as white while its panel is
            // showing.
            EXPECT_EQ(ReadCell(game, 10, 5), 15);
            EXPECT_EQ(game.machine.ReadPixel(game.ColumnX[10] + 10, game.RowY[5] + 5), 14) << "new-piece panel";
            EXPECT_EQ(ReadCell(game, 11, 5), 4) << "not turned yet";
        });
        // The checks above run only if the function is called, so without this count a move that
        // skipped it would pass.
        EXPECT_EQ(calls, 1);
        // By the time PlayMove returns, the trapped piece has turned white.
        EXPECT_EQ(ReadCell(game, 11, 5), 15);
    }

    TEST_F(CaptureRule, RedCanMoveFindsAnyCapturingPlacement)
    {
        BoardLetterRows full;
        // The white pieces stand between red ones, but with no blank cell there is nowhere to
        // place.
        full.fill("RW" + std::string(21, 'R'));
        struct Case {
            const char* name;
            BoardLetterRows rows;
            int result;
        };
        // (23, 14) is the last cell of the board, so a search that stopped early would miss the
        // move there. The same move is tried among blocked cells, where it is also the only blank
        // cell.
        const Case cases[] = {
            { "full board", full, 0 },
            { "only move at (23, 14)", Position({ { 21, 14, 'R' }, { 22, 14, 'W' } }), 1 },
            { "only move at (23, 14) among blocked cells",
                Position({ { 21, 14, 'R' }, { 22, 14, 'W' }, { 23, 14, 'B' } }, 'L'), 1 },
            { "blank cells but nothing to close a run", Position({ { 5, 5, 'W' }, { 6, 6, 'W' } }), 0 },
            { "white only beyond blocked cells", Position({ { 5, 5, 'W' }, { 6, 5, 'L' }, { 7, 5, 'R' } }), 0 },
            { "opening position", Position({ { 4, 4, 'W' }, { 5, 4, 'R' } }), 1 },
            // A white piece at (12, 7) and a red one beside it: the only
            // capture is from the cell across, in the direction of the red.
            { "only a capture to the right", Position({ { 12, 7, 'W' }, { 13, 7, 'R' } }), 1 },
            { "only a capture to the left", Position({ { 12, 7, 'W' }, { 11, 7, 'R' } }), 1 },
            { "only a capture up", Position({ { 12, 7, 'W' }, { 12, 6, 'R' } }), 1 },
            { "only a capture down", Position({ { 12, 7, 'W' }, { 12, 8, 'R' } }), 1 },
            { "only a capture down-right", Position({ { 12, 7, 'W' }, { 13, 8, 'R' } }), 1 },
            { "only a capture up-right", Position({ { 12, 7, 'W' }, { 13, 6, 'R' } }), 1 },
            { "only a capture down-left", Position({ { 12, 7, 'W' }, { 11, 8, 'R' } }), 1 },
            { "only a capture up-left", Position({ { 12, 7, 'W' }, { 11, 6, 'R' } }), 1 },
        };
        for (const Case& c : cases) {
            scene.LayOut(c.rows);
            const auto before = scene.Letters();
            // Starts as the opposite of the expected answer, so a call that left result alone
            // would fail for both 0 and 1.
            int result = 1 - c.result;
            RedCanMove(game, result, 0);
            EXPECT_EQ(result, c.result) << c.name;
            // The search must leave no trial piece behind on the cells it looked at.
            EXPECT_EQ(scene.Letters(), before) << c.name << ": the test changed the board";
        }
    }

    TEST(CaptureRuleMouse, RedCanMoveShowsThePointerAsOftenAsItHidesIt)
    {
        HeadlessHost::Options options;
        // The host is given a mouse, because without one the pointer would have nothing to show.
        options.mouseButtons = 2;
        Scene scene(options);
        scene.BuildBoard();
        ASSERT_NE(scene.machine.MouseButtons(), 0);
        // The pointer is shown before the call, so one hide more than shows inside RedCanMove
        // would leave it invisible at the end.
        scene.machine.ShowMousePointer();
        int result = 0;
        RedCanMove(scene.game, result, 1);
        EXPECT_TRUE(scene.machine.CurrentFrame().pointerVisible);
    }

} // namespace
} // namespace zorvano
