// The layout of a new game. The clock decides every draw, so each test lays
// out boards from many start times and checks each against the layout that
// the same draws, replayed on a second machine with the same clock, describe:
// the scattered cells, the pattern, the groups' rows and the centre colour.
#include "board/cells.hpp"
#include "board/layouts.hpp"
#include "support/scene.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorvano {
namespace {

    using test::Scene;
    using Cell = std::pair<int, int>;

    // A group is a 3 by 3 checkerboard named by its top left cell. The main colour takes the
    // corners and the middle, five cells, and the other colour takes four.
    struct Group {
        int column = 0;
        int row = 0;
        char main = 'W';
    };

    // Both ends are included, and columns and rows count from 1.
    struct Area {
        int firstColumn, lastColumn, firstRow, lastRow;
    };

    // The scattered cells are a set, so a cell drawn twice counts once and the size tells how many
    // different cells came up.
    struct Replayed {
        std::set<Cell> scattered;
        int pattern = 0;
        std::vector<Group> groups;
    };

    // Only the minute and second vary, so a test reaches different draws by the start time alone,
    // and two machines given equal options draw alike.
    HeadlessHost::Options StartingAt(int minute, int second)
    {
        HeadlessHost::Options options;
        options.start = { 1990, 3, 15, 12, minute, second };
        return options;
    }

    // The picks are thrown away; they only move the machine further along its sequence. The tested
    // machine and its replay must both skip the same number, or all later draws disagree.
    void DrawAhead(Machine& machine, int draws)
    {
        for (int i = 0; i < draws; ++i)
            (void)machine.RandomPick(2, 1);
    }

    // The draws of a scatter and a layout as the game's rules make them.
    Replayed Replay(const HeadlessHost::Options& options, int drawsAhead)
    {
        Scene replay(options);
        Machine& m = replay.machine;
        DrawAhead(m, drawsAhead);
        Replayed out;
        // The order of the draws is what counts here: column before row, forty times. The row is
        // drawn even when column 24 falls outside the 23 columns and the cell is dropped, since
        // skipping it would shift every later draw.
        for (int i = 0; i < 40; ++i) {
            const int column = m.RandomPick(24, 1);
            const int row = m.RandomPick(14, 1);
            if (column <= 23)
                out.scattered.insert({ column, row });
        }
        out.pattern = m.RandomPick(5, 1);
        // These draw only when called, so the order of the calls below is the order of the draws.
        // Pattern 4 draws its centre group first, pattern 5 draws it last, and pattern 3 has fixed
        // groups and draws nothing.
        const auto left = [&] { return Group { 4, m.RandomPick(8, 3), 'W' }; };
        const auto right = [&] { return Group { 18, m.RandomPick(8, 3), 'R' }; };
        const auto centre = [&] { return Group { 11, 7, m.RandomPick(2, 1) == 1 ? 'W' : 'R' }; };
        switch (out.pattern) {
        case 3:
            out.groups = { { 4, 9, 'W' }, { 17, 3, 'R' } };
            break;
        case 4:
            out.groups.push_back(centre());
            out.groups.push_back(left());
            out.groups.push_back(right());
            break;
        default:
            out.groups.push_back(left());
            out.groups.push_back(right());
            if (out.pattern == 5)
                out.groups.push_back(centre());
            break;
        }
        return out;
    }

    // The blocked blocks each pattern draws, as cells.
    std::vector<Area> AreasOf(int pattern)
    {
        switch (pattern) {
        case 1:
            return { { 11, 13, 1, 5 }, { 11, 13, 10, 14 } };
        case 2:
            return { { 11, 13, 1, 14 } };
        case 3:
            return { { 1, 10, 1, 5 }, { 14, 23, 10, 14 } };
        case 4:
            return { { 8, 8, 1, 14 }, { 16, 16, 1, 14 } };
        default:
            return {};
        }
    }

    // The steps run in the order of the layout, and later ones overwrite earlier ones: scattered
    // cells, blocks, reopened cells, then groups. A group therefore replaces any blocked cell it
    // lands on.
    std::array<std::string, 14> ExpectedLetters(const Replayed& layout)
    {
        std::array<std::string, 14> rows;
        rows.fill(std::string(23, 'B'));
        const auto at = [&](int column, int row) -> char& {
            return rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
        };
        for (const Cell& cell : layout.scattered)
            at(cell.first, cell.second) = 'L';
        for (const Area& area : AreasOf(layout.pattern)) {
            for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
                for (int row = area.firstRow; row <= area.lastRow; ++row)
                    at(column, row) = 'L';
            }
        }
        // Column 14 lies outside pattern 2's block of columns 11 to 13, so there, and everywhere
        // in pattern 5, which has no blocks, reopening shows only where a scattered cell was.
        if (layout.pattern == 2 || layout.pattern == 5) {
            for (int column = 11; column <= 14; ++column) {
                for (const int row : { 1, 7, 14 })
                    at(column, row) = 'B';
            }
        }
        for (const Group& group : layout.groups) {
            const char other = group.main == 'W' ? 'R' : 'W';
            for (int dc = 0; dc < 3; ++dc) {
                // An even sum of the offsets gives the main colour: (0, 0), (1, 1) and (2, 2) are
                // main, (0, 1) is the other.
                for (int dr = 0; dr < 3; ++dr)
                    at(group.column + dc, group.row + dr) = (dc + dr) % 2 == 0 ? group.main : other;
            }
        }
        return rows;
    }

    // The first pixel of the rectangle not in colour, as text, or nothing.
    std::string NotAll(const Machine& machine, int x1, int y1, int x2, int y2, int colour)
    {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (machine.ReadPixel(x, y) != colour)
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is "
                        + std::to_string(machine.ReadPixel(x, y));
            }
        }
        return "";
    }

    // The lines just above and below the board, painted before a layout to
    // show which of them a box covers.
    constexpr int Painted = 2;
    void PaintAroundTheBoard(Machine& machine)
    {
        machine.FillBox(0, 22, 639, 24, Painted);
        machine.FillBox(0, 180, 639, 183, Painted);
    }

    // Each pattern's boxes of colour 0 in their exact rectangles, and the
    // cyan outline left round them.
    void ExpectBoxes(const Machine& machine, int pattern, const std::string& label)
    {
        struct Box {
            int x1, y1, x2, y2;
        };
        // Inside its frame, column c spans x 25c + 6 to 25c + 28 and row r spans y 11r + 15 to 11r
        // + 24. Columns 11 to 13 and rows 1 to 5 thus give 281 to 353 and 26 to 79. Pattern 2 has
        // its own checks below, as its box runs past the board.
        std::vector<Box> boxes;
        switch (pattern) {
        case 1:
            boxes = { { 281, 26, 353, 79 }, { 281, 125, 353, 178 } };
            break;
        case 3:
            boxes = { { 31, 26, 278, 79 }, { 356, 125, 603, 178 } };
            break;
        case 4:
            boxes = { { 206, 26, 228, 178 }, { 406, 26, 428, 178 } };
            break;
        default:
            break;
        }
        // The outline is the ring of pixels one step outside the box. The top and bottom checks
        // include the corners, so the side checks leave them out.
        for (const Box& b : boxes) {
            EXPECT_EQ(NotAll(machine, b.x1, b.y1, b.x2, b.y2, 0), "") << label << ": box";
            EXPECT_EQ(NotAll(machine, b.x1 - 1, b.y1 - 1, b.x2 + 1, b.y1 - 1, 3), "") << label << ": top outline";
            EXPECT_EQ(NotAll(machine, b.x1 - 1, b.y2 + 1, b.x2 + 1, b.y2 + 1, 3), "") << label << ": bottom outline";
            EXPECT_EQ(NotAll(machine, b.x1 - 1, b.y1, b.x1 - 1, b.y2, 3), "") << label << ": left outline";
            EXPECT_EQ(NotAll(machine, b.x2 + 1, b.y1, b.x2 + 1, b.y2, 3), "") << label << ": right outline";
        }
        if (pattern == 2) {
            // One box from two lines above the board to three below it,
            // frames put back by the reopened cells of rows 1, 7 and 14.
            EXPECT_EQ(NotAll(machine, 281, 23, 353, 24, 0), "") << label << ": above the board";
            EXPECT_EQ(NotAll(machine, 281, 180, 353, 182, 0), "") << label << ": below the board";
            EXPECT_EQ(NotAll(machine, 0, 22, 639, 22, Painted), "") << label << ": three lines above";
            EXPECT_EQ(NotAll(machine, 0, 183, 639, 183, Painted), "") << label << ": four lines below";
            EXPECT_EQ(NotAll(machine, 0, 23, 280, 24, Painted), "") << label << ": left of the box";
            EXPECT_EQ(NotAll(machine, 354, 180, 639, 182, Painted), "") << label << ": right of the box";
            EXPECT_EQ(NotAll(machine, 281, 37, 353, 90, 0), "") << label << ": rows 2 to 6";
            EXPECT_EQ(NotAll(machine, 281, 103, 353, 167, 0), "") << label << ": rows 8 to 13";
            EXPECT_EQ(NotAll(machine, 280, 25, 354, 25, 3), "") << label << ": top frame of row 1";
            EXPECT_EQ(NotAll(machine, 280, 179, 354, 179, 3), "") << label << ": bottom frame of row 14";
        }
        if (pattern != 2) {
            EXPECT_EQ(NotAll(machine, 0, 22, 639, 24, Painted), "") << label << ": above the board";
            EXPECT_EQ(NotAll(machine, 0, 180, 639, 183, Painted), "") << label << ": below the board";
        }
        if (pattern == 5) {
            // No blocks: every frame line inside the board is still cyan.
            for (int x = 54; x < 604; x += 25)
                EXPECT_EQ(NotAll(machine, x, 25, x + 1, 179, 3), "") << label << ": separator at x " << x;
            for (int y = 36; y < 179; y += 11)
                EXPECT_EQ(NotAll(machine, 30, y, 604, y, 3), "") << label << ": frame line at y " << y;
        }
    }

    TEST(Layout, ScatterBlocksTheCellsItDraws)
    {
        for (int second = 0; second < 60; second += 7) {
            const auto options = StartingAt(0, second);
            Scene scene(options);
            scene.BuildBoard();
            ScatterBlockedCells(scene.game);
            const std::string label = "second " + std::to_string(second);

            // Replay always goes on to draw a pattern and groups. They are cleared here because
            // only the scatter has run on the tested board, and pattern 0 adds no areas or
            // reopened cells.
            Replayed replayed = Replay(options, 0);
            replayed.groups.clear();
            replayed.pattern = 0;
            EXPECT_EQ(scene.Letters(), ExpectedLetters(replayed)) << label;
            // Draws within one second still differ from one another.
            EXPECT_GT(replayed.scattered.size(), 20u) << label;
            // Blocked cells keep their frames, and a draw of column 24 lands
            // beside the right edge line.
            for (int x = 54; x < 604; x += 25)
                EXPECT_EQ(NotAll(scene.machine, x, 25, x + 1, 179, 3), "") << label << ": separator at x " << x;
            // By the same spacing a column 24 would start at x 606, just right of this line.
            EXPECT_EQ(NotAll(scene.machine, 605, 25, 605, 179, 3), "") << label << ": right edge line";
        }
    }

    TEST(Layout, EveryPatternDrawsItsAreasReopenedCellsAndGroups)
    {
        std::set<int> seen;
        // The number of draws ahead also serves as the start minute. Another round of sixty start
        // times is run only while some pattern has not come up, up to six rounds.
        for (int drawsAhead = 0; drawsAhead < 6 && seen.size() < 5; ++drawsAhead) {
            for (int second = 0; second < 60; ++second) {
                const auto options = StartingAt(drawsAhead, second);
                Scene scene(options);
                scene.BuildBoard();
                PaintAroundTheBoard(scene.machine);
                DrawAhead(scene.machine, drawsAhead);
                ScatterBlockedCells(scene.game);
                LayOutGridPattern(scene.game);

                const Replayed replayed = Replay(options, drawsAhead);
                const std::string label = "second " + std::to_string(second) + ", " + std::to_string(drawsAhead)
                    + " draws ahead, pattern " + std::to_string(replayed.pattern);
                // This stops the test at the first difference, since the letters and boxes checked
                // next depend on the pattern.
                ASSERT_EQ(scene.game.GridPattern, replayed.pattern) << label;
                // The counter ends at 2 for all patterns, also for 4 and 5 with their three
                // groups.
                EXPECT_EQ(scene.game.openingGroupCounter, 2) << label;
                EXPECT_EQ(scene.Letters(), ExpectedLetters(replayed)) << label;
                ExpectBoxes(scene.machine, replayed.pattern, label);
                seen.insert(replayed.pattern);
            }
        }
        // Without this, a pattern that no start time produced would go unchecked unnoticed.
        EXPECT_EQ(seen, (std::set<int> { 1, 2, 3, 4, 5 }));
    }

    TEST(Layout, OpeningGroupsGiveEachSideItsPieces)
    {
        // Per pattern: red and white pieces, the centre group's five going
        // to its main colour.
        for (int second = 0; second < 60; ++second) {
            const auto options = StartingAt(0, second);
            Scene scene(options);
            scene.BuildBoard();
            ScatterBlockedCells(scene.game);
            LayOutGridPattern(scene.game);
            const CellCount count = CountCells(scene.game);
            const int pattern = scene.game.GridPattern;
            const std::string label = "second " + std::to_string(second) + ", pattern " + std::to_string(pattern);
            // The left group gives white five and red four, the right group the reverse, so the
            // sides are level at nine. The centre group adds five to its main colour and four to
            // the other, making 14 to 13.
            if (pattern == 4 || pattern == 5) {
                EXPECT_EQ(count.humanScore + count.computerScore, 27) << label;
                EXPECT_EQ(std::abs(count.humanScore - count.computerScore), 1) << label;
                // Indexes 7 and 11 are row 8 and column 12, the middle of the group whose top left
                // cell is column 11, row 7. The middle has the main colour, and white is the
                // computer's.
                const char centre = scene.Letters()[7][11];
                EXPECT_EQ(count.computerScore, centre == 'W' ? 14 : 13) << label;
            } else {
                EXPECT_EQ(count.humanScore, 9) << label;
                EXPECT_EQ(count.computerScore, 9) << label;
            }
        }
    }

} // namespace
} // namespace zorvano
