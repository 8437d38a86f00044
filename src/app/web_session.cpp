// The page's recording and replay (see web_session.hpp): the calls into the
// page's share.js.
#include "app/web_session.hpp"

#include <emscripten.h>
#include <utility>

namespace zorvano {

namespace {

    // Adds length bytes of recorded lines at the end of the page's recording.
    EM_JS(void, WebRecorded, (const char* text, int length),
        { Module.zorvanoShare.recorded(UTF8ToString(text, length)); });

    // Tells the page that the replay has handed over its last input.
    EM_JS(void, WebReplayPlayedOut, (), { Module.zorvanoShare.playedOut(); });

} // namespace

bool PageRecording::Append(std::string_view text)
{
    WebRecorded(text.data(), static_cast<int>(text.size()));
    return true;
}

RecordedPage::RecordedPage(Host& page)
    : ForwardingHost(page)
    , mouseButtons(page.ProbeFile("NOMOUSE").readable ? 0 : page.MouseButtonCount())
{
}

WatchedReplay::WatchedReplay(Host& replay, std::size_t events, std::filesystem::path folder)
    : ForwardingHost(replay)
    , eventsLeft(events)
    , files(std::move(folder))
{
}

void WatchedReplay::WaitUntil(std::uint64_t deadlinePit, WaitKind kind)
{
    if (!told && eventsLeft == 0 && kind == WaitKind::Input && deadlinePit == Forever) {
        told = true;
        WebReplayPlayedOut();
    }
    inner.WaitUntil(deadlinePit, kind);
}

std::optional<HostEvent> WatchedReplay::NextEvent()
{
    std::optional<HostEvent> event = inner.NextEvent();
    if (event && event->kind != HostEvent::Kind::Quit && eventsLeft > 0)
        --eventsLeft;
    return event;
}

std::size_t EventCount(const Recording& recording)
{
    std::size_t count = 0;
    for (const Recording::TimedInput& input : recording.inputs)
        count += input.events.size();
    return count;
}

} // namespace zorvano
