// The speaker of the window and the page, free of any platform so that it
// can be tested alone.
//
// SpeakerTimeline turns the machine's schedule (PIT counts) into sample
// positions of the audio stream; SpeakerSynth renders those tones as a
// band-limited square wave. The SDL audio callback owns one of each, behind
// the audio device's lock; the browser page runs the same two, the timeline
// beside the game and the synthesis on the page's audio thread.
#pragma once

#include "machine/host.hpp"

#include <cstdint>
#include <deque>
#include <span>

namespace zorvano {

inline constexpr int SpeakerSampleRate = 48000;

// How long the sound device stays open after the last sound ends: two
// seconds, far longer than any pause inside a run of the game's sounds (the
// title's clicks, a tune), so that each run plays on one stream with its
// spacing kept, and short enough that the device rests while the player
// thinks.
inline constexpr std::uint64_t SpeakerRestPit = 2 * PitHz;

// Sample position of a PIT time on a stream that starts at PIT 0 (floored).
// Back-to-back tones share their boundary, so no sample is lost or doubled.
[[nodiscard]] std::int64_t PitToSamples(std::uint64_t pit);
// The PIT count at which sample `samples` of that stream falls (floored).
[[nodiscard]] std::uint64_t SamplesToPit(std::int64_t samples);

// One sound of the schedule as the speaker plays it, in PIT counts.
struct SpeakerTone {
    std::uint64_t startPit = 0;
    std::uint64_t endPit = 0;
    int frequencyHz = 0;
};

// A tone of the schedule as it was asked for; the console bell as the BIOS
// beep (896 Hz, a quarter of a second), queued behind a bell still sounding
// with a short pause between, so that both are heard. bellFreePit is when
// the last bell and its pause end; it starts at 0 and is updated here.
[[nodiscard]] SpeakerTone ToneOfSound(const SoundEvent& sound, std::uint64_t& bellFreePit);

// Maps PIT times of the schedule to sample positions of the stream. One
// linear map (an offset) is kept while it is safe, so tones keep their
// scheduled spacing; it is moved only at a tone that starts after a gap,
// when the sound card's clock has drifted from the host's by more than half
// a buffer. A tone that follows another without a gap always starts exactly
// where the other ends.
class SpeakerTimeline {
public:
    // bufferSamples: the size of one audio callback's buffer.
    explicit SpeakerTimeline(int bufferSamples);

    // The callback is about to render from firstSample on; called at PIT nowPit.
    void NoteCallback(std::int64_t firstSample, std::uint64_t nowPit);

    struct Span {
        std::int64_t start = 0;
        std::int64_t end = 0;
    };
    // The samples a sound from startPit to endPit occupies; nowPit is the
    // host's time at the request. Call in the order the machine schedules.
    [[nodiscard]] Span Place(std::uint64_t startPit, std::uint64_t endPit, std::uint64_t nowPit);

    // The offset in use (sample = offset + PitToSamples(pit)), for tests.
    [[nodiscard]] std::int64_t Offset() const { return offset; }

private:
    // The offset that puts a sound requested now just after what the next
    // callback renders.
    [[nodiscard]] std::int64_t SafeOffset(std::uint64_t nowPit) const;

    int bufferSamples = 1024;
    bool anchored = false;
    std::int64_t offset = 0;
    bool callbackSeen = false;
    std::int64_t callbackSample = 0;
    std::uint64_t callbackPit = 0;
    bool haveLastEnd = false;
    std::uint64_t lastEndPit = 0;
};

// A monophonic square-wave generator over a queue of tones placed on the
// sample axis. Each tone lasts exactly its span of samples. A tone that
// starts after silence starts on a rising edge of the wave, and its level
// rises over a short ramp; a tone that no other follows falls to silence by
// its last sample, so neither end clicks. A tone that starts where the one
// before it ends keeps the wave's phase and level, so back-to-back tones
// join without a seam. As on the PC speaker, a new tone that starts while
// another is still scheduled cuts it off there.
class SpeakerSynth {
public:
    // Level of the square wave, as a fraction of full scale.
    static constexpr float Amplitude = 0.25F;
    // Longest rise and fall (1.5 ms); a short tone ramps over a quarter of
    // its length.
    static constexpr std::int64_t RampSamples = 72;

    // Schedules frequencyHz over samples [start, end). The part of a tone
    // that lies before Position() is not played.
    void Add(std::int64_t start, std::int64_t end, int frequencyHz);
    // Renders the next out.size() samples (values in -1..1).
    void Render(std::span<float> out);
    // The position of the next sample Render writes.
    [[nodiscard]] std::int64_t Position() const { return position; }
    // True while a tone is scheduled at or after Position().
    [[nodiscard]] bool Busy() const { return !tones.empty(); }

private:
    struct Tone {
        std::int64_t start = 0;
        std::int64_t end = 0;
        int frequencyHz = 0;
    };
    // One sample of the band-limited square wave; advances the phase.
    [[nodiscard]] float Wave(double phaseIncrement);

    std::deque<Tone> tones;
    std::int64_t position = 0;
    double phase = 0.0;
    double gain = 0.0;
};

} // namespace zorvano
