// The start of a run: the title as it is seen and heard, the choice between
// mouse and keyboard play, and keys typed while the title plays.
#include "flow/run_program.hpp"
#include "flow/steps.hpp"
#include "flow_scene.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace zorvano::test {
namespace {

    // The title has 21 characters and starts at column 28, so its last letter stands in column 48.
    constexpr std::string_view Title = "ZORVANO STRATEGY GAME";
    // The credit has 46 characters and takes 46 ticks, one character a tick.
    constexpr std::string_view Credit = "By Arvid Penhallo     March 1990   Version 1.0";

    // Screen columns count from 1 and string positions from 0: column 28 with length 21 reads
    // positions 27 to 47. A column of 0 would wrap to a huge position and make substr throw.
    std::string At(const std::string& row, int column, std::size_t length)
    {
        return row.substr(static_cast<std::size_t>(column - 1), length);
    }

    TEST(StartUp, TitleAppearsWithWhiteLastLetterThenLightsUp)
    {
        Scene scene;
        // The callbacks below fill these maps while StartUp runs, and the checks come after it has
        // returned. A callback that never ran leaves its entry empty, and the check on that entry
        // then fails.
        std::map<std::string, std::string> seen;
        std::map<std::string, std::set<int>> ink;
        // During the first second: the title in magenta but for its white "E".
        AtTick(scene.host, 10, [&] {
            seen["title"] = At(scene.TextRow(5), 28, Title.size());
            // InkOf gives the set of colours found in a character cell, so a set of one means that
            // the whole letter has a single colour.
            ink["first letter"] = InkOf(scene.machine, 5, 28);
            ink["last letter"] = InkOf(scene.machine, 5, 48);
        });
        // While the credit line is being typed, part of it stands.
        AtTick(scene.host, 18 + 20, [&] { seen["credit typing"] = At(scene.TextRow(8), 18, Credit.size()); });
        // During the last two seconds: everything, the title all white.
        AtTick(scene.host, 150, [&] {
            // By the timings in the next test the last letter lights up near tick 18 + 46 + 36 +
            // 12 + 19 = 131 and the title ends near 167, so tick 150 falls in the final pause.
            seen["title lit"] = At(scene.TextRow(5), 28, Title.size());
            seen["credit"] = At(scene.TextRow(8), 18, Credit.size());
            seen["enjoy"] = At(scene.TextRow(18), 32, 12);
            ink["first letter lit"] = InkOf(scene.machine, 5, 28);
            ink["twentieth letter lit"] = InkOf(scene.machine, 5, 47);
            ink["credit"] = InkOf(scene.machine, 8, 18);
            // The text starts with a space in column 32, which has no ink, so the colour is read
            // from the E in column 33.
            ink["enjoy"] = InkOf(scene.machine, 18, 33);
        });

        EXPECT_EQ(RunStep(scene.game, Step::StartUp), Step::GameSetup);

        EXPECT_EQ(seen["title"], Title);
        EXPECT_EQ(ink["first letter"], std::set<int> { 13 });
        EXPECT_EQ(ink["last letter"], std::set<int> { 15 });
        const std::string& typing = seen["credit typing"];
        // The length up to the last visible character. If nothing stands there, find_last_not_of
        // gives npos, adding 1 wraps to 0, and the next check fails.
        const std::size_t typed = typing.find_last_not_of(' ') + 1;
        EXPECT_GT(typed, 0U) << typing;
        EXPECT_LT(typed, Credit.size()) << typing;
        // Only the start of the credit is compared, since the exact number of characters at that
        // tick is not fixed here.
        EXPECT_EQ(typing.substr(0, typed), Credit.substr(0, typed));
        EXPECT_EQ(seen["title lit"], Title);
        EXPECT_EQ(seen["credit"], Credit);
        EXPECT_EQ(seen["enjoy"], " ENJOY......");
        EXPECT_EQ(ink["first letter lit"], std::set<int> { 15 });
        EXPECT_EQ(ink["twentieth letter lit"], std::set<int> { 15 });
        EXPECT_EQ(ink["credit"], std::set<int> { 13 });
        EXPECT_EQ(ink["enjoy"], std::set<int> { 10 });
    }

    TEST(StartUp, LeavesOnlyTheEmptyBoardAfterAboutNineSeconds)
    {
        Scene scene;
        ASSERT_EQ(RunStep(scene.game, Step::StartUp), Step::GameSetup);

        // 1 s, 46 ticks of credit, 2 s, 12 ticks, 19 lit letters, 2 s.
        EXPECT_GE(scene.host.Ticks(), 164U);
        // The parts add up to 18 + 46 + 36 + 12 + 19 + 36 = 167 ticks; the bounds allow three
        // either way.
        EXPECT_LE(scene.host.Ticks(), 170U);
        EXPECT_EQ(scene.Letters(), BlankRows());
        EXPECT_EQ(scene.machine.ReadPixel(29, 100), 3) << "left edge line";
        EXPECT_EQ(scene.machine.ReadPixel(605, 100), 3) << "right edge line";
        EXPECT_EQ(scene.TextRow(1), std::string(80, ' '));
        EXPECT_EQ(scene.TextRow(24), std::string(80, ' '));
        // Column 23 is the last one, so entry 24 holds the right edge of the board, the x of the
        // edge line read above.
        EXPECT_EQ(scene.game.ColumnX[24], 605);
        EXPECT_EQ(scene.game.RowY[16], 190);
        EXPECT_EQ(scene.game.turnCounter, 0);
        EXPECT_EQ(scene.game.cursorShown, 0);
    }

    TEST(StartUp, TitleClicksSoundWhateverTheSoundSwitchSays)
    {
        // One longer click comes first, then 19 short ones, 20 in all.
        std::vector<Scene::Tone> clicks { { 100, 0.2 } };
        clicks.insert(clicks.end(), 19, Scene::Tone { 100, 0.1 });
        // Both settings must give the same list, since the title does not heed the switch.
        for (int soundOff : { 0, 1 }) {
            Scene scene;
            scene.machine.soundOff = soundOff;
            ASSERT_EQ(RunStep(scene.game, Step::StartUp), Step::GameSetup);

            EXPECT_EQ(scene.Tones(), clicks) << "soundOff " << soundOff;
            std::vector<std::uint64_t> startTicks;
            // Sounds are stamped in timer counts; dividing turns each start into a clock tick.
            for (const SoundEvent& sound : scene.host.Sounds())
                startTicks.push_back(sound.startPit / PitCountsPerTick);
            // This must stop the test on failure, because the lines below index into the list.
            ASSERT_EQ(startTicks.size(), 20U) << "soundOff " << soundOff;
            // The first letter's click, 12 ticks of stillness, then one
            // click a tick as the other letters light up.
            EXPECT_EQ(startTicks[1] - startTicks[0], 13U) << "soundOff " << soundOff;
            // Starts at 2 because the gap before click 1 is the long one, checked above.
            for (std::size_t i = 2; i < startTicks.size(); ++i)
                EXPECT_EQ(startTicks[i] - startTicks[i - 1], 1U) << "click " << i << ", soundOff " << soundOff;
        }
    }

    TEST(StartUp, MouseIsUsedOnlyWithADriverAndNoMarkerFile)
    {
        struct Case {
            const char* name;
            int mouseButtons;
            bool marker;
            bool mouseMode;
        };
        const Case cases[] = {
            { "driver, no marker", 2, false, true },
            { "driver and NOMOUSE", 2, true, false },
            { "no driver", 0, false, false },
            { "no driver, NOMOUSE", 0, true, false },
        };
        // Each case has its own folder, so a marker file from one cannot reach the next.
        for (const Case& c : cases) {
            TempFolder folder;
            // The temporary stream creates the file and closes it at the end of the statement, so
            // the marker exists before the program starts.
            if (c.marker)
                std::ofstream(folder.Path() / "NOMOUSE") << "";
            Scene scene(StartingAt(0, c.mouseButtons, folder.Path()));
            // The single H answers the coin toss. The next wait for input finds the script used up
            // and throws ScriptEnded, which leaves the game and its screen as they stood in the
            // human's turn.
            Type(scene.host, "H");

            // Runs to the human's first wait, whoever won the toss.
            EXPECT_THROW(RunProgram(scene.game), ScriptEnded) << c.name;

            // mouseActive holds the number of buttons, so it is compared with zero and not with
            // true.
            EXPECT_EQ(scene.game.mouseActive != 0, c.mouseMode) << c.name;
            // Two pixels in from the corner of cell (1, 1) lies on the cursor box, which has
            // colour 12.
            const int cursorPixel = scene.machine.ReadPixel(scene.game.ColumnX[1] + 2, scene.game.RowY[1] + 2);
            EXPECT_EQ(cursorPixel == 12, !c.mouseMode) << c.name << ": the cursor box on cell (1, 1)";
            EXPECT_EQ(scene.machine.CurrentFrame().pointerVisible, c.mouseMode) << c.name;
            // Position 37 is screen column 38, and the 43 characters from there reach the end of
            // the 80-column row.
            EXPECT_EQ(scene.TextRow(2).substr(37), std::string(43, ' ')) << c.name << ": no message";
        }
    }

    TEST(StartUp, KeyTypedDuringTheTitleAnswersTheCoinToss)
    {
        Scene scene;
        HeadlessHost::ScriptedInput early;
        // Tick 50 falls while the credit is still being typed, long before anything asks for a
        // key.
        early.atTick = 50;
        early.events = { KeyEvent(KeyOf('T')) };
        scene.host.Add(std::move(early));

        ASSERT_EQ(RunStep(scene.game, Step::StartUp), Step::GameSetup);
        ASSERT_EQ(RunStep(scene.game, Step::GameSetup), Step::CoinToss);
        // The T must still be waiting after two whole steps. If either had dropped it, the toss
        // would find no key to read.
        const Step first = RunStep(scene.game, Step::CoinToss);

        // Who wins the toss is left to chance, so either turn may follow; the choice itself must
        // be the T.
        EXPECT_TRUE(first == Step::HumanTurn || first == Step::ComputerTurn);
        EXPECT_EQ(scene.game.coinChoice, "T");
    }

} // namespace
} // namespace zorvano::test
