// The speaker's timeline and square-wave synthesis (see speaker.hpp).
#include "hosts/common/speaker.hpp"

#include "machine/machine.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorvano {

namespace {

    __extension__ using Wide = unsigned __int128;

    // How late after the last tone's end a tone may start and still join it:
    // 5 ms, more than a wait's wake-up takes, a tenth of a clock tick.
    constexpr std::uint64_t JoinSlackPit = PitHz / 200;

    constexpr int BellFrequencyHz = 896;
    constexpr std::uint64_t BellDurationPit = PitHz / 4;
    constexpr std::uint64_t BellGapPit = PitHz / 20;

    // The PolyBLEP residual that rounds off one step of the wave at phase t.
    double PolyBlep(double t, double dt)
    {
        if (t < dt) {
            const double x = t / dt;
            return x + x - x * x - 1.0;
        }
        if (t > 1.0 - dt) {
            const double x = (t - 1.0) / dt;
            return x * x + x + x + 1.0;
        }
        return 0.0;
    }

    // Smoothstep, so that a linear gain ramp starts and ends without a kink.
    double Smooth(double gain)
    {
        return gain * gain * (3.0 - 2.0 * gain);
    }

} // namespace

SpeakerTone ToneOfSound(const SoundEvent& sound, std::uint64_t& bellFreePit)
{
    if (sound.kind != SoundEvent::Kind::Bell)
        return { sound.startPit, sound.startPit + sound.durationPit, sound.frequencyHz };
    const std::uint64_t startPit = std::max(sound.startPit, bellFreePit);
    const std::uint64_t endPit = startPit + BellDurationPit;
    bellFreePit = endPit + BellGapPit;
    return { startPit, endPit, BellFrequencyHz };
}

std::int64_t PitToSamples(std::uint64_t pit)
{
    return static_cast<std::int64_t>(static_cast<Wide>(pit) * SpeakerSampleRate / PitHz);
}

std::uint64_t SamplesToPit(std::int64_t samples)
{
    return static_cast<std::uint64_t>(
        static_cast<Wide>(std::max<std::int64_t>(samples, 0)) * PitHz / SpeakerSampleRate);
}

SpeakerTimeline::SpeakerTimeline(int bufferSamples_)
    : bufferSamples(std::max(bufferSamples_, 1))
{
}

void SpeakerTimeline::NoteCallback(std::int64_t firstSample, std::uint64_t nowPit)
{
    callbackSeen = true;
    callbackSample = firstSample;
    callbackPit = nowPit;
}

std::int64_t SpeakerTimeline::SafeOffset(std::uint64_t nowPit) const
{
    // A callback renders one buffer ahead of the next; a sound asked for now
    // can start no earlier than the buffer after the one being rendered. Half
    // a buffer more absorbs the jitter of the callback's wake-up.
    const std::int64_t lead = bufferSamples + bufferSamples / 2;
    if (!callbackSeen)
        return lead - PitToSamples(nowPit);
    return callbackSample + lead - PitToSamples(callbackPit);
}

SpeakerTimeline::Span SpeakerTimeline::Place(std::uint64_t startPit, std::uint64_t endPit, std::uint64_t nowPit)
{
    // A tone asked for in foreground mode starts when the one before it has
    // ended, which this clock sees a little late (a wait wakes after its
    // time). A start that close after the last end still follows it, moved
    // back to join it with its length kept; the game's own gaps are whole
    // clock ticks, far longer.
    if (haveLastEnd && startPit > lastEndPit && startPit - lastEndPit <= JoinSlackPit) {
        endPit -= startPit - lastEndPit;
        startPit = lastEndPit;
    }
    const bool follows = haveLastEnd && startPit == lastEndPit;
    if (!follows) {
        const std::int64_t safe = SafeOffset(nowPit);
        if (!anchored || offset < safe - bufferSamples / 2 || offset > safe + bufferSamples) {
            offset = safe;
            anchored = true;
        }
    }
    haveLastEnd = true;
    lastEndPit = endPit;
    return { offset + PitToSamples(startPit), offset + PitToSamples(endPit) };
}

void SpeakerSynth::Add(std::int64_t start, std::int64_t end, int frequencyHz)
{
    if (end <= start || end <= position)
        return;
    while (!tones.empty() && tones.back().start >= start)
        tones.pop_back();
    if (!tones.empty() && tones.back().end > start)
        tones.back().end = start;
    tones.push_back({ start, end, frequencyHz });
}

float SpeakerSynth::Wave(double dt)
{
    const double t = phase;
    phase += dt;
    phase -= std::floor(phase);
    if (dt >= 0.5)
        return 0.0F; // the fundamental itself lies above the Nyquist limit
    if (3.0 * dt >= 0.5)
        return static_cast<float>(4.0 / std::numbers::pi * std::sin(2.0 * std::numbers::pi * t));
    double value = t < 0.5 ? 1.0 : -1.0;
    value += PolyBlep(t, dt);
    value -= PolyBlep(t + 0.5 - std::floor(t + 0.5), dt);
    return static_cast<float>(value);
}

void SpeakerSynth::Render(std::span<float> out)
{
    for (float& sample : out) {
        while (!tones.empty() && tones.front().end <= position)
            tones.pop_front();
        if (tones.empty() || tones.front().start > position) {
            // Silence: the next tone starts afresh, on a rising edge.
            gain = 0.0;
            phase = 0.0;
            sample = 0.0F;
            ++position;
            continue;
        }
        const Tone& tone = tones.front();
        const double ramp = static_cast<double>(std::clamp<std::int64_t>((tone.end - tone.start) / 4, 1, RampSamples));
        double next = std::min(1.0, gain + 1.0 / ramp);
        const bool followed = tones.size() > 1 && tones[1].start == tone.end;
        if (!followed)
            next = std::min(next, (static_cast<double>(tone.end - position) - 0.5) / ramp);
        gain = std::max(next, 0.0);
        const double dt = static_cast<double>(tone.frequencyHz) / SpeakerSampleRate;
        sample = Amplitude * static_cast<float>(Smooth(gain)) * Wave(dt);
        ++position;
    }
}

} // namespace zorvano
