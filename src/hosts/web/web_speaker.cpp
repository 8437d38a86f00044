// The browser page's speaker (see web_speaker.hpp).
#include "hosts/web/web_speaker.hpp"

#include <emscripten.h>

namespace zorvano {

namespace {

    // The sample the page's audio thread renders now, counted from its first
    // sample; negative while the page has no sound.
    EM_JS(double, WebSpeakerPosition, (), { return Module.zorvanoHost.speakerPosition(); });

    // Hands a placed tone to the page's audio thread.
    EM_JS(void, WebSpeakerTone, (double start, double end, int frequencyHz),
        { Module.zorvanoHost.speakerTone(start, end, frequencyHz); });

} // namespace

void WebSpeaker::Play(const SoundEvent& sound, std::uint64_t nowPit)
{
    const double position = WebSpeakerPosition();
    if (position < 0)
        return;
    const SpeakerTone tone = ToneOfSound(sound, bellFreePit);
    // The audio thread's position stands in for the window's callback: it is
    // where rendering is now, so a sound asked for now is placed after it.
    timeline.NoteCallback(static_cast<std::int64_t>(position), nowPit);
    const SpeakerTimeline::Span span = timeline.Place(tone.startPit, tone.endPit, nowPit);
    WebSpeakerTone(static_cast<double>(span.start), static_cast<double>(span.end), tone.frequencyHz);
}

} // namespace zorvano
