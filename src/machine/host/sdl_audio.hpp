// The PC speaker on the sound card: an SDL audio device at 48 kHz whose
// callback renders the machine's schedule (internal to the window host).
#pragma once

#include "machine/host/host.hpp"
#include "machine/host/sdl_clock.hpp"
#include "machine/host/sdl_speaker.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace zorvano {

class SdlSpeaker {
public:
    // Opens the default sound device. When none opens, says so once on
    // stderr and stays silent: every Play is then dropped.
    explicit SdlSpeaker(const PitClock& clock);
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // Schedules one sound of the machine's schedule; the bell becomes a
    // short beep, queued behind a bell still sounding.
    void Play(const SoundEvent& sound);

    // Fills the device's buffer; called by the audio thread with the
    // device locked.
    void Render(std::span<std::int16_t> out);

private:
    const PitClock& clock;
    std::uint32_t device = 0;
    SpeakerTimeline timeline { 1024 };
    SpeakerSynth synth;
    std::vector<float> scratch;
    std::uint64_t bellFreePit = 0;
};

} // namespace zorvano
