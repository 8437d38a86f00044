// The replaying host (see replay_host.hpp), with the headless host's rules
// for handing over timed steps and the window's clock for their pace.
#include "hosts/session/replay_host.hpp"

#include "hosts/common/time_of_day.hpp"

#include <algorithm>
#include <limits>
#include <utility>

namespace zorvano {

namespace {

    constexpr std::uint64_t Forever = std::numeric_limits<std::uint64_t>::max();
    constexpr std::uint8_t EscScan = 1;

    std::uint64_t PitOfTick(std::uint64_t tick)
    {
        return tick > Forever / PitCountsPerTick ? Forever : tick * PitCountsPerTick;
    }

} // namespace

ReplayHost::ReplayHost(Host& wrapped, Recording given)
    : ForwardingHost(wrapped)
    , recording(std::move(given))
{
    std::stable_sort(recording.steps.begin(), recording.steps.end(),
        [](const Recording::Step& a, const Recording::Step& b) { return a.tick < b.tick; });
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
        if (nextStep < recording.steps.size()) {
            const Recording::Step& step = recording.steps[nextStep];
            const std::uint64_t stepPit = PitOfTick(step.tick);
            if (forPlayer || stepPit <= deadlinePit) {
                if (now >= stepPit) {
                    pending.insert(pending.end(), step.events.begin(), step.events.end());
                    coursePit = std::max(coursePit, stepPit);
                    ++nextStep;
                    return;
                }
                inner.WaitUntil(stepPit, kind);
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
