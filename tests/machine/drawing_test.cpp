// Lines, boxes and the flood fill, as the game draws its board and boxes with
// them: end points included, shapes clipped at the screen's edges, and a fill
// that paints a closed region up to its border whatever its size or shape.
#include "machine/machine.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    struct Drawing : testing::Test {
        test::Scene scene;
        Machine& machine = scene.machine;

        [[nodiscard]] int CountColour(int colour) const
        {
            const PixelArray& pixels = *machine.CurrentFrame().pixels;
            return static_cast<int>(std::count(pixels.begin(), pixels.end(), colour));
        }
    };

    TEST_F(Drawing, LinesIncludeBothEndPoints)
    {
        struct Case {
            const char* name;
            int x1, y1, x2, y2;
            int pixels;
        };
        const std::vector<Case> cases {
            { "horizontal", 10, 20, 30, 20, 21 },
            { "horizontal, right to left", 30, 20, 10, 20, 21 },
            { "vertical", 93, 26, 93, 35, 10 },
            { "vertical, bottom to top", 93, 35, 93, 26, 10 },
            { "diagonal", 0, 0, 9, 9, 10 },
            { "shallow", 100, 50, 140, 60, 41 },
            { "steep, backwards", 200, 150, 195, 100, 51 },
            { "one point", 5, 5, 5, 5, 1 },
        };
        for (const Case& line : cases) {
            machine.ClearScreen();
            machine.DrawLine(line.x1, line.y1, line.x2, line.y2, 7);
            EXPECT_EQ(machine.ReadPixel(line.x1, line.y1), 7) << line.name << ": first end";
            EXPECT_EQ(machine.ReadPixel(line.x2, line.y2), 7) << line.name << ": last end";
            EXPECT_EQ(CountColour(7), line.pixels) << line.name;
        }
    }

    TEST_F(Drawing, ALineStaysWithinTheBoxOfItsEndPoints)
    {
        machine.DrawLine(100, 50, 140, 60, 7);
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (machine.ReadPixel(x, y) == 7) {
                    ASSERT_TRUE(x >= 100 && x <= 140 && y >= 50 && y <= 60) << "(" << x << ", " << y << ")";
                }
            }
        }
        // Every column of a shallow line holds exactly one pixel.
        for (int x = 100; x <= 140; ++x) {
            int inColumn = 0;
            for (int y = 50; y <= 60; ++y)
                inColumn += machine.ReadPixel(x, y) == 7 ? 1 : 0;
            EXPECT_EQ(inColumn, 1) << "column " << x;
        }
    }

    TEST_F(Drawing, DrawBoxDrawsOnlyTheOutline)
    {
        machine.DrawBox(278, 16, 27, 6, 5);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 300; ++x) {
                bool inside = x >= 27 && x <= 278 && y >= 6 && y <= 16;
                bool edge = inside && (x == 27 || x == 278 || y == 6 || y == 16);
                ASSERT_EQ(machine.ReadPixel(x, y), edge ? 5 : 0) << "(" << x << ", " << y << ")";
            }
        }
    }

    // A box wholly on the screen and at least sixteen pixels wide (the
    // cursor box) is drawn at once; every box must set exactly the pixels
    // of its four edges drawn as lines, in the colour kept to 16 indices.
    TEST_F(Drawing, DrawBoxSetsThePixelsOfItsFourEdgesDrawnAsLines)
    {
        struct Case {
            const char* name;
            int x1, y1, x2, y2;
        };
        const std::vector<Case> cases {
            { "the cursor box", 100, 40, 120, 47 },
            { "corners swapped", 120, 47, 100, 40 },
            { "sixteen wide", 10, 10, 25, 30 },
            { "seventeen wide", 10, 10, 26, 12 },
            { "32 wide", 200, 100, 231, 104 },
            { "33 wide", 200, 100, 232, 101 },
            { "long and thin", 3, 150, 600, 150 },
            { "two rows", 50, 60, 90, 61 },
            { "fifteen wide", 10, 10, 24, 30 },
            { "one column", 400, 20, 400, 90 },
            { "the whole screen", 0, 0, 639, 199 },
            { "off the left", -3, 5, 20, 12 },
            { "off the right", 630, 5, 650, 12 },
            { "off the top", 300, -2, 330, 8 },
            { "off the bottom", 300, 195, 330, 200 },
        };
        test::Scene lines;
        for (const Case& box : cases) {
            for (Machine* drawn : { &machine, &lines.machine }) {
                drawn->FillBox(0, 0, 639, 199, 6);
                drawn->DrawLine(0, 100, 639, 100, 9);
            }
            machine.DrawBox(box.x1, box.y1, box.x2, box.y2, 0x1B);
            lines.machine.DrawLine(box.x1, box.y1, box.x2, box.y1, 11);
            lines.machine.DrawLine(box.x1, box.y2, box.x2, box.y2, 11);
            lines.machine.DrawLine(box.x1, box.y1, box.x1, box.y2, 11);
            lines.machine.DrawLine(box.x2, box.y1, box.x2, box.y2, 11);
            EXPECT_TRUE(*machine.CurrentFrame().pixels == *lines.machine.CurrentFrame().pixels) << box.name;
        }
        machine.FillBox(0, 0, 639, 199, 0);
        machine.DrawBox(100, 40, 120, 47, 3);
        EXPECT_EQ(CountColour(3), 2 * 21 + 2 * 6) << "the cursor box is 21 by 8";
    }

    TEST_F(Drawing, FillBoxIncludesBothCornersInEitherOrder)
    {
        machine.FillBox(353, 113, 285, 93, 11);
        EXPECT_EQ(CountColour(11), 69 * 21);
        EXPECT_EQ(machine.ReadPixel(285, 93), 11);
        EXPECT_EQ(machine.ReadPixel(353, 113), 11);
        EXPECT_EQ(machine.ReadPixel(284, 93), 0);
        EXPECT_EQ(machine.ReadPixel(354, 113), 0);
        EXPECT_EQ(machine.ReadPixel(285, 92), 0);
        EXPECT_EQ(machine.ReadPixel(353, 114), 0);
    }

    TEST_F(Drawing, ShapesAreClippedAtTheEdges)
    {
        machine.FillBox(-10, -10, 5, 5, 3);
        EXPECT_EQ(CountColour(3), 36);
        machine.DrawLine(-50, 100, 700, 100, 2);
        EXPECT_EQ(CountColour(2), ScreenWidth);
        machine.DrawBox(600, 190, 700, 250, 4);
        EXPECT_EQ(CountColour(4), 40 + 9) << "the top edge from x 600 and the left edge from y 191";
        machine.DrawLine(-20, -20, 20, 20, 6);
        EXPECT_EQ(CountColour(6), 21) << "the diagonal from (0, 0), over the box";
        EXPECT_EQ(machine.ReadPixel(20, 20), 6);
        machine.DrawLine(320, -5, 320, 300, 8);
        EXPECT_EQ(machine.ReadPixel(320, 0), 8);
        EXPECT_EQ(machine.ReadPixel(320, 199), 8);
        machine.FillBox(700, 0, 800, 199, 9);
        machine.DrawLine(-1, -1, -100, -1, 9);
        EXPECT_EQ(CountColour(9), 0) << "shapes wholly off the screen draw nothing";
        EXPECT_EQ(machine.ReadPixel(0, 101), 0) << "nothing wraps round a row";
    }

    TEST_F(Drawing, FloodFillPaintsAClosedRegionUpToItsBorder)
    {
        machine.DrawBox(30, 25, 54, 36, 3);
        machine.FloodFill(31, 26, 9, 3);
        for (int y = 20; y < 40; ++y) {
            for (int x = 25; x < 60; ++x) {
                bool inside = x > 30 && x < 54 && y > 25 && y < 36;
                bool frame = !inside && x >= 30 && x <= 54 && y >= 25 && y <= 36;
                int expected = inside ? 9 : frame ? 3 : 0;
                ASSERT_EQ(machine.ReadPixel(x, y), expected) << "(" << x << ", " << y << ")";
            }
        }
    }

    // The game-over box: the inside, text and all, is filled back to colour 0
    // up to the light-green edge. Other colours, and pixels that already have
    // the paint colour, are painted over and passed through.
    TEST_F(Drawing, FloodFillPaintsOverEveryOtherColourInside)
    {
        machine.FillBox(209, 84, 426, 120, 10);
        machine.FillBox(210, 85, 425, 119, 0);
        machine.SetColours(13, 1);
        machine.MoveTextCursor(13, 30);
        machine.PrintText("YOU WIN");
        machine.DrawBox(250, 88, 260, 98, 7);
        machine.FillBox(220, 110, 240, 115, 4);
        machine.FloodFill(212, 86, 0, 10);
        for (int y = 85; y <= 119; ++y) {
            for (int x = 210; x <= 425; ++x)
                ASSERT_EQ(machine.ReadPixel(x, y), 0) << "(" << x << ", " << y << ")";
        }
        EXPECT_EQ(CountColour(10), 218 * 37 - 216 * 35) << "the edge itself stays";
    }

    // A wall of the paint colour across the region is no border: the fill
    // goes through it to the far side.
    TEST_F(Drawing, FloodFillPassesThroughPixelsOfThePaintColour)
    {
        machine.DrawBox(30, 25, 54, 36, 3);
        machine.DrawLine(42, 26, 42, 35, 9);
        machine.FloodFill(31, 26, 9, 3);
        EXPECT_EQ(machine.ReadPixel(53, 35), 9);
        EXPECT_EQ(CountColour(9), 23 * 10);
    }

    TEST_F(Drawing, FloodFillDoesNotLeakThroughADiagonalBorder)
    {
        // A diamond of diagonal lines: closed for horizontal and vertical steps.
        machine.DrawLine(100, 50, 130, 80, 14);
        machine.DrawLine(130, 80, 100, 110, 14);
        machine.DrawLine(100, 110, 70, 80, 14);
        machine.DrawLine(70, 80, 100, 50, 14);
        machine.FloodFill(100, 80, 12, 14);
        EXPECT_EQ(machine.ReadPixel(100, 80), 12);
        EXPECT_EQ(machine.ReadPixel(100, 51), 12);
        EXPECT_EQ(machine.ReadPixel(71, 80), 12);
        EXPECT_EQ(machine.ReadPixel(100, 49), 0);
        EXPECT_EQ(machine.ReadPixel(0, 0), 0);
        EXPECT_EQ(machine.ReadPixel(130, 50), 0);
        int inside = 0;
        for (int dy = -29; dy <= 29; ++dy)
            inside += 2 * (30 - std::abs(dy)) - 1;
        EXPECT_EQ(CountColour(12), inside);
    }

    TEST_F(Drawing, FloodFillStartedOnTheBorderColourChangesNothing)
    {
        machine.DrawBox(30, 25, 54, 36, 3);
        const PixelArray before = *machine.CurrentFrame().pixels;
        machine.FloodFill(30, 25, 9, 3);
        machine.FloodFill(-1, 10, 9, 3);
        machine.FloodFill(640, 10, 9, 3);
        EXPECT_TRUE(*machine.CurrentFrame().pixels == before);
    }

    TEST_F(Drawing, FloodFillCoversTheWholeScreen)
    {
        machine.FillBox(0, 0, 639, 199, 2);
        machine.FillBox(300, 50, 310, 60, 9);
        machine.FloodFill(0, 0, 7, 15);
        EXPECT_EQ(CountColour(7), ScreenWidth * ScreenHeight);
    }

    // A single corridor that winds through the whole screen: a fill that
    // recursed pixel by pixel, or kept a seed per step, would run out of stack
    // here; the scanline fill reaches its end.
    TEST_F(Drawing, FloodFillFollowsACorridorAcrossTheWholeScreen)
    {
        for (int x = 1; x < ScreenWidth; x += 2) {
            bool openAtTop = (x / 2) % 2 == 1;
            machine.DrawLine(x, openAtTop ? 1 : 0, x, openAtTop ? 199 : 198, 15);
        }
        int walls = CountColour(15);
        machine.FloodFill(0, 0, 4, 15);
        EXPECT_EQ(CountColour(4), ScreenWidth * ScreenHeight - walls);
        EXPECT_EQ(machine.ReadPixel(638, 100), 4) << "the far end of the corridor";
    }

    // Every pixel reachable from the seed by horizontal and vertical steps
    // over pixels not of the border colour, found one pixel at a time.
    std::vector<bool> ReachableFrom(const PixelArray& pixels, int x, int y, int border)
    {
        std::vector<bool> reached(pixels.size(), false);
        std::vector<int> stack { y * ScreenWidth + x };
        reached[static_cast<std::size_t>(stack.back())] = true;
        while (!stack.empty()) {
            int at = stack.back();
            stack.pop_back();
            int ax = at % ScreenWidth;
            int ay = at / ScreenWidth;
            const int steps[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
            for (const auto& step : steps) {
                int nx = ax + step[0];
                int ny = ay + step[1];
                if (nx < 0 || nx >= ScreenWidth || ny < 0 || ny >= ScreenHeight)
                    continue;
                auto next = static_cast<std::size_t>(ny * ScreenWidth + nx);
                if (!reached[next] && pixels[next] != border) {
                    reached[next] = true;
                    stack.push_back(static_cast<int>(next));
                }
            }
        }
        return reached;
    }

    // Screens of scattered pixels, the border colour at several densities
    // (near one in two the regions are mazes of every shape) and the paint
    // colour among the rest: the fill paints exactly the pixels a pixel by
    // pixel search reaches, and leaves every other pixel as it was.
    TEST_F(Drawing, FloodFillPaintsExactlyTheReachablePixels)
    {
        struct Case {
            const char* name;
            int borderPercent;
            int paint, border;
            int x, y;
        };
        const std::vector<Case> cases {
            { "sparse border", 10, 9, 3, 320, 100 },
            { "maze", 40, 0, 10, 5, 5 },
            { "dense maze", 48, 4, 15, 600, 190 },
            { "paint is the border colour", 35, 6, 6, 100, 40 },
            { "seed at a corner", 30, 1, 2, 639, 199 },
        };
        unsigned state = 12345;
        auto next = [&state](unsigned range) {
            state = state * 1103515245U + 12345U;
            return (state >> 16) % range;
        };
        for (const Case& fill : cases) {
            for (int y = 0; y < ScreenHeight; ++y) {
                for (int x = 0; x < ScreenWidth; ++x) {
                    int colour
                        = static_cast<int>(next(100)) < fill.borderPercent ? fill.border : static_cast<int>(next(16));
                    if (colour == fill.border && static_cast<int>(next(100)) >= fill.borderPercent)
                        colour = fill.paint;
                    machine.DrawLine(x, y, x, y, colour);
                }
            }
            machine.DrawLine(fill.x, fill.y, fill.x, fill.y, fill.border == 0 ? 1 : 0);
            const PixelArray before = *machine.CurrentFrame().pixels;
            const std::vector<bool> reached = ReachableFrom(before, fill.x, fill.y, fill.border);
            machine.FloodFill(fill.x, fill.y, fill.paint, fill.border);
            const PixelArray& after = *machine.CurrentFrame().pixels;
            int painted = 0;
            for (std::size_t at = 0; at < after.size(); ++at) {
                int expected = reached[at] ? fill.paint : before[at];
                painted += reached[at] ? 1 : 0;
                ASSERT_EQ(after[at], expected)
                    << fill.name << ": (" << at % ScreenWidth << ", " << at / ScreenWidth << ")";
            }
            EXPECT_GT(painted, 50) << fill.name << ": the region is more than a few pixels";
        }
    }

} // namespace
} // namespace zorvano
