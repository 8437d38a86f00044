// Random picks: their range, and the reseed from the clock's seconds before
// every draw, which must not make the draws of one second repeat, nor the
// runs of two start seconds; and the spread of the draws the game makes.
#include "support/scene.hpp"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace zorvano {
namespace {

    // A count this large gives 24 bits of the draw, so two draws that
    // compare equal came, all but certainly, from the same state.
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

    TEST(RandomPick, EachStartSecondGivesARunOfItsOwn)
    {
        // The first blocked cells of a new game's layout, for each second
        // the run may start at.
        std::set<std::vector<int>> runs;
        for (int second = 0; second < 60; ++second) {
            test::Scene scene(StartingAtSecond(second));
            std::vector<int> run;
            for (int draw = 0; draw < 6; ++draw)
                run.push_back(scene.machine.RandomPick(draw % 2 == 0 ? 24 : 14, 1));
            runs.insert(run);
        }
        EXPECT_EQ(runs.size(), 60u);
    }

    TEST(RandomPick, TheGamesDrawsAreEvenlySpread)
    {
        // Chi-square at the 1 % level over 10,000 draws of each range, made
        // as the game makes them: one after another, the clock mostly on
        // the same second (a layout's 80 draws come within a tick). The
        // layout alternates columns and rows; the computer picks among its
        // final list, here of 3 or of 7 cells.
        struct Range {
            int count;
            int first;
        };
        struct Case {
            std::vector<Range> cycle;
            // Draws between two ticks of the clock; 0 for none at all.
            int drawsPerTick;
        };
        constexpr int Draws = 10000;
        const auto critical = [](int degrees) {
            // The upper 1 % points of the chi-square distribution.
            switch (degrees) {
            case 1:
                return 6.635;
            case 2:
                return 9.210;
            case 4:
                return 13.277;
            case 6:
                return 16.812;
            case 7:
                return 18.475;
            case 13:
                return 27.688;
            case 23:
                return 41.638;
            default:
                return 0.0;
            }
        };
        for (const int drawsPerTick : { 0, 80 }) {
            for (const Case& c : { Case { { { 24, 1 }, { 14, 1 } }, drawsPerTick }, Case { { { 5, 1 } }, drawsPerTick },
                     Case { { { 8, 3 } }, drawsPerTick }, Case { { { 2, 1 } }, drawsPerTick },
                     Case { { { 3, 1 } }, drawsPerTick }, Case { { { 7, 1 } }, drawsPerTick } }) {
                test::Scene scene;
                std::vector<std::vector<int>> counts;
                for (const Range range : c.cycle)
                    counts.emplace_back(static_cast<std::size_t>(range.count), 0);
                for (int draw = 0; draw < Draws; ++draw) {
                    for (std::size_t which = 0; which < c.cycle.size(); ++which) {
                        const Range range = c.cycle[which];
                        const int value = scene.machine.RandomPick(range.count, range.first);
                        ASSERT_GE(value, range.first);
                        ASSERT_LT(value, range.first + range.count);
                        ++counts[which][static_cast<std::size_t>(value - range.first)];
                    }
                    if (c.drawsPerTick > 0 && draw % c.drawsPerTick == c.drawsPerTick - 1)
                        scene.machine.DelayTicks(1);
                }
                for (std::size_t which = 0; which < c.cycle.size(); ++which) {
                    const Range range = c.cycle[which];
                    const double expected = static_cast<double>(Draws) / range.count;
                    double chiSquare = 0.0;
                    std::ostringstream seen;
                    for (const int count : counts[which]) {
                        chiSquare += (count - expected) * (count - expected) / expected;
                        seen << ' ' << count;
                    }
                    EXPECT_LT(chiSquare, critical(range.count - 1))
                        << "RandomPick(" << range.count << ", " << range.first << "), " << c.drawsPerTick
                        << " draws a tick:" << seen.str();
                }
            }
        }
    }

} // namespace
} // namespace zorvano
