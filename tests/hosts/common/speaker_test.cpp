// The speaker the window and the page share: what the sound card is given for the machine's
// schedule, sample by sample.
#include "hosts/common/speaker.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace zorvano {
namespace {

    constexpr float Level = SpeakerSynth::Amplitude;

    std::vector<float> Render(SpeakerSynth& synth, std::size_t count)
    {
        std::vector<float> out(count, 123.0F);
        synth.Render(out);
        return out;
    }

    std::vector<float> RenderTones(std::initializer_list<std::array<std::int64_t, 3>> tones, std::size_t count)
    {
        SpeakerSynth synth;
        for (const auto& tone : tones)
            synth.Add(tone[0], tone[1], static_cast<int>(tone[2]));
        return Render(synth, count);
    }

    // Indices of the samples where the wave changes sign (zeros skipped).
    std::vector<std::size_t> SignChanges(const std::vector<float>& samples, std::size_t from, std::size_t to)
    {
        std::vector<std::size_t> changes;
        int last = 0;
        for (std::size_t i = from; i < to; ++i) {
            const int sign = samples[i] > 0 ? 1 : samples[i] < 0 ? -1 : 0;
            if (sign != 0 && last != 0 && sign != last)
                changes.push_back(i);
            if (sign != 0)
                last = sign;
        }
        return changes;
    }

    float Loudest(const std::vector<float>& samples, std::size_t from, std::size_t to)
    {
        float loudest = 0.0F;
        for (std::size_t i = from; i < to; ++i)
            loudest = std::max(loudest, std::abs(samples[i]));
        return loudest;
    }

    TEST(SpeakerSynth, ToneSoundsForExactlyItsSamples)
    {
        const std::vector<float> out = RenderTones({ { 1000, 1527, 100 } }, 3000);
        for (std::size_t i = 0; i < 1000; ++i)
            ASSERT_EQ(out[i], 0.0F) << "sample " << i << " before the tone";
        for (std::size_t i = 1527; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0F) << "sample " << i << " after the tone";
        // Its first sample is the middle of a rising edge; the second and the
        // next to last already sound.
        EXPECT_GT(out[1001], 0.0F);
        EXPECT_NE(out[1525], 0.0F);
        EXPECT_NE(out[1526], 0.0F) << "the last sample still sounds";
    }

    TEST(SpeakerSynth, SquareWaveKeepsItsSignForHalfAPeriod)
    {
        const std::vector<float> out = RenderTones({ { 0, 4800, 100 } }, 4800);
        const std::vector<std::size_t> changes = SignChanges(out, 0, out.size());
        ASSERT_EQ(changes.size(), 19U);
        for (std::size_t k = 0; k < changes.size(); ++k)
            EXPECT_NEAR(static_cast<double>(changes[k]), 240.0 * static_cast<double>(k + 1), 1.0) << "edge " << k;
        EXPECT_NEAR(Loudest(out, 500, 4000), Level, 0.01);
    }

    TEST(SpeakerSynth, ToneRisesAndFallsWithoutAClick)
    {
        const std::vector<float> out = RenderTones({ { 100, 2100, 300 } }, 2300);
        EXPECT_LT(Loudest(out, 100, 110), 0.1F * Level);
        EXPECT_LT(Loudest(out, 2090, 2100), 0.1F * Level);
        // Across rise and fall no step is bigger than the wave's own edges
        // allow, and the level grows steadily.
        EXPECT_LT(Loudest(out, 100, 130), Loudest(out, 130, 172));
        EXPECT_NEAR(Loudest(out, 200, 2000), Level, 0.01);
    }

    TEST(SpeakerSynth, BackToBackTonesJoinWithoutASeam)
    {
        const std::vector<float> joined = RenderTones({ { 0, 1000, 300 }, { 1000, 2000, 300 } }, 2100);
        const std::vector<float> single = RenderTones({ { 0, 2000, 300 } }, 2100);
        EXPECT_EQ(joined, single);
    }

    TEST(SpeakerSynth, ChangeOfFrequencyKeepsTheLevel)
    {
        const std::vector<float> out = RenderTones({ { 0, 1000, 200 }, { 1000, 2000, 400 } }, 2000);
        // Only the few samples of a wave edge pass near zero: no dip at 1000.
        int quiet = 0;
        for (std::size_t i = 900; i < 1100; ++i)
            quiet += std::abs(out[i]) < 0.5F * Level ? 1 : 0;
        EXPECT_LE(quiet, 6);
        EXPECT_FALSE(SignChanges(out, 990, 1130).empty());
    }

    TEST(SpeakerSynth, RenderingInPiecesGivesTheSameSound)
    {
        SpeakerSynth pieces;
        pieces.Add(50, 900, 262);
        pieces.Add(900, 1800, 294);
        pieces.Add(2000, 2600, 896);
        std::vector<float> out;
        while (out.size() < 3000) {
            const std::vector<float> part = Render(pieces, 333);
            out.insert(out.end(), part.begin(), part.end());
        }
        out.resize(3000);
        EXPECT_EQ(out, RenderTones({ { 50, 900, 262 }, { 900, 1800, 294 }, { 2000, 2600, 896 } }, 3000));
    }

    TEST(SpeakerSynth, NewToneCutsOffTheOneScheduled)
    {
        const std::vector<float> out = RenderTones({ { 0, 2000, 200 }, { 1000, 1500, 400 } }, 2500);
        for (std::size_t i = 1500; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0.0F) << "sample " << i;
        // From 1000 on the wave is the new tone's: 400 Hz, 60 samples a half.
        const std::vector<std::size_t> changes = SignChanges(out, 1010, 1490);
        ASSERT_GE(changes.size(), 6U);
        EXPECT_NEAR(static_cast<double>(changes[3] - changes[2]), 60.0, 1.0);
    }

    TEST(SpeakerSynth, ToneAlreadyUnderwayStartsWithARise)
    {
        SpeakerSynth synth;
        (void)Render(synth, 1000);
        synth.Add(500, 1500, 300);
        const std::vector<float> out = Render(synth, 600);
        EXPECT_LT(Loudest(out, 0, 10), 0.1F * Level);
        EXPECT_NEAR(Loudest(out, 100, 400), Level, 0.01);
        EXPECT_EQ(out[500], 0.0F);
    }

    TEST(SpeakerSynth, HighTonesStayWithinTheLevel)
    {
        // Above a sixth of the sample rate only the fundamental fits; above
        // half of it nothing does.
        const std::vector<float> high = RenderTones({ { 0, 4800, 9000 } }, 4800);
        EXPECT_GT(Loudest(high, 100, 4700), 0.5F * Level);
        EXPECT_LE(Loudest(high, 0, 4800), 1.28F * Level);
        const std::vector<float> beyond = RenderTones({ { 0, 4800, 32767 } }, 4800);
        EXPECT_EQ(Loudest(beyond, 0, 4800), 0.0F);
    }

    TEST(SpeakerClock, SamplesNeverDrift)
    {
        EXPECT_EQ(PitToSamples(3600 * PitHz), 3600 * SpeakerSampleRate);
        EXPECT_EQ(PitToSamples(PitCountsPerTick), 2636);
        EXPECT_EQ(SamplesToPit(SpeakerSampleRate), PitHz);
    }

    constexpr int Buffer = 1024;

    TEST(SpeakerTimeline, ToneAskedForNowStartsAfterTheBufferBeingRendered)
    {
        SpeakerTimeline timeline(Buffer);
        const std::uint64_t callbackPit = 5 * PitHz;
        timeline.NoteCallback(240000, callbackPit);
        const SpeakerTimeline::Span span = timeline.Place(callbackPit + 1000, callbackPit + 14107, callbackPit + 1000);
        EXPECT_GE(span.start, 240000 + Buffer);
        EXPECT_LE(span.start, 240000 + 2 * Buffer);
        EXPECT_EQ(span.end - span.start, PitToSamples(callbackPit + 14107) - PitToSamples(callbackPit + 1000));
    }

    TEST(SpeakerTimeline, TonesAfterGapsKeepTheirScheduledSpacing)
    {
        SpeakerTimeline timeline(Buffer);
        std::vector<SpeakerTimeline::Span> clicks;
        std::int64_t sample = 0;
        for (int tick = 1; tick <= 20; ++tick) {
            const std::uint64_t start = static_cast<std::uint64_t>(tick) * PitCountsPerTick;
            // Callbacks every buffer, each a little late.
            while (SamplesToPit(sample) < start) {
                timeline.NoteCallback(sample, SamplesToPit(sample) + 200 * static_cast<std::uint64_t>(tick % 3));
                sample += Buffer;
            }
            clicks.push_back(timeline.Place(start, start + 6554, start + 300));
        }
        for (std::size_t k = 1; k < clicks.size(); ++k)
            EXPECT_EQ(clicks[k].start - clicks[k - 1].start,
                PitToSamples((k + 1) * PitCountsPerTick) - PitToSamples(k * PitCountsPerTick))
                << "click " << k;
    }

    TEST(SpeakerTimeline, FollowingToneStartsWhereThePreviousEnds)
    {
        SpeakerTimeline timeline(Buffer);
        timeline.NoteCallback(0, 0);
        const SpeakerTimeline::Span first = timeline.Place(1000, 60000, 1000);
        // The card's clock has moved far from the host's meanwhile.
        timeline.NoteCallback(96000, PitHz / 2);
        const SpeakerTimeline::Span second = timeline.Place(60000, 90000, 60000);
        EXPECT_EQ(second.start, first.end);
    }

    TEST(SpeakerTimeline, ToneAskedForJustAfterTheLastEndStillJoinsIt)
    {
        // In foreground mode the next note is asked for when the wait for the
        // last one wakes, a millisecond or so after its end.
        SpeakerTimeline timeline(Buffer);
        timeline.NoteCallback(0, 0);
        const SpeakerTimeline::Span first = timeline.Place(1000, 60000, 1000);
        const std::uint64_t late = 60000 + PitHz / 1000;
        const SpeakerTimeline::Span second = timeline.Place(late, late + 30000, late);
        EXPECT_EQ(second.start, first.end);
        EXPECT_EQ(second.end - second.start, PitToSamples(90000) - PitToSamples(60000)) << "its length is kept";

        // A tick later is a gap of the game's own, and stays one.
        const std::uint64_t afterTick = 90000 + PitCountsPerTick;
        const SpeakerTimeline::Span third = timeline.Place(afterTick, afterTick + 30000, afterTick);
        EXPECT_EQ(third.start - second.end, PitToSamples(afterTick) - PitToSamples(90000));
    }

    TEST(SpeakerTimeline, FastCardClockIsCaughtUpAtAGap)
    {
        // The card plays 2 % more samples a second than the host's clock
        // says; a tone after a gap must still land after the buffer being
        // rendered, never in samples already played.
        SpeakerTimeline timeline(Buffer);
        std::int64_t sample = 0;
        for (int second = 0; second < 10; ++second) {
            for (int i = 0; i < 48; ++i) {
                timeline.NoteCallback(sample, SamplesToPit(sample * 100 / 102));
                sample += Buffer;
            }
            const std::uint64_t now = SamplesToPit(sample * 100 / 102) + 100;
            const SpeakerTimeline::Span span = timeline.Place(now, now + 10000, now);
            EXPECT_GE(span.start, sample) << "after " << second + 1 << " s";
            EXPECT_LE(span.start, sample + 3 * Buffer) << "after " << second + 1 << " s";
        }
    }

    TEST(SpeakerTone, TonesPassAndBellsQueueBehindEachOther)
    {
        // PitHz / 4 = 298295 counts of bell, PitHz / 20 = 59659 of pause.
        struct Case {
            const char* name;
            SoundEvent sound;
            std::uint64_t bellFreeBefore;
            SpeakerTone expected;
            std::uint64_t bellFreeAfter;
        };
        const SoundEvent tone { SoundEvent::Kind::Tone, 1000, 5000, 440, 0.1 };
        const SoundEvent bell { SoundEvent::Kind::Bell, 1000, 0, 0, 0.0 };
        const Case cases[] = {
            { "a tone as asked, the bell left alone", tone, 7777, { 1000, 6000, 440 }, 7777 },
            { "a bell with none before", bell, 0, { 1000, 299295, 896 }, 358954 },
            { "a bell behind one still sounding", bell, 400000, { 400000, 698295, 896 }, 757954 },
        };
        for (const Case& c : cases) {
            std::uint64_t bellFree = c.bellFreeBefore;
            const SpeakerTone got = ToneOfSound(c.sound, bellFree);
            EXPECT_EQ(got.startPit, c.expected.startPit) << c.name;
            EXPECT_EQ(got.endPit, c.expected.endPit) << c.name;
            EXPECT_EQ(got.frequencyHz, c.expected.frequencyHz) << c.name;
            EXPECT_EQ(bellFree, c.bellFreeAfter) << c.name;
        }
    }

} // namespace
} // namespace zorvano
