// The picture of the window and the page: where the screen goes in the
// window, how it is scaled, how its pixels and text cells become colours,
// and the arrow.
#include "hosts/common/picture.hpp"
#include "machine/font/font.hpp"
#include "support/print_view_rect.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace zorvano {

namespace {

    // The narrower of the two limits decides, and the space left over is halved. For 1920 x 1080,
    // a height of 1080 allows a width of 1080 * 4 / 3 = 1440, leaving (1920 - 1440) / 2 = 240 at
    // the left. For 800 x 1000, the width allows 600 rows, leaving 200 above. An empty window
    // still gives a view of 1 x 1, so a scale taken from it is not zero.
    TEST(Picture, ScreenFillsTheLargestFourByThreeRectangle)
    {
        struct Case {
            int width = 0;
            int height = 0;
            ViewRect view {};
        };
        const Case cases[] = {
            { 1280, 960, { 0, 0, 1280, 960 } },
            { 1920, 1080, { 240, 0, 1440, 1080 } },
            { 800, 1000, { 0, 200, 800, 600 } },
            { 641, 481, { 0, 0, 641, 480 } },
            { 0, 0, { 0, 0, 1, 1 } },
        };
        for (const Case& c : cases)
            EXPECT_EQ(FitFourByThree(c.width, c.height), c.view) << c.width << " x " << c.height;
    }

    TEST(Picture, TheWindowOpensAsLargeAsTheDisplayAllowsAtFourByThree)
    {
        struct Case {
            const char* what;
            ViewRect usable;
            FrameEdges frame;
            ViewRect place;
        };
        // Unlike the fitted view, which may be 641 x 480, each size here is an exact 4:3. "With a
        // frame" leaves 1362 x 736 inside the edges; the largest exact fit is 245 * 4 by 245 * 3 =
        // 980 x 735, and x is 2 + (1362 - 980) / 2 = 193. The size does not go below 640 x 480,
        // even where the window then reaches past the usable area, and the frame edges still shift
        // the place, as the last case shows with 1, 20.
        const Case cases[] = {
            { "1366 x 768", { 0, 0, 1366, 768 }, {}, { 171, 0, 1024, 768 } },
            { "1024 x 768", { 0, 0, 1024, 768 }, {}, { 0, 0, 1024, 768 } },
            { "1920 x 1080", { 0, 0, 1920, 1080 }, {}, { 240, 0, 1440, 1080 } },
            { "800 x 600", { 0, 0, 800, 600 }, {}, { 0, 0, 800, 600 } },
            { "640 x 480", { 0, 0, 640, 480 }, {}, { 0, 0, 640, 480 } },
            { "1600 x 1200", { 0, 0, 1600, 1200 }, {}, { 0, 0, 1600, 1200 } },
            { "a panel at the top", { 0, 32, 1920, 1048 }, {}, { 262, 32, 1396, 1047 } },
            { "with a frame", { 0, 0, 1366, 768 }, { 30, 2, 2, 2 }, { 193, 30, 980, 735 } },
            { "an odd size", { 0, 0, 1023, 767 }, {}, { 1, 1, 1020, 765 } },
            { "the second display", { 1920, 0, 1280, 1024 }, {}, { 1920, 32, 1280, 960 } },
            { "smaller than the minimum", { 0, 0, 320, 200 }, {}, { 0, 0, 640, 480 } },
            { "a frame on the minimum", { 0, 0, 640, 480 }, { 20, 1, 1, 1 }, { 1, 20, 640, 480 } },
        };
        for (const Case& test : cases)
            EXPECT_EQ(WindowPlace(test.usable, test.frame), test.place) << test.what;
    }

    // The far corner of pixel 0, 0 is the near corner of pixel 1, 1, so its position is the size
    // of one pixel: 1280 / 640 = 2 across and 960 / 200 = 4.8 down, a ratio of 2.4.
    TEST(Picture, PixelsAreTwoAndTwoFifthsTimesAsTallAsWide)
    {
        const ViewRect view = FitFourByThree(1280, 960);
        const WindowPoint corner = ScreenCorner(view, 1, 1);
        EXPECT_DOUBLE_EQ(corner.x, 2.0);
        EXPECT_DOUBLE_EQ(corner.y, 4.8);
    }

    TEST(Picture, WindowPointsMapToScreenPixels)
    {
        // The view is 1440 x 1080 starting at x = 240, so a screen pixel is 2.25 window pixels
        // wide and 5.4 tall. The point 1679.5 lies 1439.5 into the view, and 1439.5 / 2.25 = 639.8
        // falls in the last column, 639.
        const ViewRect view = FitFourByThree(1920, 1080);
        EXPECT_EQ(WindowToScreen(view, 240.5, 0.5).x, 0);
        EXPECT_EQ(WindowToScreen(view, 1679.5, 1079.5).x, 639);
        EXPECT_EQ(WindowToScreen(view, 1679.5, 1079.5).y, 199);
        // Beside the view: the nearest pixel on its edge.
        EXPECT_EQ(WindowToScreen(view, 10.0, 540.0).x, 0);
        EXPECT_EQ(WindowToScreen(view, 1900.0, 540.0).x, 639);
        // Only the coordinate outside the view is clamped; y is still mapped, and 540 / 5.4 = 100.
        EXPECT_EQ(WindowToScreen(view, 1900.0, 540.0).y, 100);
    }

    // Drawing and input use opposite conversions, so the two must agree for every pixel, not just
    // at the corners. The 1280 x 960 view has a whole-number scale across, while 1920 x 1080 and
    // 800 x 600 give 2.25 and 1.25, where rounding could move a point into a neighbour.
    TEST(Picture, PixelCentresMapBackToTheirPixel)
    {
        for (const ViewRect view :
            { FitFourByThree(1280, 960), FitFourByThree(1920, 1080), FitFourByThree(800, 600) }) {
            for (int y = 0; y < ScreenHeight; ++y) {
                for (int x = 0; x < ScreenWidth; ++x) {
                    const WindowPoint centre = ScreenCentre(view, x, y);
                    const MousePosition back = WindowToScreen(view, centre.x, centre.y);
                    ASSERT_TRUE(back.x == x && back.y == y) << x << "," << y << " in a view " << view.width;
                }
            }
        }
    }

    TEST(Picture, AWarpedCursorMapsBackToThePixelInEveryWindowFromTheSmallest)
    {
        // The host cursor is moved to the window pixel under a screen pixel's
        // centre, and its motion is read back at that window pixel's centre;
        // from the smallest window the host allows (640 x 480) on, that is
        // the pixel the game put the pointer on.
        for (const ViewRect view : { FitFourByThree(640, 480), FitFourByThree(700, 525), FitFourByThree(1023, 767),
                 FitFourByThree(1366, 768) }) {
            for (int y = 0; y < ScreenHeight; ++y) {
                for (int x = 0; x < ScreenWidth; ++x) {
                    const WindowPoint centre = ScreenCentre(view, x, y);
                    // Dropping the fraction and adding 0.5 moves the point by at most half a
                    // window pixel, which stays inside a screen pixel at least one window pixel
                    // wide. In the 700 x 525 view the scale is 1.09375: x = 5 has its centre at
                    // 6.02, is read back at 6.5, and 6.5 / 1.09375 = 5.94 is still pixel 5. In a
                    // view narrower than 640, two screen pixels would have to share a window
                    // pixel.
                    const MousePosition back
                        = WindowToScreen(view, static_cast<int>(centre.x) + 0.5, static_cast<int>(centre.y) + 0.5);
                    // ASSERT rather than EXPECT ends the test at the first wrong pixel instead of
                    // reporting up to 128000 of them for a view.
                    ASSERT_TRUE(back.x == x && back.y == y) << x << "," << y << " in a view " << view.width;
                }
            }
        }
    }

    TEST(Picture, ScalingIsSharp)
    {
        // 200 rows shown as 960, 4.8 output rows each: every row a block of
        // at least 3 pure output rows, with at most one blended row between
        // two neighbours.
        const std::vector<ScaleTap> taps = ScaleTaps(200, 960);
        ASSERT_EQ(taps.size(), 960U);
        // Counts, for each source row, the output rows that show it unblended. A tap with weight 0
        // takes its colour from first alone; otherwise first and second are mixed.
        std::vector<int> pure(200, 0);
        for (std::size_t u = 0; u < taps.size(); ++u) {
            const ScaleTap& tap = taps[u];
            if (tap.weight == 0) {
                ++pure[static_cast<std::size_t>(tap.first)];
            } else {
                EXPECT_EQ(tap.second, tap.first + 1) << "output row " << u;
                // These two checks must come before the reads of taps[u - 1] and taps[u + 1]
                // below. They also demand that the outermost output rows are pure, as there is no
                // neighbour beyond them to blend with.
                ASSERT_GT(u, 0U);
                ASSERT_LT(u + 1, taps.size());
                EXPECT_EQ(taps[u - 1].weight, 0) << "two blended rows in a row at " << u;
                EXPECT_EQ(taps[u + 1].weight, 0) << "two blended rows in a row at " << u;
            }
            if (u > 0) {
                // Source rows may repeat but must not run backwards, or the picture would be out
                // of order even with every row sharp.
                EXPECT_GE(tap.first, taps[u - 1].first);
            }
        }
        for (std::size_t row = 0; row < pure.size(); ++row) {
            // Source row 1 covers 4.8 to 9.6 of the output, so output rows 5 to 8 lie wholly
            // inside it. The bound of 3 leaves room for one of them to be blended.
            EXPECT_GE(pure[row], 3) << "source row " << row;
        }
        // A whole-number ratio is plain nearest neighbour.
        for (const ScaleTap& tap : ScaleTaps(640, 1280)) {
            // At exactly 2 output pixels for each source pixel, every source edge falls between
            // two output pixels, so nothing needs mixing.
            EXPECT_EQ(tap.weight, 0);
        }
    }

    // Along one axis of the output across a line one pixel wide: the line
    // shows as a block of whole output pixels in its own colour, as wide as
    // the scale allows, with at most one blended pixel at each side and the
    // background everywhere else.
    void ExpectSharpBlock(const std::vector<std::uint32_t>& across, double scale, const std::string& what)
    {
        constexpr std::uint32_t Line = 0xFFFFFFFFU;
        constexpr std::uint32_t Background = 0xFF0000AAU;
        const auto first = std::find(across.begin(), across.end(), Line);
        // A failed ASSERT returns from this helper only, so the calling test goes on with its next
        // row or column. It has to come first because the search for the end starts at the pixel
        // found here.
        ASSERT_NE(first, across.end()) << what;
        const auto end = std::find_if(first, across.end(), [](std::uint32_t c) { return c != Line; });
        const auto width = end - first;
        // At a scale of 2.25 the block may be 1 to 3 pixels wide, at 5.4 it may be 4 to 6: a pixel
        // at either side can be lost to blending, and a fraction can round up to a whole one.
        EXPECT_GE(width, static_cast<long>(std::floor(scale)) - 1) << what;
        EXPECT_LE(width, static_cast<long>(std::ceil(scale))) << what;
        for (auto at = across.begin(); at != across.end(); ++at) {
            const bool inBlock = at >= first && at < end;
            // The pixel touching the block on either side may hold any mixture. A second blended
            // pixel further out fails the background check, which is how a soft edge is caught.
            const bool mayBlend = at == first - 1 || at == end;
            if (!inBlock && !mayBlend) {
                EXPECT_EQ(*at, Background) << what << " at " << (at - across.begin());
            }
        }
    }

    TEST(Picture, ScaledLinesStayOneSharpBlockWide)
    {
        // 640 x 200 to 1440 x 1080: 2.25 across, 5.4 down, neither whole.
        const PictureSize size { ScreenWidth, ScreenHeight };
        constexpr int Width = 1440;
        constexpr int Height = 1080;
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(size.width) * size.height, 0xFF0000AAU);
        for (int y = 0; y < size.height; ++y)
            picture[static_cast<std::size_t>(y) * size.width + 100] = 0xFFFFFFFFU;
        // The horizontal line starts at x = 300, which is 300 * 2.25 = 675 in the output, well
        // clear of the vertical line at 100 * 2.25 = 225. That lets each line be measured on its
        // own.
        for (int x = 300; x < size.width; ++x)
            picture[static_cast<std::size_t>(50) * size.width + x] = 0xFFFFFFFFU;
        std::vector<std::uint32_t> out;
        ScalePicture(picture, size, Width, Height, out);
        ASSERT_EQ(out.size(), static_cast<std::size_t>(Width) * Height);
        // Rows clear of the horizontal line (picture row 50: output rows 270..275).
        for (int y = 0; y < Height; y += 97) {
            if (y >= 268 && y <= 277)
                continue;
            const auto row = out.begin() + static_cast<std::ptrdiff_t>(y) * Width;
            // The first 600 output pixels hold the vertical line at 225 and stop short of 675,
            // where the horizontal line begins, so one block is expected.
            ExpectSharpBlock(std::vector<std::uint32_t>(row, row + 600), 2.25, "row " + std::to_string(y));
        }
        // Columns from 800 on lie past 675, so each crosses the horizontal line once and never the
        // vertical one. The output is stored row by row, so a column has to be gathered pixel by
        // pixel.
        for (int x = 800; x < Width; x += 131) {
            std::vector<std::uint32_t> column;
            for (int y = 0; y < Height; ++y)
                column.push_back(out[static_cast<std::size_t>(y) * Width + x]);
            ExpectSharpBlock(column, 5.4, "column " + std::to_string(x));
        }
    }

    TEST(Picture, GraphicsShowThroughThePalette)
    {
        auto pixels = std::make_unique<PixelArray>();
        pixels->fill(0);
        (*pixels)[5] = 9;
        (*pixels)[6] = 3;
        // This is a copy, so changing entry 0 leaves StandardPalette as it was for the other
        // tests. Pixels left at 0 must then come out blue, which shows that the palette passed in
        // is used and not the standard one.
        std::array<Rgb, 16> palette = StandardPalette;
        palette[0] = StandardPalette[1]; // index 0 shown blue, as the game sets it
        std::vector<std::uint32_t> out;
        ComposeGraphics(*pixels, palette, out);
        ASSERT_EQ(out.size(), pixels->size());
        EXPECT_EQ(out[0], 0xFF0000AAU);
        EXPECT_EQ(out[5], 0xFF5555FFU);
        EXPECT_EQ(out[6], 0xFF00AAAAU);
    }

    TEST(Picture, TextCellsShowTheirGlyphInTheirColours)
    {
        auto cells = std::make_unique<TextCellArray>();
        cells->fill(TextCell { ' ', 0x07 });
        (*cells)[0] = { 'A', 0x1E }; // yellow on blue
        (*cells)[1] = { 'A', 0x9E }; // the same, blinking
        const Glyph8x16& glyph = Font8x16()['A'];
        std::vector<std::uint32_t> on;
        std::vector<std::uint32_t> off;
        ComposeText(*cells, true, on);
        ComposeText(*cells, false, off);
        ASSERT_EQ(on.size(), 640U * 400U);
        int ink = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The highest bit of a glyph row is its leftmost pixel, so 0x80 >> x selects
                // column x. In attribute 0x1E the low four bits choose the ink, 14, and the next
                // three the background, 1; 0x9E adds bit 7, which makes the cell blink.
                const bool set = (glyph[static_cast<std::size_t>(y)] & (0x80U >> x)) != 0;
                ink += set ? 1 : 0;
                const std::uint32_t want = set ? 0xFFFFFF55U : 0xFF0000AAU;
                const std::size_t plain = static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x);
                EXPECT_EQ(on[plain], want) << x << "," << y;
                EXPECT_EQ(off[plain], want) << x << "," << y;
                EXPECT_EQ(on[plain + 8], want) << "blinking, shown: " << x << "," << y;
                // In the hidden phase a blinking cell shows its background over the whole cell,
                // including where the glyph has ink.
                EXPECT_EQ(off[plain + 8], 0xFF0000AAU) << "blinking, hidden: " << x << "," << y;
            }
        }
        // A blank glyph would let every comparison above pass with the background alone, so some
        // ink is required.
        EXPECT_GT(ink, 10);
        EXPECT_FALSE(AnyBlinking(TextCellArray {}));
        EXPECT_TRUE(AnyBlinking(*cells));
    }

    TEST(Picture, BlinkingIsAboutTwiceASecond)
    {
        // A full blink is two half periods, one shown and one hidden, hence the factor 2.
        const double hz = static_cast<double>(PitHz) / (2.0 * static_cast<double>(BlinkHalfPeriodPit));
        EXPECT_GT(hz, 1.8);
        EXPECT_LT(hz, 2.0);
        EXPECT_TRUE(BlinkOnAt(0));
        EXPECT_FALSE(BlinkOnAt(BlinkHalfPeriodPit));
        EXPECT_TRUE(BlinkOnAt(2 * BlinkHalfPeriodPit));
        EXPECT_EQ(NextBlinkChangePit(1), BlinkHalfPeriodPit);
        // Asked at the very moment of a change, the answer is the following change and not the
        // same one, so a caller waiting for it does not wake at once over and over.
        EXPECT_EQ(NextBlinkChangePit(BlinkHalfPeriodPit), 2 * BlinkHalfPeriodPit);
    }

    // The window and the page redraw only when this says the picture changed:
    // each step of a run of frames, and whether it changed the picture.
    TEST(Picture, AFrameChangesThePictureOnlyWhenItShowsSomethingElse)
    {
        auto pixels = std::make_unique<PixelArray>();
        auto cells = std::make_unique<TextCellArray>();
        Frame graphics;
        // The frame only points at the arrays, so writing to them below alters the next frame
        // taken without touching the frame itself. A change made this way is noticed only if
        // contents are compared, not addresses.
        graphics.pixels = pixels.get();
        graphics.palette = StandardPalette;
        Frame text;
        text.mode = ScreenMode::Text;
        text.cells = cells.get();
        text.palette = StandardPalette;
        ShownPicture kept;
        EXPECT_FALSE(kept.HaveFrame());
        EXPECT_TRUE(kept.Take(graphics, 0)) << "the first frame";
        EXPECT_FALSE(kept.Take(graphics, 0)) << "the same frame again";
        graphics.pointerVisible = true;
        graphics.pointerX = 100;
        EXPECT_FALSE(kept.Take(graphics, 0)) << "only the pointer moved";
        (*pixels)[640 * 199 + 639] = 4;
        EXPECT_TRUE(kept.Take(graphics, 0)) << "one pixel changed";
        graphics.palette[0] = { 0, 0, 170 };
        EXPECT_TRUE(kept.Take(graphics, 0)) << "the colour of index 0 changed";
        EXPECT_TRUE(kept.Take(text, 0)) << "the text screen came up";
        // The blink rate tested above puts a half period between about 298000 and 332000 counts.
        // So 400000 and 500000 fall in the hidden phase, and 700000 is past two half periods, in
        // the shown phase again.
        EXPECT_FALSE(kept.Take(text, 400000)) << "no cell blinks: the phase does not matter";
        EXPECT_FALSE(kept.TurnBlink(400000));
        (*cells)[0] = { 'A', 0x87 };
        EXPECT_TRUE(kept.Take(text, 0)) << "a blinking cell appeared";
        EXPECT_TRUE(kept.Blinking());
        EXPECT_TRUE(kept.BlinkOn());
        EXPECT_FALSE(kept.Take(text, 1000)) << "still in the phase with the glyphs shown";
        EXPECT_TRUE(kept.Take(text, 400000)) << "the glyphs' phase turned";
        EXPECT_FALSE(kept.BlinkOn());
        EXPECT_FALSE(kept.TurnBlink(500000)) << "still the same phase";
        // TurnBlink moves the picture already kept to a new time without a new frame, and reports
        // a change only if a cell blinks and the phase has flipped.
        EXPECT_TRUE(kept.TurnBlink(700000)) << "the glyphs are back";
        EXPECT_TRUE(kept.BlinkOn());
        EXPECT_TRUE(kept.Take(graphics, 700000)) << "back to the graphics screen";
        EXPECT_FALSE(kept.Blinking());
        EXPECT_EQ(kept.AsFrame().pixels->at(640 * 199 + 639), 4);
    }

    TEST(Picture, PointerIsAWhiteArrowWithABlackOutline)
    {
        // The picture is indexed as y * ArrowWidth + x, so a row of another length would shift all
        // rows after it.
        for (std::string_view row : ArrowShape)
            ASSERT_EQ(row.size(), static_cast<std::size_t>(ArrowWidth));
        const std::vector<std::uint32_t> arrow = ArrowPicture();
        ASSERT_EQ(arrow.size(), static_cast<std::size_t>(ArrowWidth * ArrowHeight));
        EXPECT_EQ(arrow[0], 0xFF000000U); // the tip, the hot spot
        EXPECT_EQ(arrow[ArrowWidth - 1], 0U); // transparent beside it
        EXPECT_EQ(arrow[5 * ArrowWidth + 2], 0xFFFFFFFFU);
        const std::set<std::uint32_t> colours(arrow.begin(), arrow.end());
        // Comparing whole sets checks both ways: no other colour or half-transparent edge occurs,
        // and all three values are present.
        EXPECT_EQ(colours, (std::set<std::uint32_t> { 0U, 0xFF000000U, 0xFFFFFFFFU }));
        EXPECT_DOUBLE_EQ(ArrowPixelSize(FitFourByThree(1280, 960)), 2.0);
        // A view 320 wide would give 320 / 640 = 0.5; the size is held at 1 so that the arrow
        // stays legible in a small view.
        EXPECT_DOUBLE_EQ(ArrowPixelSize(FitFourByThree(320, 240)), 1.0);
    }

} // namespace
} // namespace zorvano
