// The graphics screen as the game relies on it: what is drawn is what is read
// back, index 0 reads 0 however it is shown, images replace what they cover,
// and a saved screen comes back pixel for pixel in the adapter's plane layout.
#include "machine/machine.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    // A rectangle whose pixels run through all 16 colours, different on every row.
    void DrawPattern(Machine& machine, int left, int top, int width, int height)
    {
        // Colours count from the rectangle's own corner, not the screen's, so a copy can be
        // checked wherever it lands. Each row starts three colours further on, which exposes rows
        // that are swapped or shifted.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                machine.FillBox(left + x, top + y, left + x, top + y, (x + 3 * y) % 16);
        }
    }

    TEST(Screen, ReadPixelGivesWhatPutImageWroteWhileIndexZeroShowsBlue)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        machine.SetGraphicsScreen();
        // The second number picks the colour index 0 is shown in. It changes the palette only, so
        // pixels of index 0 must still read 0.
        machine.SetColours(13, 1);
        DrawPattern(machine, 10, 20, 25, 12);
        // Both corners count: columns 10 to 34 are 25 pixels and rows 20 to 31 are 12.
        Image image = machine.CaptureImage(10, 20, 34, 31);
        // Wipes the pattern that was captured, so what is read below can only come from the image.
        machine.ClearScreen();
        machine.PutImage(300, 100, image);

        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 25; ++x)
                ASSERT_EQ(machine.ReadPixel(300 + x, 100 + y), (x + 3 * y) % 16) << "at dx " << x << ", dy " << y;
        }
        EXPECT_EQ(machine.ReadPixel(300, 100), 0);
        EXPECT_EQ(machine.Palette()[0], StandardPalette[1]);
        Frame frame = machine.CurrentFrame();
        EXPECT_EQ(frame.palette[0], StandardPalette[1]);
        // The frame's pixels run row by row, so (300, 100) is at 100 * 640 + 300. The host gets
        // the index 0 there and the blue through the palette.
        EXPECT_EQ((*frame.pixels)[100 * ScreenWidth + 300], 0);
        for (std::size_t index = 1; index < 16; ++index)
            EXPECT_EQ(frame.palette[index], StandardPalette[index]) << "only index 0 changes, not " << index;
    }

    TEST(Screen, CaptureImageIncludesBothCornersAndPutImageReplacesEveryPixel)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        DrawPattern(machine, 0, 0, 7, 4);
        Image image = machine.CaptureImage(0, 0, 6, 3);
        EXPECT_EQ(image.width, 7);
        EXPECT_EQ(image.height, 4);
        // One byte a pixel, 7 * 4.
        ASSERT_EQ(image.pixels.size(), 28U);

        // A ground of one colour shows both errors: a pixel of the image left out, and a pixel
        // outside it touched. The image's first pixel is 0 and must replace the 12 beneath it, as
        // index 0 is not transparent.
        machine.FillBox(100, 100, 120, 120, 12);
        machine.PutImage(105, 105, image);
        for (int y = 100; y <= 120; ++y) {
            for (int x = 100; x <= 120; ++x) {
                // The 7 by 4 image put at (105, 105) covers columns 105 to 111 and rows 105 to
                // 108.
                bool covered = x >= 105 && x <= 111 && y >= 105 && y <= 108;
                int expected = covered ? (x - 105 + 3 * (y - 105)) % 16 : 12;
                ASSERT_EQ(machine.ReadPixel(x, y), expected) << "at (" << x << ", " << y << ")";
            }
        }
    }

    TEST(Screen, CaptureIntoAnImageInUseGivesWhatAFreshCaptureGives)
    {
        // One image captured into over and over, bigger and smaller, on the
        // screen and partly off it: nothing it held before may show.
        test::Scene scene;
        Machine& machine = scene.machine;
        DrawPattern(machine, 0, 0, 40, 30);
        // A second pattern in the far corner, so that the capture across the right and bottom
        // edges has drawn pixels in its visible part.
        DrawPattern(machine, 600, 170, 40, 30);
        struct Case {
            const char* name;
            int x1, y1, x2, y2;
        };
        // The order matters, since each capture inherits the image left by the one before: a large
        // one shrinks to a single pixel, and the last grows back to 40 by 30 after one wholly off
        // the screen.
        const std::vector<Case> cases {
            { "inside", 2, 3, 20, 12 },
            { "one pixel", 1, 1, 1, 1 },
            { "corners swapped", 20, 12, 2, 3 },
            { "off the left and the top", -4, -2, 5, 6 },
            { "off the right and the bottom", 630, 190, 645, 205 },
            { "wholly off the screen", 700, 250, 702, 251 },
            { "inside again", 0, 0, 39, 29 },
        };
        // Starts with a full 40 by 30 image, so the first smaller capture already has old pixels
        // to get rid of.
        Image reused = machine.CaptureImage(600, 170, 639, 199);
        for (const Case& c : cases) {
            machine.CaptureImageInto(c.x1, c.y1, c.x2, c.y2, reused);
            // The fresh capture is the reference, so this loop checks that the two calls agree and
            // not which values they give.
            const Image fresh = machine.CaptureImage(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(reused.width, fresh.width) << c.name;
            EXPECT_EQ(reused.height, fresh.height) << c.name;
            EXPECT_EQ(reused.pixels, fresh.pixels) << c.name;
        }
        // Checks against known colours as well: by x + 3 * y, (1, 1) and (2, 1) give 4 and 5, and
        // the row below gives 7 and 8.
        machine.CaptureImageInto(1, 1, 2, 2, reused);
        EXPECT_EQ(reused.pixels, (std::vector<std::uint8_t> { 4, 5, 7, 8 }));
    }

    TEST(Screen, PutImageAtTheEdgeDrawsOnlyItsVisiblePart)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        machine.FillBox(0, 0, 3, 3, 9);
        Image image = machine.CaptureImage(0, 0, 3, 3);
        machine.ClearScreen();
        // Only the upper left 2 by 2 pixels of the 4 by 4 image fit on the screen.
        machine.PutImage(638, 198, image);
        EXPECT_EQ(machine.ReadPixel(638, 198), 9);
        EXPECT_EQ(machine.ReadPixel(639, 199), 9);
        // In a row-by-row array the pixel after (639, 198) is (0, 199), which is where an
        // unclipped row would run on.
        EXPECT_EQ(machine.ReadPixel(0, 199), 0) << "nothing wraps to the next row";
        EXPECT_EQ(machine.ReadPixel(0, 0), 0) << "nothing wraps to the top";
    }

    // Rows are copied in blocks, so every width from a few pixels to a few
    // blocks is put, on the screen and across each edge, with pixels that
    // have bits above the 16 colour indices: each pixel on the screen under
    // the image takes its pixel's low four bits, and nothing else changes.
    TEST(Screen, PutImageSetsEachCoveredPixelToItsImagePixelsColour)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        struct Place {
            int x;
            int y;
        };
        // The widths lie on and around multiples of 8, 16 and 32, where a copy in blocks passes
        // from whole blocks to a remainder.
        const std::vector<int> widths { 1, 3, 7, 8, 9, 15, 16, 17, 24, 25, 31, 32, 33, 40, 50 };
        // One place well inside, one in the corner, then one across each edge. At x = -6 the
        // widths 1 and 3 are wholly off the screen and 7 leaves one column; at y = -4 only the
        // last of the five rows shows.
        const std::vector<Place> places { { 300, 100 }, { 0, 0 }, { -6, 50 }, { 620, 190 }, { 200, -4 }, { 100, 197 } };
        for (int width : widths) {
            Image image;
            image.width = width;
            image.height = 5;
            // The values go past 15 and wrap at 256, so the upper bits are in use: the first three
            // are 11, 48 and 85, which must be drawn as 11, 0 and 5.
            for (int i = 0; i < width * 5; ++i)
                image.pixels.push_back(static_cast<std::uint8_t>(i * 37 + 11));
            for (Place place : places) {
                // Repaints the whole screen for each place, so nothing of the previous image can
                // pass for this one.
                machine.FillBox(0, 0, 639, 199, 12);
                machine.PutImage(place.x, place.y, image);
                PixelArray expected {};
                expected.fill(12);
                for (int dy = 0; dy < image.height; ++dy) {
                    for (int dx = 0; dx < width; ++dx) {
                        const int x = place.x + dx;
                        const int y = place.y + dy;
                        // The expected screen is clipped pixel by pixel with no blocks at all,
                        // which keeps it independent of how the machine copies.
                        if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
                            expected[static_cast<std::size_t>(y * ScreenWidth + x)]
                                = static_cast<std::uint8_t>((dy * width + dx) * 37 + 11) & 0x0F;
                    }
                }
                // Compares the whole screen, so a stray write far from the image fails too.
                // Wrapping the comparison keeps a failure from printing both arrays.
                ASSERT_TRUE(*machine.CurrentFrame().pixels == expected)
                    << "width " << width << " at (" << place.x << ", " << place.y << ")";
            }
        }
    }

    TEST(Screen, ReadPixelOffTheScreenIsMinusOne)
    {
        test::Scene scene;
        // With every pixel at 15, a read that strays into the screen gives 15 and not -1. The
        // point (640, 0), for one, would otherwise land on (0, 1).
        scene.machine.FillBox(0, 0, 639, 199, 15);
        struct Point {
            int x;
            int y;
        };
        for (Point point : std::vector<Point> { { -1, 0 }, { 640, 0 }, { 0, -1 }, { 0, 200 }, { -5, 300 } })
            EXPECT_EQ(scene.machine.ReadPixel(point.x, point.y), -1) << "(" << point.x << ", " << point.y << ")";
        // The last valid pixel, so that the limit is not drawn one too early.
        EXPECT_EQ(scene.machine.ReadPixel(639, 199), 15);
    }

    TEST(Screen, SetGraphicsScreenClearsEveryPixelAndRestoresThePalette)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        // Palette, pixels and text cursor are all moved off their defaults first, so each check
        // below can fail.
        machine.SetColours(13, 1);
        machine.FillBox(0, 0, 639, 199, 6);
        machine.MoveTextCursor(10, 10);
        machine.SetGraphicsScreen();

        EXPECT_EQ(machine.Mode(), ScreenMode::Graphics);
        EXPECT_EQ(machine.Palette(), StandardPalette);
        const PixelArray& pixels = *machine.CurrentFrame().pixels;
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), ScreenWidth * ScreenHeight);
        // The cursor's place is seen through the text: the letter must turn up in row 1, column 1.
        machine.PrintText("A");
        EXPECT_EQ(machine.ReadTextCell(1, 1), 'A') << "the cursor is home";
    }

    TEST(Screen, ClearScreenKeepsThePaletteAndSendsTheCursorHome)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        // The same set-up as for SetGraphicsScreen, but here the palette must survive while the
        // pixels and the cursor are reset.
        machine.SetColours(13, 1);
        machine.FillBox(0, 0, 639, 199, 6);
        machine.MoveTextCursor(7, 30);
        machine.ClearScreen();
        EXPECT_EQ(machine.Palette()[0], StandardPalette[1]);
        EXPECT_EQ(machine.ReadPixel(320, 100), 0);
        machine.PrintText("Z");
        EXPECT_EQ(machine.ReadTextCell(1, 1), 'Z');
    }

    TEST(Screen, RestoreScreenBringsBackEveryPixelButNotThePalette)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        machine.SetColours(13, 1);
        DrawPattern(machine, 0, 0, ScreenWidth, ScreenHeight);
        // A copy of the pixels, so the later clearing cannot alter what the restored screen is
        // compared with.
        const PixelArray drawn = *machine.CurrentFrame().pixels;
        ScreenBuffer buffer;
        machine.SaveScreen(buffer);

        // Clears the screen and then picks another colour for index 0, so the pixels must come
        // from the buffer while the palette stays as set last.
        machine.SetGraphicsScreen();
        machine.SetColours(7, 4);
        machine.RestoreScreen(buffer);
        EXPECT_TRUE(*machine.CurrentFrame().pixels == drawn);
        EXPECT_EQ(machine.Palette()[0], StandardPalette[4]);
    }

    // Planes restored as the last save left them are copied back as the
    // pixels they were made from; any other planes are spread over the
    // pixels. Both must give the pixels the planes hold.
    TEST(Screen, RestoreScreenGivesThePixelsThePlanesHoldWhereverTheyCameFrom)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        DrawPattern(machine, 0, 0, 24, 3);
        ScreenBuffer saved;
        machine.SaveScreen(saved);
        const PixelArray drawn = *machine.CurrentFrame().pixels;

        // One byte of the planes is changed by XOR with the flip mask; x, y and colour name the
        // one pixel this must change and its new colour.
        struct Case {
            const char* name;
            std::size_t byte;
            std::uint8_t flip;
            int x, y, colour;
        };
        // A pixel's byte is plane * 16000 + y * 80 + x / 8 and its bit is 0x80 >> x % 8. For (23,
        // 2) the drawn colour is 29 % 16 = 13, binary 1101; clearing its bit in plane 3 leaves
        // 0101, which is 5. A flip of 0x00 leaves the planes as saved.
        const std::vector<Case> cases {
            { "the planes as saved", 0, 0x00, 1, 0, 1 },
            { "plane 2 of (1, 0) changed", 2 * 16000, 0x40, 1, 0, 5 },
            { "plane 0 of (639, 199) changed", 15999, 0x01, 639, 199, 1 },
            { "plane 3 of (23, 2) changed", 3 * 16000 + 2 * 80 + 2, 0x01, 23, 2, 5 },
        };
        for (const Case& c : cases) {
            // Changes a copy, since the untouched planes are needed for the next case and again at
            // the end.
            ScreenBuffer planes = saved;
            planes.planes[c.byte] ^= c.flip;
            // Covers the screen with another colour, so a restore that skipped some pixels would
            // leave 9s behind.
            machine.FillBox(0, 0, 639, 199, 9);
            machine.RestoreScreen(planes);
            PixelArray expected = drawn;
            expected[static_cast<std::size_t>(c.y * ScreenWidth + c.x)] = static_cast<std::uint8_t>(c.colour);
            EXPECT_TRUE(*machine.CurrentFrame().pixels == expected) << c.name;
            EXPECT_EQ(machine.ReadPixel(c.x, c.y), c.colour) << c.name;
        }

        // Planes saved by another machine, then the same planes again.
        test::Scene other;
        other.machine.FillBox(100, 50, 140, 60, 12);
        ScreenBuffer elsewhere;
        other.machine.SaveScreen(elsewhere);
        // These planes did not come from a save of this machine, so they must be spread out and
        // not taken for its own last save.
        machine.RestoreScreen(elsewhere);
        EXPECT_TRUE(*machine.CurrentFrame().pixels == *other.machine.CurrentFrame().pixels);
        machine.FillBox(0, 0, 639, 199, 9);
        // This machine has saved only once, so these are again its last saved planes, now restored
        // after foreign ones were on the screen.
        machine.RestoreScreen(saved);
        EXPECT_TRUE(*machine.CurrentFrame().pixels == drawn);
    }

    TEST(Screen, SaveScreenWritesTheFourBitPlanes)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        machine.FillBox(9, 3, 9, 3, 10); // binary 1010: planes 1 and 3
        machine.FillBox(0, 0, 0, 0, 1);
        machine.FillBox(639, 199, 639, 199, 15);
        ScreenBuffer buffer;
        // Fills the buffer with set and clear bits, so the save has to write the zeros too and not
        // just add the ones.
        buffer.planes.fill(0xAA);
        machine.SaveScreen(buffer);

        struct Bit {
            std::size_t byte;
            std::uint8_t mask;
        };
        // For (9, 3) the byte is 3 * 80 + 9 / 8 = 241 within the plane, and 9 % 8 = 1 gives the
        // mask 0x40. Colour 10 sets it in planes 1 and 3 only.
        const std::vector<Bit> set {
            { 0 * 16000 + 0, 0x80 }, // (0, 0) colour 1
            { 1 * 16000 + 3 * 80 + 1, 0x40 }, // (9, 3), plane 1
            { 3 * 16000 + 3 * 80 + 1, 0x40 }, // (9, 3), plane 3
            { 0 * 16000 + 15999, 0x01 }, // (639, 199) colour 15, every plane
            { 1 * 16000 + 15999, 0x01 },
            { 2 * 16000 + 15999, 0x01 },
            { 3 * 16000 + 15999, 0x01 },
        };
        // Starts at zero, so each bit not listed above is expected to be clear.
        std::array<std::uint8_t, 64000> expected {};
        for (Bit bit : set)
            expected[bit.byte] |= bit.mask;
        for (std::size_t byte = 0; byte < expected.size(); ++byte)
            ASSERT_EQ(buffer.planes[byte], expected[byte]) << "plane " << byte / 16000 << ", byte " << byte % 16000;
    }

    // Every pixel of the screen in a colour that changes from pixel to pixel
    // and row to row, so that every bit of every plane byte, and both bytes
    // of each pair the planes are written in, are seen; each expected plane
    // byte is gathered bit by bit from the colours as they were drawn.
    TEST(Screen, SaveScreenWritesEveryPlaneBitOfAWholeScreenOfColours)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        // The product term makes the step between neighbours vary across the screen, so the
        // colours do not simply repeat from one byte to the next.
        const auto colourAt = [](int x, int y) { return (x * 7 + y * 13 + x * y / 5) % 16; };
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 640; ++x)
                machine.FillBox(x, y, x, y, colourAt(x, y));
        }
        ScreenBuffer buffer;
        machine.SaveScreen(buffer);

        std::array<std::uint8_t, 64000> expected {};
        for (int plane = 0; plane < 4; ++plane) {
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 640; ++x) {
                    // Takes bit number plane of the colour. The leftmost of eight pixels goes into
                    // the highest bit of the byte.
                    if ((colourAt(x, y) >> plane & 1) != 0)
                        expected[static_cast<std::size_t>(plane * 16000 + y * 80 + x / 8)] |= 0x80 >> (x % 8);
                }
            }
        }
        for (std::size_t byte = 0; byte < expected.size(); ++byte)
            ASSERT_EQ(buffer.planes[byte], expected[byte]) << "plane " << byte / 16000 << ", byte " << byte % 16000;
    }

    TEST(Screen, CurrentFrameShowsTheModeAndThePointer)
    {
        test::Scene scene(HeadlessHost::Options { .mouseButtons = 2 });
        Machine& machine = scene.machine;
        // Asking for the buttons also resets the driver, which leaves the pointer hidden; the
        // single show below then brings the counter from -1 to 0.
        ASSERT_NE(machine.MouseButtons(), 0);
        EXPECT_FALSE(machine.CurrentFrame().pointerVisible);
        machine.ShowMousePointer();
        machine.SetMousePosition(100, 50);
        Frame frame = machine.CurrentFrame();
        EXPECT_TRUE(frame.pointerVisible);
        EXPECT_EQ(frame.pointerX, 100);
        EXPECT_EQ(frame.pointerY, 50);
        EXPECT_EQ(frame.mode, ScreenMode::Graphics);

        machine.SetTextScreen();
        frame = machine.CurrentFrame();
        EXPECT_EQ(frame.mode, ScreenMode::Text);
        // Stops before the cells are dereferenced if the text screen brought none. The first cell
        // must then be a blank.
        ASSERT_NE(frame.cells, nullptr);
        EXPECT_EQ((*frame.cells)[0].character, ' ');
    }

    TEST(Screen, AChangedPaletteOrScreenIsShownAtTheNextWait)
    {
        test::Scene scene;
        Machine& machine = scene.machine;
        machine.SetGraphicsScreen();
        machine.SetColours(13, 1);
        // Nothing is drawn in between, so the palette change alone has to be enough for the wait
        // to present a new frame.
        machine.DelayTicks(1);
        EXPECT_EQ(scene.host.LastFrame().palette[0], StandardPalette[1]);
        machine.SetTextScreen();
        machine.DelayTicks(1);
        EXPECT_EQ(scene.host.LastFrame().mode, ScreenMode::Text);
        // Going to the text screen also puts index 0 back to its standard colour, and the host
        // must see both changes in the same frame.
        EXPECT_EQ(scene.host.LastFrame().palette[0], StandardPalette[0]);
        machine.SetGraphicsScreen();
        machine.DelayTicks(1);
        EXPECT_EQ(scene.host.LastFrame().mode, ScreenMode::Graphics);
    }

} // namespace
} // namespace zorvano
