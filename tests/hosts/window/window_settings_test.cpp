// The window's remembered settings: the file's text, and where the window
// opens from them on the displays there are now.
#include "hosts/window/window_settings.hpp"
#include "support/print_view_rect.hpp"

#include <gtest/gtest.h>
#include <ostream>

namespace zorvano {

namespace {

    TEST(WindowSettings, WrittenSettingsReadBack)
    {
        // The cases take in negative places, as on a display left of the main one, the smallest
        // size accepted, 640 x 480, and each mark switched on alone, so that two mixed-up marks
        // would not read back equal.
        for (const WindowSettings& settings :
            { WindowSettings { { 171, 0, 1024, 768 }, false }, WindowSettings { { -1900, -20, 640, 480 }, true },
                WindowSettings { { 0, 0, 800, 600 }, false, { true, false } },
                WindowSettings { { 0, 0, 800, 600 }, false, { false, true } } }) {
            EXPECT_EQ(ReadWindowSettings(WriteWindowSettings(settings)), settings) << WriteWindowSettings(settings);
        }
        // Reading back alone would miss a key renamed in both directions, so the exact text is
        // fixed here too.
        EXPECT_EQ(WriteWindowSettings({ { 171, 0, 1024, 768 }, false, { false, true } }),
            "# zorvano's window, written as it closes\nx=171\ny=0\nwidth=1024\nheight=768\nfullscreen=0\n"
            "lastMoveMarks=0\nlegalCellsMarks=1\n");
    }

    TEST(WindowSettings, AFileFromBeforeTheAidsReadsWithThemOff)
    {
        // The two marks may be missing and then read as off. The five keys given here are
        // required: the damaged texts below include one without fullscreen.
        const std::optional<WindowSettings> read
            = ReadWindowSettings("x=10\ny=10\nwidth=800\nheight=600\nfullscreen=1\n");
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, (WindowSettings { { 10, 10, 800, 600 }, true, { false, false } }));
    }

    TEST(WindowSettings, DamagedTextIsIgnored)
    {
        // One fault is enough to refuse the whole text; nothing is repaired. 639 and 479 are each
        // one below the smallest size. 99999999999 does not fit in 32 bits, while 70000 and -70000
        // do and are refused as out of range. A number followed by a space is refused as well.
        const std::string_view damaged[] = {
            "",
            "x=10\ny=10\nwidth=800\nheight=600\n", // no fullscreen
            "x=10\ny=10\nwidth=800\nheight=600\nfullscreen=2\n",
            "x=10\ny=10\nwidth=800\nheight=six hundred\nfullscreen=0\n",
            "x=10\ny=10\nwidth=800\nheight=600 \nfullscreen=0\n",
            "x=10\ny=10\nwidth=800\nheight=600\nfullscreen\n",
            "x=10\ny=10\nwidth=639\nheight=600\nfullscreen=0\n",
            "x=10\ny=10\nwidth=800\nheight=479\nfullscreen=0\n",
            "x=10\ny=10\nwidth=800\nheight=99999999999\nfullscreen=0\n",
            "x=10\ny=10\nwidth=800\nheight=70000\nfullscreen=0\n",
            "x=-70000\ny=10\nwidth=800\nheight=600\nfullscreen=0\n",
            "\x89PNG\r\n\x1a\n",
        };
        for (std::string_view text : damaged)
            EXPECT_FALSE(ReadWindowSettings(text)) << "read from: " << text;
    }

    TEST(WindowSettings, OtherKeysCommentsAndLineEndsPassOver)
    {
        // Mixes both kinds of line end, an empty line, a key the reader does not know and a last
        // line with no line end.
        const std::optional<WindowSettings> read
            = ReadWindowSettings("# a comment\r\nx=5\r\n\r\ny=6\nmaximized=1\nwidth=700\nheight=525\nfullscreen=1");
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, (WindowSettings { { 5, 6, 700, 525 }, true }));
    }

    TEST(WindowSettings, WindowOpensWhereRememberedWhenItFits)
    {
        const ViewRect screen { 0, 0, 1920, 1080 };
        const ViewRect laptop { 0, 0, 1366, 768 };
        const ViewRect small { 0, 0, 800, 600 };
        const ViewRect right { 1920, 0, 1280, 1024 };
        const FrameEdges none {};
        // The first edge is the top, 24 high; the other three are 2 each. On the 1920 x 1080
        // screen that leaves 1916 x 1054 for the window's contents.
        const FrameEdges framed { 24, 2, 2, 2 };
        struct Case {
            const char* what;
            std::optional<WindowSettings> remembered;
            // The order matters: a window that lies on none of these areas is centred on the
            // first.
            std::vector<ViewRect> areas;
            FrameEdges frame;
            // The place of the contents without the frame, which is why a framed window at the
            // very top has y 24.
            ViewRect place;
        };
        // Unframed, 1080 rows allow 1440 columns at 4:3, centred at (1920 - 1440) / 2 = 240.
        // Framed, 1054 rows allow 1404 x 1053, at x 2 + (1916 - 1404) / 2 = 258. A remembered size
        // that fits is kept even when it is not 4:3, and a window partly outside is moved just far
        // enough: 1920 - 800 = 1120. One too large for its screen gets the largest 4:3 size there,
        // centred: 1366 x 768 gives 1024 x 768 at x 171.
        const Case cases[] = {
            { "nothing remembered: the largest 4:3, centred", std::nullopt, { screen }, none, { 240, 0, 1440, 1080 } },
            { "nothing remembered, framed", std::nullopt, { screen }, framed, { 258, 24, 1404, 1053 } },
            { "no display known: as on 1280 x 960", std::nullopt, {}, none, { 0, 0, 1280, 960 } },
            { "remembered, fits", WindowSettings { { 100, 50, 800, 600 }, false }, { screen }, none,
                { 100, 50, 800, 600 } },
            { "remembered, not 4:3, fits", WindowSettings { { 100, 50, 900, 500 }, false }, { screen }, framed,
                { 100, 50, 900, 500 } },
            { "remembered on the second display", WindowSettings { { 2000, 100, 1024, 768 }, false }, { screen, right },
                none, { 2000, 100, 1024, 768 } },
            { "the screen became smaller: the largest that fits", WindowSettings { { 240, 0, 1440, 1080 }, false },
                { laptop }, none, { 171, 0, 1024, 768 } },
            { "too tall with the frame", WindowSettings { { 0, 24, 1024, 768 }, false }, { laptop }, framed,
                { 189, 24, 988, 741 } },
            { "on a screen smaller than the minimum window", WindowSettings { { 0, 0, 1024, 768 }, false }, { small },
                none, { 0, 0, 800, 600 } },
            { "part off the right edge: moved back inside", WindowSettings { { 1500, 300, 800, 600 }, false },
                { screen }, none, { 1120, 300, 800, 600 } },
            { "part above the top: moved below, frame and all", WindowSettings { { 100, -10, 800, 600 }, false },
                { screen }, framed, { 100, 24, 800, 600 } },
            { "off every display: centred on the first", WindowSettings { { 5000, 3000, 800, 600 }, false },
                { screen, right }, none, { 560, 240, 800, 600 } },
            { "its display is gone: centred on the first", WindowSettings { { 2000, 100, 1024, 768 }, false },
                { screen }, none, { 448, 156, 1024, 768 } },
            { "fullscreen: the windowed place as for a window", WindowSettings { { 100, 50, 800, 600 }, true },
                { screen }, none, { 100, 50, 800, 600 } },
        };
        for (const Case& c : cases)
            EXPECT_EQ(StartWindowPlace(c.remembered, c.areas, c.frame), c.place) << c.what;
    }

} // namespace
} // namespace zorvano
