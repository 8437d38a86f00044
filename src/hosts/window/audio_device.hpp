// The PC speaker on the sound card: an SDL audio device at 48 kHz whose
// callback renders the machine's schedule (internal to the window host).
//
// The device is open only while sounds are due: SDL 2 keeps a paused
// device's thread waking for every buffer, and a sound server keeps a
// stream that is open awake, so a stream that has had nothing to play for a
// while is closed, and opened afresh for the next sound. The first sound of
// a new stream starts a buffer and a half after its request, as after any
// gap; every sound that follows keeps its scheduled spacing to the sample.
#pragma once

#include "hosts/common/speaker.hpp"
#include "hosts/window/pit_clock.hpp"
#include "machine/host.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zorvano {

class SdlSpeaker {
public:
    // Opens the default sound device. When none opens, says so in one line
    // on stderr (SDL's and the sound library's own lines kept off it) and
    // stays silent: every Play is then dropped.
    explicit SdlSpeaker(const PitClock& clock);
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // Schedules one sound of the machine's schedule, opening the device when
    // it rests; the bell becomes a short beep, queued behind a bell still
    // sounding.
    void Play(const SoundEvent& sound);

    // Closes the device when no sound has been due since SpeakerRestPit;
    // called by the game's thread whenever it wakes.
    void Rest(std::uint64_t nowPit);
    // When Rest would close the open device; nothing while it rests.
    [[nodiscard]] std::optional<std::uint64_t> RestDuePit() const;

    // Fills the device's buffer; called by the audio thread with the
    // device locked.
    void Render(std::span<std::int16_t> out);

private:
    // Opens the stream with a fresh timeline; false when no device opens.
    bool Open();
    void Close();

    const PitClock& clock;
    // The audio library is up and a device opened once.
    bool available = false;
    std::uint32_t device = 0;
    SpeakerTimeline timeline { 1024 };
    SpeakerSynth synth;
    std::vector<float> scratch;
    std::uint64_t bellFreePit = 0;
    // The latest end of every sound played (host PIT).
    std::uint64_t soundsEndPit = 0;
};

} // namespace zorvano
