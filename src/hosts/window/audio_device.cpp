// The sound card side of the speaker: the device, its callback, the lock
// that guards the schedule shared with the game's thread, and the rest of
// the device while nothing is due.
#include "hosts/window/audio_device.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace zorvano {

namespace {

    constexpr int RequestedBufferSamples = 1024;

    void AudioCallback(void* userdata, Uint8* stream, int length)
    {
        auto* speaker = static_cast<SdlSpeaker*>(userdata);
        speaker->Render({ reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2 });
    }

    // Keeps stderr (fd 2) on /dev/null while it lives. The sound libraries
    // SDL loads print their own lines there when no device opens (ALSA's
    // through an error handler that only linking ALSA could replace); the
    // player is told once, in the host's own line. Only the opening is
    // covered, before the audio thread runs, when nothing else of the
    // program writes there.
    class QuietStderr {
    public:
        QuietStderr()
        {
            std::fflush(stderr);
            saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
            const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (saved >= 0 && null >= 0)
                ::dup2(null, STDERR_FILENO);
            if (null >= 0)
                ::close(null);
        }
        ~QuietStderr()
        {
            if (saved < 0)
                return;
            ::dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
        QuietStderr(const QuietStderr&) = delete;
        QuietStderr& operator=(const QuietStderr&) = delete;

    private:
        int saved = -1;
    };

    // SDL's reason on one line.
    std::string SdlReason()
    {
        std::string reason = SDL_GetError();
        std::replace(reason.begin(), reason.end(), '\n', ' ');
        return reason;
    }

} // namespace

SdlSpeaker::SdlSpeaker(const PitClock& clock_)
    : clock(clock_)
{
    bool started = false;
    {
        const QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        available = started && Open();
    }
    if (!available) {
        std::cerr << "zorvano: no sound device (" << SdlReason() << "); playing in silence\n";
        if (started)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

SdlSpeaker::~SdlSpeaker()
{
    if (!available)
        return;
    Close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSpeaker::Open()
{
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
    if (device == 0)
        return false;
    // A new stream starts at sample 0 with nothing scheduled.
    timeline = SpeakerTimeline(obtained.samples);
    synth = SpeakerSynth {};
    scratch.resize(obtained.samples);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlSpeaker::Close()
{
    if (device == 0)
        return;
    SDL_CloseAudioDevice(device);
    device = 0;
}

void SdlSpeaker::Play(const SoundEvent& sound)
{
    if (!available)
        return;
    if (device == 0) {
        const QuietStderr quiet;
        if (!Open())
            return; // the device went away: silence, as without one
    }
    const SpeakerTone tone = ToneOfSound(sound, bellFreePit);
    soundsEndPit = std::max(soundsEndPit, tone.endPit);
    const std::uint64_t nowPit = clock.Now();
    SDL_LockAudioDevice(device);
    const SpeakerTimeline::Span span = timeline.Place(tone.startPit, tone.endPit, nowPit);
    synth.Add(span.start, span.end, tone.frequencyHz);
    SDL_UnlockAudioDevice(device);
}

std::optional<std::uint64_t> SdlSpeaker::RestDuePit() const
{
    if (device == 0)
        return std::nullopt;
    return soundsEndPit + SpeakerRestPit;
}

void SdlSpeaker::Rest(std::uint64_t nowPit)
{
    if (device == 0 || nowPit < soundsEndPit + SpeakerRestPit)
        return;
    SDL_LockAudioDevice(device);
    const bool busy = synth.Busy();
    SDL_UnlockAudioDevice(device);
    if (busy)
        soundsEndPit = nowPit; // still sounding: asked again a rest later, never in a spin
    else
        Close();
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
