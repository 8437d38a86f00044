// The window's screenshot (F12): the picture at 1280 x 960 with sharp pixels and
// no pointer, and the numbers of the files it is written to.
#include "hosts/common/screenshot.hpp"
#include "hosts/headless/headless_host.hpp"
#include "support/scene.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    Rgb At(const std::vector<std::uint8_t>& rgb, int width, int x, int y)
    {
        // Three bytes to a pixel, row after row without padding: pixel 1, 4 at width 1280 starts
        // at (4 * 1280 + 1) * 3 = 15363. The position is not checked, so callers first assert the
        // size of the picture.
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return { rgb[at], rgb[at + 1], rgb[at + 2] };
    }

    // A PNG file read back as RGB bytes, or nothing.
    std::vector<std::uint8_t> ReadPng(const std::string& bytes, int& width, int& height)
    {
        png_image image {};
        // libpng's simplified reader needs the structure zeroed and its version set before the
        // first call. If the header cannot be read, the result is empty and width and height keep
        // their old values.
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
            return {};
        // The format has to be chosen after the header is read and before the size is computed:
        // PNG_IMAGE_SIZE depends on it, and gives width * height * 3 for RGB.
        image.format = PNG_FORMAT_RGB;
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows, which is the layout At expects. On failure
        // the partly filled buffer is emptied, so it cannot pass for a picture.
        if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0)
            rgb.clear();
        png_image_free(&image);
        return rgb;
    }

    // Each screen row in a colour of its own among 16, each column too: row
    // y, column x in index (y + x / 40) % 16.
    PixelArray Stripes()
    {
        PixelArray pixels {};
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                pixels[static_cast<std::size_t>(y * ScreenWidth + x)] = static_cast<std::uint8_t>((y + x / 40) % 16);
        return pixels;
    }

    TEST(Screenshot, EachScreenPixelIsTwoWideAndFourPointEightTall)
    {
        const PixelArray pixels = Stripes();
        Frame frame;
        frame.pixels = &pixels;
        frame.palette = StandardPalette;
        const std::vector<std::uint8_t> rgb = ScreenshotRgb(frame, true);
        ASSERT_EQ(rgb.size(), 1280U * 960U * 3U);
        // The screen pixel under the centre of each picture pixel.
        struct Case {
            int x = 0;
            int y = 0;
            int screenX = 0;
            int screenY = 0;
        };
        // The rows sit on both sides of the 4.8 boundaries. Picture row 4 has its centre at 4.5,
        // and 4.5 / 4.8 = 0.94 is screen row 0; row 5 gives 5.5 / 4.8 = 1.15, row 1. Near the
        // bottom, 954.5 / 4.8 = 198.9 and 955.5 / 4.8 = 199.1 part rows 198 and 199.
        const Case cases[] = {
            { 0, 0, 0, 0 },
            { 1, 4, 0, 0 },
            { 2, 5, 1, 1 },
            { 3, 9, 1, 1 },
            { 79, 10, 39, 2 },
            { 80, 13, 40, 2 },
            { 81, 14, 40, 3 },
            { 640, 480, 320, 100 },
            { 1279, 954, 639, 198 },
            { 1278, 955, 639, 199 },
            { 1279, 959, 639, 199 },
        };
        for (const Case& c : cases) {
            // The same formula as in Stripes: picture pixel 81, 14 shows screen pixel 40, 3, whose
            // index is (3 + 40 / 40) % 16 = 4. An exact match is required, so a blended pixel
            // fails.
            const Rgb want = StandardPalette[(c.screenY + c.screenX / 40) % 16];
            EXPECT_EQ(At(rgb, 1280, c.x, c.y), want)
                << "picture pixel " << c.x << "," << c.y << " shows screen pixel " << c.screenX << "," << c.screenY;
        }
    }

    TEST(Screenshot, TextScreenIsEachFontPixelTwoWideAndTwoPointFourTall)
    {
        TextCellArray cells {};
        // Solid blocks: a full cell in the foreground colour.
        cells[0] = { 219, 0x0E }; // yellow
        cells[1] = { 219, 0x0C }; // light red, the next column
        cells[TextColumns] = { 219, 0x0A }; // light green, the next row
        // The last cell of the screen. 0x8B is colour 11 with the blink bit 0x80 added, so this
        // block alone differs between the two phases.
        cells[TextColumns * 24 + 79] = { 219, 0x8B }; // blinking light cyan
        Frame frame;
        frame.mode = ScreenMode::Text;
        frame.cells = &cells;
        const std::vector<std::uint8_t> on = ScreenshotRgb(frame, true);
        const std::vector<std::uint8_t> off = ScreenshotRgb(frame, false);
        ASSERT_EQ(on.size(), 1280U * 960U * 3U);
        struct Case {
            int x = 0;
            int y = 0;
            Rgb shown {};
        };
        // A cell of 8 x 16 font pixels is 16 x 38.4 picture pixels.
        const Case cases[] = {
            { 0, 0, StandardPalette[14] },
            { 15, 37, StandardPalette[14] },
            { 16, 0, StandardPalette[12] },
            { 15, 38, StandardPalette[10] },
            { 31, 37, StandardPalette[12] },
            { 31, 38, StandardPalette[0] },
            { 32, 0, StandardPalette[0] },
            { 1264, 922, StandardPalette[11] },
            { 1264, 921, StandardPalette[0] },
            { 1279, 959, StandardPalette[11] },
            { 1263, 959, StandardPalette[0] },
        };
        for (const Case& c : cases)
            EXPECT_EQ(At(on, 1280, c.x, c.y), c.shown) << "picture pixel " << c.x << "," << c.y;
        EXPECT_EQ(At(off, 1280, 1279, 959), StandardPalette[0]) << "the blinking block in its hidden phase";
    }

    TEST(Screenshot, IsTheHeadlessScreenshotEnlargedWithoutThePointer)
    {
        test::TempFolder folder;
        test::Scene scene;
        scene.BuildBoard();
        std::array<std::string, 14> rows = test::BlankRows();
        rows[0] = "WRLWRLWRLWRLWRLWRLWRLWR";
        rows[6] = "LLLLLLLLLLLRWLLLLLLLLLL";
        rows[13] = "RRRRRRRRRRRRRRRRRRRRRRW";
        scene.LayOut(rows);
        scene.machine.SetColours(13, 4);
        Frame frame = scene.machine.CurrentFrame();
        // The pointer is switched on inside the picture so that an arrow drawn into only one of
        // the two files shows up as differing pixels.
        frame.pointerVisible = true;
        frame.pointerX = 300;
        frame.pointerY = 100;

        const std::filesystem::path file = folder.Path() / "screen.png";
        ASSERT_TRUE(HeadlessHost::WritePng(frame, file));
        const FileRead headless = ReadFileAt(file, 1 << 20);
        ASSERT_FALSE(headless.failure);
        int width = 0;
        int height = 0;
        const std::vector<std::uint8_t> small = ReadPng(headless.contents, width, height);
        // The sizes are asserted before any pixel is read, which also catches a failed decode,
        // since width and height would still be 0.
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 200);

        const std::optional<std::string> png = ScreenshotPng(frame, true);
        ASSERT_TRUE(png);
        const std::vector<std::uint8_t> large = ReadPng(*png, width, height);
        ASSERT_EQ(width, 1280);
        ASSERT_EQ(height, 960);
        int wrong = 0;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 1280; ++x) {
                // The screen pixel under the picture pixel's centre.
                const int screenX = x / 2;
                // Adding 0.5 takes the centre of the picture row, and the cast drops the fraction:
                // row 5 gives 5.5 * 200 / 960 = 1.15, screen row 1.
                const int screenY = static_cast<int>((y + 0.5) * 200.0 / 960.0);
                // The count rises only on a mismatch, because && skips its right side otherwise.
                // The first five are reported with their positions, and the rest only add to the
                // total checked at the end.
                if (At(large, 1280, x, y) != At(small, 640, screenX, screenY) && ++wrong <= 5)
                    ADD_FAILURE() << "picture pixel " << x << "," << y << " is not screen pixel " << screenX << ","
                                  << screenY;
            }
        }
        EXPECT_EQ(wrong, 0);
    }

    TEST(Screenshot, NumbersFollowTheHighestInTheFolder)
    {
        struct Case {
            std::vector<std::string> names;
            std::string next;
        };
        // The number is one above the highest, not the first gap: 7 and 2 give 8. Four digits are
        // a minimum, so 9999 is followed by 10000. Names that do not match in full, including case
        // and ending, do not count, and neither does a number of 23 digits, so that case goes on
        // from 2 to 3.
        const Case cases[] = {
            { {}, "zorvano-0001.png" },
            { { "ZORVNO.GM", "ZORVANO.SCR", "NOMOUSE" }, "zorvano-0001.png" },
            { { "zorvano-0001.png", "zorvano-0002.png" }, "zorvano-0003.png" },
            { { "zorvano-0007.png", "zorvano-0002.png" }, "zorvano-0008.png" },
            { { "zorvano-9999.png" }, "zorvano-10000.png" },
            { { "zorvano-0004.png.tmp", ".zorvano-0005.png.tmp", "zorvano-00x6.png", "zorvano-.png", "zorvano-0009.jpg",
                  "Zorvano-0010.png" },
                "zorvano-0001.png" },
            { { "zorvano-99999999999999999999999.png", "zorvano-0002.png" }, "zorvano-0003.png" },
        };
        for (const Case& c : cases) {
            std::string names;
            for (const std::string& name : c.names)
                names += name + " ";
            EXPECT_EQ(NextScreenshotName(c.names), c.next) << "among: " << names;
        }
    }

} // namespace
} // namespace zorvano
