// The speaker: tones and the bell, kept as a schedule in PIT counts.
//
// The PC's sound player was driven by the timer interrupt while the program
// went on. Here every sound is handed to the host at once with the time it
// starts, and soundEndPit remembers when the last one ends, which is all the
// foreground wait and the background queue need to know.
#include "machine/host.hpp"
#include "machine/machine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorvano {

namespace {

    constexpr int LowestFrequencyHz = 37;
    constexpr int HighestFrequencyHz = 32767;
    // The longest tone the timer's 16-bit tick count could hold.
    constexpr double LongestToneTicks = 65535.0;

    // The game never asks for a tone outside these limits; one that does is
    // brought within them instead of reaching the host as a division by zero
    // or an endless sound.
    double ToneTicks(double durationTicks)
    {
        return std::isfinite(durationTicks) ? std::clamp(durationTicks, 0.0, LongestToneTicks) : 0.0;
    }

    // std::llround for a tone's length in PIT counts, which ToneTicks keeps
    // from 0 to 65535 ticks (below 2^32 counts): the whole part is exact in
    // a 64-bit integer and the fraction left is exact as a double, so a half
    // rounds up, away from zero, as llround rounds it. Every tone is rounded
    // so, and the library's call cost more than the rest of the tone.
    std::uint64_t RoundedPit(double pit)
    {
        const auto whole = static_cast<std::int64_t>(pit);
        const std::int64_t rounded = pit - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
        return static_cast<std::uint64_t>(rounded);
    }

} // namespace

std::uint64_t Machine::NextSoundStartPit()
{
    if (!backgroundMode)
        WaitUntilPit(soundEndPit);
    return std::max(NowPit(), soundEndPit);
}

void Machine::ScheduleTone(std::uint64_t startPit, std::uint64_t durationPit, int frequencyHz, double durationTicks)
{
    SoundEvent tone;
    tone.kind = SoundEvent::Kind::Tone;
    tone.startPit = startPit;
    tone.durationPit = durationPit;
    tone.frequencyHz = frequencyHz;
    tone.durationTicks = durationTicks;
    host.PlaySound(tone);
    soundEndPit = std::max(soundEndPit, startPit + durationPit);
}

void Machine::PlayTone(int frequencyHz, double durationTicks)
{
    const double ticks = ToneTicks(durationTicks);
    const std::uint64_t durationPit = RoundedPit(ticks * static_cast<double>(PitCountsPerTick));
    const std::uint64_t startPit = NextSoundStartPit();
    ScheduleTone(startPit, durationPit, std::clamp(frequencyHz, LowestFrequencyHz, HighestFrequencyHz), ticks);
}

void Machine::Beep()
{
    // The bell was a character written to the console after the queue had
    // played out; it takes no time of the game's own.
    WaitUntilPit(soundEndPit);
    SoundEvent bell;
    bell.kind = SoundEvent::Kind::Bell;
    bell.startPit = NowPit();
    host.PlaySound(bell);
}

} // namespace zorvano
