// The headless host: its script, its virtual clock and calendar, and the PNG
// screenshots it writes.
#include "hosts/headless/headless_host.hpp"
#include "machine/font/font.hpp"
#include "machine/machine.hpp"
#include "support/scene.hpp"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <png.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace zorvano {
namespace {

    // Builds a step tied to a clock tick. Its waitTicks and events stay at their defaults, so a
    // test that also wants a key pushes it onto the returned step before adding it to the host.
    HeadlessHost::ScriptedInput At(std::uint64_t tick, std::function<void()> action)
    {
        HeadlessHost::ScriptedInput step;
        step.atTick = tick;
        step.action = std::move(action);
        return step;
    }

    // The host is declared before the machine because the machine is built on it: members are made
    // in this order and destroyed in reverse.
    struct Session {
        HeadlessHost host;
        Machine machine { host };
        // Clock readings in the order the actions ran. One test also pushes 1000 here as a marker,
        // which is not a reading.
        std::vector<std::uint64_t> ticksSeen;

        // The returned action reads the clock when the step is carried out, not when it is
        // scripted. It holds this, so the Session must stay where it is for as long as the step
        // may still run.
        std::function<void()> NoteTick()
        {
            return [this] { ticksSeen.push_back(host.Ticks()); };
        }
    };

    TEST(HeadlessHost, WaitingForInputWithNothingLeftEndsTheScript)
    {
        Session run;
        run.host.AddText("a");
        // WaitKeyInSet hands back the capital for a typed small letter; WaitKeyOrMouse, tested
        // further down, keeps the case as typed.
        EXPECT_EQ(run.machine.WaitKeyInSet(""), 'A');
        // With the script used up, a wait for the player could never end, so the host throws
        // ScriptEnded instead of hanging the test run.
        EXPECT_THROW((void)run.machine.WaitKeyInSet(""), ScriptEnded);
        EXPECT_THROW((void)run.machine.WaitKeyOrMouse(1), ScriptEnded);
    }

    TEST(HeadlessHost, OnIdleMayGiveMoreInput)
    {
        Session run;
        int idleCalls = 0;
        // The first call adds a key, so the wait goes on and returns it. The second call, made by
        // the next wait, adds nothing, and that is what lets ScriptEnded through; hence two calls
        // in all.
        run.host.onIdle = [&] {
            if (++idleCalls == 1)
                run.host.AddText("k");
        };
        EXPECT_EQ(run.machine.WaitKeyInSet(""), 'K');
        EXPECT_THROW((void)run.machine.WaitKeyInSet(""), ScriptEnded);
        EXPECT_EQ(idleCalls, 2);
    }

    TEST(HeadlessHost, ADelayLeavesPlainInputForTheNextWaitForThePlayer)
    {
        Session run;
        run.host.AddText("z");
        // One second at about 18.2 ticks a second is 18 whole ticks. The delay must leave the
        // scripted key alone, so no key is pending after it.
        run.machine.DelaySeconds(1);
        EXPECT_EQ(run.machine.PendingKeys(), 0u);
        EXPECT_EQ(run.host.Ticks(), 18u);
        EXPECT_EQ(run.machine.WaitKeyInSet(""), 'Z');
        EXPECT_EQ(run.host.Ticks(), 18u) << "plain input takes no time";
    }

    TEST(HeadlessHost, TimedStepsComeInTheOrderOfTheirTicks)
    {
        Session run;
        // Added as 20, 7, 7, 90 but carried out by tick. The 1000 tells the second step at tick 7
        // from the first, showing that equal ticks keep the order of adding. Two seconds come to
        // 36 ticks, so the step at 90 is not reached.
        run.host.Add(At(20, run.NoteTick()));
        run.host.Add(At(7, run.NoteTick()));
        run.host.Add(At(7, [&] { run.ticksSeen.push_back(1000); }));
        run.host.Add(At(90, run.NoteTick()));
        run.machine.DelaySeconds(2);
        EXPECT_EQ(run.ticksSeen, (std::vector<std::uint64_t> { 7, 1000, 20 }));
        EXPECT_EQ(run.host.Ticks(), 36u);
    }

    TEST(HeadlessHost, APlainStepsWaitCarriesOutTheTimedStepsOnTheWay)
    {
        Session run;
        run.host.Add(At(10, run.NoteTick()));
        // A plain step sets waitTicks and leaves atTick alone. Its 30 ticks run from tick 0, and
        // the timed step at 10 falls inside them without making them longer: the clock ends at 30,
        // not 40.
        HeadlessHost::ScriptedInput later;
        later.waitTicks = 30;
        later.action = run.NoteTick();
        later.events.push_back({ .kind = HostEvent::Kind::Key, .key = *KeyForCharacter('w') });
        run.host.Add(std::move(later));

        EXPECT_EQ(run.machine.WaitKeyInSet("W"), 'W');
        EXPECT_EQ(run.ticksSeen, (std::vector<std::uint64_t> { 10, 30 }));
        EXPECT_EQ(run.host.Ticks(), 30u);
    }

    TEST(HeadlessHost, AWaitForThePlayerMovesOnToTheNextTimedStep)
    {
        Session run;
        // The action is empty, so this step brings just a key. Nothing else is scripted, and the
        // wait moves the clock straight from 0 to 50 to reach it.
        HeadlessHost::ScriptedInput typed = At(50, {});
        typed.events.push_back({ .kind = HostEvent::Kind::Key, .key = *KeyForCharacter('y') });
        run.host.Add(std::move(typed));
        EXPECT_EQ(run.machine.WaitKeyInSet("Y"), 'Y');
        EXPECT_EQ(run.host.Ticks(), 50u);
    }

    TEST(HeadlessHost, AStepWhoseTickHasPassedNeverTurnsTheClockBack)
    {
        Session run;
        run.machine.DelayTicks(10);
        // The clock already stands at 10 when a step for tick 5 is added. The next delay carries
        // it out late, so it notes 10, and the delay still ends one tick on, at 11.
        run.host.Add(At(5, run.NoteTick()));
        run.machine.DelayTicks(1);
        EXPECT_EQ(run.ticksSeen, (std::vector<std::uint64_t> { 10 }));
        EXPECT_EQ(run.host.Ticks(), 11u);
    }

    TEST(HeadlessHost, TimedStepsDueByAWaitForThePlayerComeBeforeItsKey)
    {
        // A typed key waits no ticks, but the timed steps whose ticks have
        // come are carried out first, as before any plain step.
        Session run;
        run.machine.DelayTicks(10);
        HeadlessHost::ScriptedInput late = At(5, run.NoteTick());
        late.events.push_back({ .kind = HostEvent::Kind::Key, .key = *KeyForCharacter('x') });
        run.host.Add(std::move(late));
        run.host.AddText("q");
        // The x comes first although both keys are ready, and the late step notes tick 10, not 5.
        EXPECT_EQ(run.machine.WaitKeyInSet(""), 'X');
        EXPECT_EQ(run.machine.WaitKeyInSet(""), 'Q');
        EXPECT_EQ(run.ticksSeen, (std::vector<std::uint64_t> { 10 }));
        EXPECT_EQ(run.host.Ticks(), 10u);
    }

    TEST(HeadlessHost, AClickMovesThePointerAndPressesTheButton)
    {
        HeadlessHost host(HeadlessHost::Options { .mouseButtons = 2 });
        Machine machine(host);
        (void)machine.MouseButtons();
        // A click is one step of three events: a move, then two button events at the same place.
        // The wait below must count one press from it, not two.
        host.AddClick(100, 60, MouseButton::Right);
        const InputEvent event = machine.WaitKeyOrMouse(1);
        EXPECT_EQ(event.rightPresses, 1);
        EXPECT_EQ(event.leftPresses, 0);
        EXPECT_EQ(machine.GetMousePosition().x, 100);
        EXPECT_EQ(machine.GetMousePosition().y, 60);
    }

    TEST(HeadlessHost, AddTextTypesLineEndsWithEnter)
    {
        Session run;
        run.host.AddText("Ab\n");
        EXPECT_EQ(run.machine.WaitKeyOrMouse(0).character, 'A');
        EXPECT_EQ(run.machine.WaitKeyOrMouse(0).character, 'b');
        // The line end arrives as the Enter key, with character 13 (carriage return) and scan code
        // 28, not as character 10.
        const InputEvent enter = run.machine.WaitKeyOrMouse(0);
        EXPECT_EQ(enter.character, 13);
        EXPECT_EQ(enter.scanCode, 28);
    }

    // What the host hands over at each wait for the player, one entry an
    // event: "key <scan code>", or the pointer event and its place.
    std::vector<std::string> EventsOfEachWait(HeadlessHost& host, int waits)
    {
        // The list does not mark where one wait ends and the next begins; the number of waits
        // checks that. Were two keys handed over together, a later wait would find the script used
        // up and throw ScriptEnded.
        std::vector<std::string> seen;
        for (int wait = 0; wait < waits; ++wait) {
            // The deadline is Forever, so scripted input has to end this wait. The inner loop then
            // empties the host's queue before the next wait, so leftovers can't be mistaken for
            // that wait's events.
            host.WaitUntil(Forever, WaitKind::Input);
            while (const std::optional<HostEvent> event = host.NextEvent()) {
                if (event->kind == HostEvent::Kind::Key)
                    seen.push_back("key " + std::to_string(event->key.scanCode));
                else
                    seen.push_back((event->kind == HostEvent::Kind::PointerMoved ? "move " : "button ")
                        + std::to_string(event->x) + "," + std::to_string(event->y));
            }
        }
        return seen;
    }

    TEST(HeadlessHost, KeysScriptedAfterStepsCarriedOutComeAloneAndInOrder)
    {
        // Keys and other steps scripted in turn come at the waits in the
        // order they were added, each alone: none of a step's events may
        // come back with a key scripted after it was carried out.
        HeadlessHost host;
        host.AddClick(10, 20);
        host.AddText("ab");
        // Three waits for five events: the click's three together, then a (scan code 30) and b
        // (48), each alone.
        EXPECT_EQ(EventsOfEachWait(host, 3),
            (std::vector<std::string> { "move 10,20", "button 10,20", "button 10,20", "key 30", "key 48" }));
        // These steps are added after the first ones were carried out, with a click between the
        // keys. Four waits must give c, d, the whole click and e, with nothing from the first
        // round.
        host.AddText("cd");
        host.AddClick(30, 40);
        host.AddText("e");
        EXPECT_EQ(EventsOfEachWait(host, 4),
            (std::vector<std::string> { "key 46", "key 32", "move 30,40", "button 30,40", "button 30,40", "key 18" }));
        EXPECT_THROW(host.WaitUntil(Forever, WaitKind::Input), ScriptEnded);
    }

    TEST(HeadlessHost, TheCalendarMovesOnWithTheClock)
    {
        struct Case {
            const char* name;
            CalendarTime start;
            std::uint64_t seconds;
            CalendarTime expected;
        };
        // Each case carries into a different field. For example, 12:59:30 and 95 seconds: 30 + 95
        // = 125 seconds is 2 minutes and 5 seconds, 59 + 2 = 61 minutes is an hour and 1 minute,
        // giving 13:01:05. February is tried both in 1992, a leap year, and in 1990.
        const std::vector<Case> cases {
            { "within a minute", { 1990, 3, 15, 12, 0, 0 }, 42, { 1990, 3, 15, 12, 0, 42 } },
            { "over the hour", { 1990, 3, 15, 12, 59, 30 }, 95, { 1990, 3, 15, 13, 1, 5 } },
            { "over midnight", { 1990, 3, 15, 23, 59, 59 }, 1, { 1990, 3, 16, 0, 0, 0 } },
            { "over a month end", { 1990, 4, 30, 23, 59, 50 }, 20, { 1990, 5, 1, 0, 0, 10 } },
            { "into a leap day", { 1992, 2, 28, 23, 59, 59 }, 1, { 1992, 2, 29, 0, 0, 0 } },
            { "past February", { 1990, 2, 28, 23, 0, 0 }, 3600, { 1990, 3, 1, 0, 0, 0 } },
            { "over the year end", { 1990, 12, 31, 23, 59, 59 }, 2, { 1991, 1, 1, 0, 0, 1 } },
            { "two days on", { 1990, 3, 15, 12, 0, 0 }, 2 * 86400, { 1990, 3, 17, 12, 0, 0 } },
        };
        for (const Case& c : cases) {
            // A new host for each case, so that its clock starts from zero at the case's start
            // time.
            HeadlessHost host(HeadlessHost::Options { .start = c.start });
            // WaitUntil takes a point on the clock in PIT counts, not a length. The product needs
            // 64 bits: at 1193182 counts a second, 3600 seconds is 4295455200 counts, already past
            // 32 bits.
            host.WaitUntil(c.seconds * PitHz, WaitKind::Delay);
            const CalendarTime now = host.LocalTime();
            // Both times are compared as text, so a failure prints two readable dates.
            const auto text = [](const CalendarTime& t) {
                return std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) + " "
                    + std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
            };
            EXPECT_EQ(text(now), text(c.expected)) << c.name;
        }
    }

    TEST(HeadlessHost, TheCalendarCountsWholeSecondsOnly)
    {
        HeadlessHost host;
        // One count short of a second must still read 0. The second call names the point PitHz
        // itself, so it moves the clock by a single count.
        host.WaitUntil(PitHz - 1, WaitKind::Delay);
        EXPECT_EQ(host.LocalTime().second, 0);
        host.WaitUntil(PitHz, WaitKind::Delay);
        EXPECT_EQ(host.LocalTime().second, 1);
    }

    // A PNG read back as three bytes a pixel.
    struct ReadBack {
        // Stays false unless the whole picture was decoded, so a test must check it before reading
        // pixels.
        bool ok = false;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgb;

        // The rows are packed without padding: at width 640, pixel (1, 2) starts at byte (2 * 640
        // + 1) * 3 = 3843. x and y must lie inside the picture.
        [[nodiscard]] Rgb At(int x, int y) const
        {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
            return { rgb[at], rgb[at + 1], rgb[at + 2] };
        }
    };

    ReadBack ReadPng(const std::filesystem::path& file)
    {
        ReadBack result;
        // libpng's simplified reader wants the structure zeroed and its version set before the
        // first call.
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, file.string().c_str()) == 0)
            return result;
        // The format must be chosen between the two read calls, and before PNG_IMAGE_SIZE, which
        // works out the buffer size from it: 640 x 200 x 3 = 384000 bytes for a graphics screen.
        image.format = PNG_FORMAT_RGB;
        result.width = static_cast<int>(image.width);
        result.height = static_cast<int>(image.height);
        result.rgb.resize(PNG_IMAGE_SIZE(image));
        // A row stride of 0 means tightly packed rows, which ReadBack::At relies on.
        result.ok = png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr) != 0;
        png_image_free(&image);
        return result;
    }

    TEST(HeadlessHost, WritePngShowsTheGraphicsScreenThroughItsPalette)
    {
        test::TempFolder folder;
        PixelArray pixels {};
        // Each colour runs for three pixels and the pattern shifts from row to row, so swapped or
        // displaced rows and columns show up. All 16 indices occur, and pixel (0, 0) has index 0.
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x)
                pixels[static_cast<std::size_t>(y * ScreenWidth + x)] = static_cast<std::uint8_t>((x / 3 + y) % 16);
        }
        Frame frame;
        frame.pixels = &pixels;
        frame.palette = StandardPalette;
        // Index 0 is given another colour so that a writer using the standard palette instead of
        // the frame's own would fail.
        frame.palette[0] = StandardPalette[1];
        // The pointer is the host's overlay, never part of a screenshot.
        frame.pointerVisible = true;
        // The place lies inside the picture, so a pointer drawn into the file would be counted
        // among the wrong pixels.
        frame.pointerX = 10;
        frame.pointerY = 10;

        const std::filesystem::path file = folder.Path() / "screen.png";
        ASSERT_TRUE(HeadlessHost::WritePng(frame, file));
        const ReadBack png = ReadPng(file);
        ASSERT_TRUE(png.ok);
        ASSERT_EQ(png.width, 640);
        ASSERT_EQ(png.height, 200);
        // Mismatches are counted so that a broken picture gives one failure, not up to 128000.
        int wrong = 0;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const std::uint8_t index = pixels[static_cast<std::size_t>(y * ScreenWidth + x)];
                wrong += png.At(x, y) == frame.palette[index] ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(png.At(0, 0), StandardPalette[1]) << "index 0 is shown in the colour SetColours gave it";
    }

    TEST(HeadlessHost, WritePngShowsTheTextScreenInTheTallFont)
    {
        test::TempFolder folder;
        TextCellArray cells {};
        cells[0] = { 'A', 0x1E }; // yellow on blue
        // The last cell of the 25 rows of 80. The high bit of 0x8C is the blink flag, not part of
        // the paper colour: the ink is 12 and the paper 0, not 8.
        cells[TextColumns * 24 + 79] = { 'z', 0x8C }; // blinking light red on black
        Frame frame;
        frame.mode = ScreenMode::Text;
        frame.cells = &cells;

        const std::filesystem::path file = folder.Path() / "text.png";
        ASSERT_TRUE(HeadlessHost::WritePng(frame, file));
        const ReadBack png = ReadPng(file);
        ASSERT_TRUE(png.ok);
        ASSERT_EQ(png.width, 640);
        ASSERT_EQ(png.height, 400);

        // A cell covers 8 x 16 pixels and the high bit of a glyph line is its leftmost pixel. Cell
        // (24, 79) therefore covers x 632 to 639 and y 384 to 399, the picture's bottom right
        // corner.
        const auto expectCell = [&](int row, int column, std::uint8_t character, Rgb ink, Rgb paper) {
            const Glyph8x16& glyph = Font8x16()[character];
            for (int line = 0; line < 16; ++line) {
                for (int bit = 0; bit < 8; ++bit) {
                    const bool on = (glyph[static_cast<std::size_t>(line)] & (0x80 >> bit)) != 0;
                    EXPECT_EQ(png.At(column * 8 + bit, row * 16 + line), on ? ink : paper)
                        << "cell " << row << "," << column << " line " << line << " bit " << bit;
                }
            }
        };
        // With an empty glyph, the check of the A cell below would pass on a picture that shows no
        // letter at all.
        ASSERT_NE(Font8x16()['A'], Glyph8x16 {}) << "the font has a glyph for A";
        expectCell(0, 0, 'A', StandardPalette[14], StandardPalette[1]);
        expectCell(24, 79, 'z', StandardPalette[12], StandardPalette[0]);
        expectCell(12, 40, ' ', StandardPalette[7], StandardPalette[0]);
    }

    TEST(HeadlessHost, WritePngFailsWhenTheFileCannotBeWritten)
    {
        test::TempFolder folder;
        PixelArray pixels {};
        Frame frame;
        frame.pixels = &pixels;
        // The parent folder does not exist and WritePng must not report success. The second call
        // has a writable place but a frame with no pixels to show.
        EXPECT_FALSE(HeadlessHost::WritePng(frame, folder.Path() / "no such folder" / "screen.png"));
        EXPECT_FALSE(HeadlessHost::WritePng(Frame {}, folder.Path() / "nothing shown.png"));
    }

    TEST(HeadlessHost, AScreenshotWhoseWriteFailsLeavesWhatWasThere)
    {
        // The write fails part way, as on a full disk: a child process may
        // make no file larger than 4 KB, and the picture is noise that no
        // PNG packs that small.
        test::TempFolder folder;
        const std::filesystem::path file = folder.Path() / "screen.png";
        // The stream is a temporary, closed at the end of this statement, so the old contents are
        // on disk before the fork.
        std::ofstream(file, std::ios::binary) << "the screenshot before";
        PixelArray pixels {};
        std::uint32_t noise = 12345;
        for (std::uint8_t& pixel : pixels) {
            noise = noise * 1103515245 + 12345;
            // Takes bits 16 to 19, as the low bits of such a generator repeat after a few steps.
            // At four bits a pixel, 128000 pixels of noise hold about 64000 bytes, far over the
            // limit.
            pixel = static_cast<std::uint8_t>(noise >> 16 & 0x0F);
        }
        Frame frame;
        frame.pixels = &pixels;
        frame.palette = StandardPalette;

        // The size limit belongs to a process, so it is set in a child and leaves the test
        // program's own files alone. The child leaves by _exit, so it neither runs the remaining
        // tests nor flushes output buffers copied from the parent.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default, going over the limit kills the process with this signal. Ignored, it
            // turns into a failed write that WritePng can report, and the child exits normally as
            // the parent expects.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit small { 4096, 4096 };
            ::setrlimit(RLIMIT_FSIZE, &small);
            ::_exit(HeadlessHost::WritePng(frame, file) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "the write was said to have worked";
        std::ifstream kept(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the screenshot before");
        // The one entry allowed is screen.png itself.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1)
            << "no temporary file is left";
    }

    TEST(HeadlessHost, TheScreenIsShownWhenTheProgramWaits)
    {
        Session run;
        // Nothing has been shown before the first wait; even a delay of one tick makes the machine
        // hand its frame to the host.
        EXPECT_EQ(run.host.LastFrame().pixels, nullptr);
        run.machine.DelayTicks(1);
        EXPECT_NE(run.host.LastFrame().pixels, nullptr);
        EXPECT_EQ(run.host.LastFrame().mode, ScreenMode::Graphics);
    }

} // namespace
} // namespace zorvano
