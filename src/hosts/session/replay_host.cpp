// The replaying host (see replay_host.hpp), with the headless host's rules
// for handing over timed input and the window's clock for their pace.
#include "hosts/session/replay_host.hpp"

#include "hosts/common/time_of_day.hpp"

#include <algorithm>
#include <utility>

namespace zorvano {

namespace {

    constexpr std::uint8_t EscScan = 1;

} // namespace

ReplayHost::ReplayHost(Host& wrapped, Recording given)
    : ForwardingHost(wrapped)
    , recording(std::move(given))
{
    std::stable_sort(recording.inputs.begin(), recording.inputs.end(),
        [](const Recording::TimedInput& a, const Recording::TimedInput& b) { return a.tick < b.tick; });
}

CalendarTime ReplayHost::LocalTime()
{
    return TimeOfDayAt(recording.start, coursePit);
}

void ReplayHost::DrainPlayer()
{
    DrainInner([this](const HostEvent& event) {
        if (event.kind == HostEvent::Kind::Key && event.key.scanCode == EscScan)
            quit = true;
    });
    if (InnerQuit())
        quit = true;
}

void ReplayHost::WaitUntil(std::uint64_t deadlinePit, WaitKind kind)
{
    if (!pending.empty())
        return;
    const bool forPlayer = kind == WaitKind::Input && deadlinePit == Forever;
    for (;;) {
        DrainPlayer();
        if (quit)
            return;
        const std::uint64_t now = inner.NowPit();
        if (nextInput < recording.inputs.size()) {
            const Recording::TimedInput& input = recording.inputs[nextInput];
            const std::uint64_t inputPit = PitOfTick(input.tick);
            if (forPlayer || inputPit <= deadlinePit) {
                if (now >= inputPit) {
                    pending.insert(pending.end(), input.events.begin(), input.events.end());
                    coursePit = std::max(coursePit, inputPit);
                    ++nextInput;
                    return;
                }
                inner.WaitUntil(inputPit, kind);
                continue;
            }
        }
        if (now >= deadlinePit) {
            coursePit = std::max(coursePit, deadlinePit);
            return;
        }
        // With the recording played out, a wait for the player lasts until
        // the watcher ends it.
        inner.WaitUntil(deadlinePit, kind);
    }
}

std::optional<HostEvent> ReplayHost::NextEvent()
{
    DrainPlayer();
    if (quit)
        return HostEvent { .kind = HostEvent::Kind::Quit };
    if (pending.empty())
        return std::nullopt;
    HostEvent event = pending.front();
    pending.pop_front();
    return event;
}

} // namespace zorvano
