// The sound card side of the speaker: the device, its callback and the lock
// that guards the schedule shared with the game's thread.
#include "machine/host/sdl_audio.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <iostream>

namespace zorvano {

namespace {

    constexpr int RequestedBufferSamples = 1024;

    void AudioCallback(void* userdata, Uint8* stream, int length)
    {
        auto* speaker = static_cast<SdlSpeaker*>(userdata);
        speaker->Render({ reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2 });
    }

} // namespace

SdlSpeaker::SdlSpeaker(const PitClock& clock_)
    : clock(clock_)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "zorvano: no sound (" << SDL_GetError() << "); playing on in silence\n";
        return;
    }
    SDL_AudioSpec wanted {};
    wanted.freq = SpeakerSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = RequestedBufferSamples;
    wanted.callback = AudioCallback;
    wanted.userdata = this;
    SDL_AudioSpec obtained {};
    // No changes allowed: SDL converts to what the card wants, and the
    // stream stays 48 kHz mono 16-bit as the synthesis and its tests assume.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        std::cerr << "zorvano: no sound device (" << SDL_GetError() << "); playing on in silence\n";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    timeline = SpeakerTimeline(obtained.samples);
    scratch.resize(obtained.samples);
    SDL_PauseAudioDevice(device, 0);
}

SdlSpeaker::~SdlSpeaker()
{
    if (device != 0) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlSpeaker::Play(const SoundEvent& sound)
{
    if (device == 0)
        return;
    const SpeakerTone tone = ToneOfSound(sound, bellFreePit);
    const std::uint64_t nowPit = clock.Now();
    SDL_LockAudioDevice(device);
    const SpeakerTimeline::Span span = timeline.Place(tone.startPit, tone.endPit, nowPit);
    synth.Add(span.start, span.end, tone.frequencyHz);
    SDL_UnlockAudioDevice(device);
}

void SdlSpeaker::Render(std::span<std::int16_t> out)
{
    timeline.NoteCallback(synth.Position(), clock.Now());
    scratch.resize(out.size());
    synth.Render(scratch);
    std::transform(scratch.begin(), scratch.end(), out.begin(),
        [](float value) { return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0F, 1.0F) * 32767.0F)); });
}

} // namespace zorvano
