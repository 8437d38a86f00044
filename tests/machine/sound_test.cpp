// The speaker's schedule: tones that wait for one another in foreground
// mode and queue at once in background mode, the notes of music strings,
// and the bell after the queue.
#include "support/scene.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    // Rounds to the nearest whole timer count, a half going away from zero. It serves the lengths
    // of music notes, which are reckoned in seconds; PlayTone takes ticks, so its lengths go
    // through PitOfTicks instead.
    std::uint64_t PitOfSeconds(double seconds)
    {
        return static_cast<std::uint64_t>(std::llround(seconds * PitHz));
    }
    // A tick is 65536 counts, so 0.5 ticks is exactly 32768 counts, while 0.3 ticks is 19660.8 and
    // becomes 19661.
    std::uint64_t PitOfTicks(double ticks)
    {
        return static_cast<std::uint64_t>(std::llround(ticks * 65536.0));
    }
    // The result stays unrounded, because it is compared with durationTicks, where a note's length
    // is expected before rounding to whole counts.
    double TicksOfSeconds(double seconds)
    {
        return seconds * PitHz / 65536.0;
    }

    // A sixteenth at tempo 120 lasts 0.125 s and sounds for 7/8 of it.
    const std::uint64_t SixteenthPit = PitOfSeconds(0.125);
    // This is 0.109375 s in ticks. The other 0.015625 s of the sixteenth is silent but still takes
    // up time in the queue.
    const double SixteenthSoundingTicks = TicksOfSeconds(0.125 * 7 / 8);

    std::vector<int> Frequencies(const test::Scene& scene)
    {
        std::vector<int> frequencies;
        for (const test::Scene::Tone& tone : scene.Tones())
            frequencies.push_back(tone.frequencyHz);
        return frequencies;
    }

    // A foreground tone waits for the sound before it, not for its own end. The second call
    // therefore returns at 32768 counts, when the 0.3-tick tone has only just begun.
    TEST(Sound, ForegroundTonesFollowOneAnother)
    {
        test::Scene scene;
        scene.machine.PlayTone(400, 0.5);
        EXPECT_EQ(scene.host.NowPit(), 0u) << "the first tone returns at once";
        scene.machine.PlayTone(300, 0.3);

        const std::vector<SoundEvent>& sounds = scene.host.Sounds();
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds[0].startPit, 0u);
        EXPECT_EQ(sounds[0].durationPit, PitOfTicks(0.5));
        EXPECT_EQ(sounds[1].startPit, PitOfTicks(0.5)) << "the second starts at the first's end";
        EXPECT_EQ(sounds[1].durationPit, PitOfTicks(0.3));
        EXPECT_EQ(scene.host.NowPit(), PitOfTicks(0.5)) << "the program waited for the first tone";
        EXPECT_EQ(scene.Tones(), (std::vector<test::Scene::Tone> { { 400, 0.5 }, { 300, 0.3 } }));
    }

    TEST(Sound, TheTuneIsQueuedAndTonesAfterItQueueAtOnce)
    {
        test::Scene scene;
        // MB turns on background mode, o2 picks the octave, and X plays the string passed beside
        // the music. The blank is skipped and the lower-case o counts as a command.
        scene.machine.PlayTune("MBo2 X", { "L16CDEFGBA" });
        EXPECT_TRUE(scene.machine.InBackgroundMode());
        EXPECT_EQ(Frequencies(scene), (std::vector<int> { 262, 294, 330, 349, 392, 494, 440 }));
        // This is a copy, so the two tones played further down do not join the seven notes checked
        // here.
        const std::vector<SoundEvent> notes = scene.host.Sounds();
        for (std::size_t note = 0; note < notes.size(); ++note) {
            // Starts are multiples of the already rounded sixteenth, so note 3 begins at 3 *
            // SixteenthPit. Rounding 0.375 s as a whole could give a different count.
            EXPECT_EQ(notes[note].startPit, note * SixteenthPit) << "note " << note;
            EXPECT_EQ(notes[note].durationPit, PitOfSeconds(0.125 * 7 / 8)) << "note " << note;
            EXPECT_DOUBLE_EQ(notes[note].durationTicks, SixteenthSoundingTicks) << "note " << note;
        }

        scene.machine.PlayTone(500, 1.0);
        scene.machine.PlayTone(600, 0.7);
        EXPECT_EQ(scene.host.NowPit(), 0u) << "nothing waited";
        const std::vector<SoundEvent>& sounds = scene.host.Sounds();
        ASSERT_EQ(sounds.size(), 9u);
        EXPECT_EQ(sounds[7].startPit, 7 * SixteenthPit) << "behind the tune's last silent eighth";
        // Tones from PlayTone have no silent part: the second one starts exactly 65536 counts
        // after the first.
        EXPECT_EQ(sounds[8].startPit, 7 * SixteenthPit + PitOfTicks(1.0));
    }

    TEST(Sound, ForegroundNotesWaitForTheWholeNoteBefore)
    {
        test::Scene scene;
        scene.machine.PlayTune("O2L16CD");
        EXPECT_FALSE(scene.machine.InBackgroundMode());
        const std::vector<SoundEvent>& sounds = scene.host.Sounds();
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds[1].startPit, SixteenthPit);
        // The clock has moved by one sixteenth, not two: the tune returns as D starts. The wait
        // covers C's silent eighth too, or D would start after 7/8 of a sixteenth.
        EXPECT_EQ(scene.host.NowPit(), SixteenthPit);
    }

    TEST(Sound, MusicStringsPlayOnlyTheCommandsTheyHold)
    {
        struct Case {
            std::string music;
            std::vector<int> frequencies;
        };
        // Without a valid octave, C sounds at 1047 Hz. O7, an O without digits and a number too
        // long for an integer all leave that octave in place, so the long one must not wrap round
        // to a valid value. Unknown characters are passed over without spoiling the note behind
        // them, and an X with no reference plays nothing.
        const std::vector<Case> cases {
            { "o2cdefgba", { 262, 294, 330, 349, 392, 494, 440 } },
            { "O6 C D E F G A B", { 4186, 4699, 5274, 5588, 6272, 7040, 7902 } },
            { "O0CB", { 65, 123 } },
            { "C", { 1047 } },
            { "O7C", { 1047 } },
            { "OC", { 1047 } },
            { "O99999999999999999999999C", { 1047 } },
            { "Z!#+-.9 c", { 1047 } },
            { "MZC", { 1047 } },
            { "M", {} },
            { "X", {} },
            { "H", {} },
            { "", {} },
        };
        for (const Case& c : cases) {
            // A new scene for each string is needed because the octave would otherwise carry over
            // from the case before.
            test::Scene scene;
            scene.machine.PlayTune(c.music);
            EXPECT_EQ(Frequencies(scene), c.frequencies) << "music \"" << c.music << "\"";
        }
    }

    TEST(Sound, NoteLengthsSetHowLongANoteSounds)
    {
        struct Case {
            std::string music;
            double soundingSeconds;
        };
        // The starting length is a quarter note: 0.5 s * 7/8 = 0.4375 s. L1 is four times that,
        // 1.75 s, and L64 a sixteenth of it. L0 and L65 lie just outside the accepted range of 1
        // to 64 and leave the quarter as it was.
        const std::vector<Case> cases {
            { "C", 0.4375 },
            { "L1C", 1.75 },
            { "L64C", 0.4375 / 16 },
            { "L0C", 0.4375 },
            { "L65C", 0.4375 },
            { "L8", 0.0 },
        };
        for (const Case& c : cases) {
            test::Scene scene;
            scene.machine.PlayTune(c.music);
            // Zero marks a string that sets a length but holds no note. The loop has to move on
            // here, since there is no first tone to look at.
            if (c.soundingSeconds == 0.0) {
                EXPECT_TRUE(scene.Tones().empty()) << "music \"" << c.music << "\"";
                continue;
            }
            ASSERT_EQ(scene.Tones().size(), 1u) << "music \"" << c.music << "\"";
            EXPECT_DOUBLE_EQ(scene.Tones()[0].durationTicks, TicksOfSeconds(c.soundingSeconds))
                << "music \"" << c.music << "\"";
        }
    }

    TEST(Sound, SettingsAndReferencesCarryAcrossStrings)
    {
        test::Scene scene;
        scene.machine.PlayTune("O2L16");
        scene.machine.PlayTune("C");
        // Each X takes the next reference, also from within a reference.
        scene.machine.PlayTune("XX", { "DX", "E", "F" });
        // C takes its octave and length from the first string. Then the first X opens "DX", which
        // plays D and whose own X takes "E"; the second outer X is left with "F".
        EXPECT_EQ(Frequencies(scene), (std::vector<int> { 262, 294, 330, 349 }));
        for (const test::Scene::Tone& tone : scene.Tones())
            EXPECT_DOUBLE_EQ(tone.durationTicks, SixteenthSoundingTicks);
    }

    TEST(Sound, BeepRingsWhenTheQueueHasPlayed)
    {
        for (const bool background : { false, true }) {
            test::Scene scene;
            // MB on its own queues no sound, so both modes end up with the same two events: the
            // tone and the bell.
            if (background)
                scene.machine.PlayTune("MB");
            scene.machine.PlayTone(400, 1.0);
            scene.machine.Beep();
            const std::vector<SoundEvent>& sounds = scene.host.Sounds();
            ASSERT_EQ(sounds.size(), 2u);
            EXPECT_EQ(sounds[1].kind, SoundEvent::Kind::Bell);
            EXPECT_EQ(sounds[1].startPit, PitOfTicks(1.0)) << (background ? "background" : "foreground");
            // Beep waits for the queue even in background mode, where PlayTone does not. In both
            // modes the tone has just started when Beep is called, so the whole tick passes inside
            // Beep.
            EXPECT_EQ(scene.host.NowPit(), PitOfTicks(1.0)) << (background ? "background" : "foreground");

            // With nothing playing the bell rings at once and takes no time.
            scene.machine.DelayTicks(5);
            const std::uint64_t now = scene.host.NowPit();
            scene.machine.Beep();
            EXPECT_EQ(scene.host.Sounds().back().startPit, now);
            EXPECT_EQ(scene.host.NowPit(), now);
        }
    }

    // A tone's length in PIT counts is the nearest whole count, a half
    // rounded up: 65536 counts a tick.
    TEST(Sound, AToneLastsTheNearestWholeCountOfTheTimer)
    {
        struct Case {
            double ticks;
            std::uint64_t pit;
        };
        // Dividing by 65536 is exact in binary, so the edge cases reach the rounding unchanged.
        // 0.49999999999999994 must give 0, though adding 0.5 and cutting off would give 1, because
        // that sum rounds up to 1.0. 2.5 must give 3, not the even 2. The largest length, 65535
        // ticks, is 65535 * 65536 = 4294901760 counts and still fits in 32 unsigned bits.
        const std::vector<Case> cases {
            { 0.0, 0 },
            { 0.49999999999999994 / 65536.0, 0 },
            { 0.5 / 65536.0, 1 },
            { 2.5 / 65536.0, 3 },
            { 2.4999999999999996 / 65536.0, 2 },
            { 0.3, 19661 },
            { 1.0, 65536 },
            { 2.2, 144179 },
            { 4294901758.5 / 65536.0, 4294901759 },
            { (4294901759.5 - 0x1p-20) / 65536.0, 4294901759 },
            { 65535.0, 4294901760 },
        };
        test::Scene scene;
        scene.machine.PlayTune("MB");
        for (const Case& tone : cases)
            scene.machine.PlayTone(440, tone.ticks);
        const std::vector<SoundEvent>& sounds = scene.host.Sounds();
        ASSERT_EQ(sounds.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(sounds[i].durationPit, cases[i].pit) << "ticks " << cases[i].ticks;
    }

    TEST(Sound, TonesTheGameNeverAsksForStayWithinTheSpeakersRange)
    {
        // Out-of-range requests are clamped, not dropped: all three tones appear as events, even
        // the two of length 0. Frequencies are held to 37 to 32767 Hz and lengths to 0 to 65535
        // ticks.
        test::Scene scene;
        scene.machine.PlayTune("MB");
        scene.machine.PlayTone(0, -1.0);
        scene.machine.PlayTone(100000, std::nan(""));
        scene.machine.PlayTone(440, 1e300);
        const std::vector<SoundEvent>& sounds = scene.host.Sounds();
        ASSERT_EQ(sounds.size(), 3u);
        EXPECT_EQ(sounds[0].frequencyHz, 37);
        EXPECT_EQ(sounds[0].durationPit, 0u);
        EXPECT_EQ(sounds[1].frequencyHz, 32767);
        // NaN compares false with everything and has no defined whole-number value, so it has to
        // be turned into 0 before any rounding.
        EXPECT_EQ(sounds[1].durationPit, 0u);
        EXPECT_EQ(sounds[2].durationPit, PitOfTicks(65535.0));
    }

} // namespace
} // namespace zorvano
