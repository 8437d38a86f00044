// The sound switch: the cues' sounds, the silence when the sound is off, and
// the S command's messages on the status line.
#include "board/cues.hpp"
#include "support/scene.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using Tones = std::vector<test::Scene::Tone>;

    TEST(SoundSwitch, CuesAndGuardedSoundsPlayWhileSoundIsOn)
    {
        // Beeps are counted by Bells and leave no entry in Tones, so five calls give four tones
        // and one bell.
        test::Scene scene;
        CueHigh(scene.machine);
        CueLow(scene.machine);
        CueBeep(scene.machine);
        scene.machine.Sound(500, 1.0);
        scene.machine.SoundTune("MBo2 X", { "L16C" });
        // Lengths are in clock ticks, as Sound takes them. The tune's sixteenth note lasts 0.125
        // s, sounds for 7/8 of that, and PitHz / 65536 turns seconds into ticks, giving about
        // 1.99.
        EXPECT_EQ(scene.Tones(),
            (Tones { { 300, 0.3 }, { 200, 0.2 }, { 500, 1.0 }, { 262, 0.125 * 7 / 8 * PitHz / 65536 } }));
        EXPECT_EQ(scene.Bells(), 1);
        EXPECT_TRUE(scene.machine.InBackgroundMode());
    }

    TEST(SoundSwitch, SoundOffSilencesEverySoundAndKeepsTheTime)
    {
        test::Scene scene;
        ToggleSound(scene.machine);
        ASSERT_EQ(scene.machine.soundOff, 1);
        // Read only after the toggle, because its own message takes 36 ticks.
        const std::uint64_t now = scene.host.NowPit();
        CueHigh(scene.machine);
        CueLow(scene.machine);
        CueBeep(scene.machine);
        scene.machine.Sound(500, 1.0);
        scene.machine.Sound(600, 0.7);
        scene.machine.SoundTune("MBo2 X", { "L16CDEFGBA" });
        CueBeep(scene.machine);
        EXPECT_TRUE(scene.host.Sounds().empty());
        EXPECT_EQ(scene.host.NowPit(), now);
        EXPECT_FALSE(scene.machine.InBackgroundMode()) << "a tune not played sets no mode";
    }

    TEST(SoundSwitch, ToggleSoundTwiceSaysSoForTwoSecondsEach)
    {
        test::Scene scene;
        scene.machine.MoveTextCursor(2, 38);
        scene.machine.PrintText("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        std::vector<std::string> shown;
        // Each message stands for 36 ticks, the first over ticks 0 to 36 and the second over 36 to
        // 72, so both looks fall ten ticks into a message.
        for (const std::uint64_t tick : { 10, 46 }) {
            HeadlessHost::ScriptedInput look;
            look.atTick = tick;
            look.action = [&] { shown.push_back(scene.TextRow(2)); };
            scene.host.Add(std::move(look));
        }

        ToggleSound(scene.machine);
        EXPECT_EQ(scene.machine.soundOff, 1);
        EXPECT_EQ(scene.host.Ticks(), 36u);
        EXPECT_TRUE(scene.host.Sounds().empty()) << "switching off is silent";

        ToggleSound(scene.machine);
        EXPECT_EQ(scene.machine.soundOff, 0);
        EXPECT_EQ(scene.host.Ticks(), 72u);
        EXPECT_EQ(scene.Tones(), (Tones { { 200, 0.3 } }));
        // The tone starts at tick 36, when the second toggle begins, so it comes before the two
        // seconds of its message and not after them.
        EXPECT_EQ(scene.host.Sounds()[0].startPit, 36 * PitCountsPerTick);

        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].substr(39, 12), "SOUND IS OFF");
        // The trailing blank shows that the last F of OFF has been wiped.
        EXPECT_EQ(shown[1].substr(39, 12), "SOUND IS ON ");
        // The twenty blanks clear columns 40 to 59; the rest of the line stays.
        const std::string row = scene.TextRow(2);
        // The alphabet starts in column 38, so A and B stand in 38 and 39, C to V filled the
        // twenty wiped columns, and W is in column 60. String indexes are one less than the
        // columns.
        EXPECT_EQ(row.substr(37, 2), "AB");
        EXPECT_EQ(row.substr(39, 20), std::string(20, ' '));
        EXPECT_EQ(row.substr(59, 4), "WXYZ");
        EXPECT_EQ(row.substr(0, 37), std::string(37, ' '));
    }

} // namespace
} // namespace zorvano
