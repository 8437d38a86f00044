// The browser page's speaker, beside the game: the window's SpeakerTimeline
// places each sound of the schedule on the sample axis of the page's audio
// stream, and the page hands the placed tone to its audio thread, where the
// window's SpeakerSynth renders it (speaker_worklet.js). Internal to the web
// host.
#pragma once

#include "hosts/common/speaker.hpp"
#include "machine/host.hpp"

#include <cstdint>

namespace zorvano {

// Web Audio renders 128 frames at a time and its output runs a few quanta
// ahead: a sound is placed as far ahead as in the window, whose buffer is
// this size, and the audio thread has it in time.
inline constexpr int WebSpeakerBufferSamples = 1024;

class WebSpeaker {
public:
    // Schedules one sound of the machine's schedule; nowPit is the host's
    // time at the request. Dropped while the page has no sound (before the
    // audio thread runs, or where the browser gives none).
    void Play(const SoundEvent& sound, std::uint64_t nowPit);

private:
    SpeakerTimeline timeline { WebSpeakerBufferSamples };
    std::uint64_t bellFreePit = 0;
};

} // namespace zorvano
