// Random picks: their range, and the reseed from the clock's seconds before
// every draw, which must not make the draws of one second repeat.
#include "support/scene.hpp"

#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace zorvano {
namespace {

    // A count this large returns the whole 24-bit draw, so two draws compare
    // equal only when the generator's states do.
    constexpr int WholeDraw = 1 << 24;

    HeadlessHost::Options StartingAtSecond(int second)
    {
        return { .start = { 1990, 3, 15, 12, 0, second } };
    }

    TEST(RandomPick, StaysWithinItsRangeAndReachesEveryValue)
    {
        struct Case {
            int count;
            int first;
        };
        for (const Case c :
            { Case { 24, 1 }, Case { 23, 1 }, Case { 14, 1 }, Case { 2, 0 }, Case { 1, 7 }, Case { 6, -3 } }) {
            test::Scene scene;
            std::set<int> seen;
            for (int draw = 0; draw < 600; ++draw) {
                const int value = scene.machine.RandomPick(c.count, c.first);
                ASSERT_GE(value, c.first) << "RandomPick(" << c.count << ", " << c.first << ")";
                ASSERT_LT(value, c.first + c.count) << "RandomPick(" << c.count << ", " << c.first << ")";
                seen.insert(value);
                // Across many seconds, so that reseeding is part of it.
                scene.machine.DelayTicks(draw % 7);
            }
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.count))
                << "RandomPick(" << c.count << ", " << c.first << ") missed values";
        }
    }

    TEST(RandomPick, FortyBlockedCellsOfOneSecondSpreadOverTheBoard)
    {
        for (int second = 0; second < 60; second += 7) {
            test::Scene scene(StartingAtSecond(second));
            const std::string time = scene.machine.TimeText();
            std::set<std::pair<int, int>> cells;
            for (int cell = 0; cell < 40; ++cell) {
                const int column = scene.machine.RandomPick(23, 1);
                const int row = scene.machine.RandomPick(14, 1);
                cells.insert({ column, row });
            }
            ASSERT_EQ(scene.machine.TimeText(), time) << "the draws left the second";
            EXPECT_GE(cells.size(), 30u) << "at " << time;
        }
    }

    TEST(RandomPick, ReseedingAgainWithoutADrawChangesNothing)
    {
        test::Scene once;
        test::Scene reseeded;
        std::set<int> values;
        for (int draw = 0; draw < 20; ++draw) {
            reseeded.machine.ReseedFromClock();
            reseeded.machine.ReseedFromClock();
            const int value = once.machine.RandomPick(WholeDraw, 0);
            EXPECT_EQ(reseeded.machine.RandomPick(WholeDraw, 0), value) << "draw " << draw;
            values.insert(value);
        }
        EXPECT_EQ(values.size(), 20u);
    }

    TEST(RandomPick, EverySecondGivesItsOwnDraw)
    {
        std::set<int> firstDraws;
        for (int second = 0; second < 60; ++second) {
            test::Scene scene(StartingAtSecond(second));
            firstDraws.insert(scene.machine.RandomPick(WholeDraw, 0));
        }
        EXPECT_EQ(firstDraws.size(), 60u);
    }

    TEST(RandomPick, ADrawCarriesOverIntoTheNextSecond)
    {
        // One machine draws at 12:00:00 and again at 12:00:01; another makes
        // its first draw at 12:00:01. Only the lower bits kept from the first
        // draw can tell the two apart.
        test::Scene drewBefore(StartingAtSecond(0));
        (void)drewBefore.machine.RandomPick(WholeDraw, 0);
        drewBefore.machine.DelayTicks(20);
        test::Scene fresh(StartingAtSecond(1));
        ASSERT_EQ(drewBefore.machine.TimeText(), fresh.machine.TimeText());
        EXPECT_NE(drewBefore.machine.RandomPick(WholeDraw, 0), fresh.machine.RandomPick(WholeDraw, 0));
    }

} // namespace
} // namespace zorvano
