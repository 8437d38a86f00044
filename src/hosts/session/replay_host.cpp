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
    return TimeOfDayAt(recording.start, course.Pit());
}

void ReplayHost::PlaySound(const SoundEvent& sound)
{
    SoundEvent heard = sound;
    heard.startPit = course.RealPitOf(sound.startPit);
    inner.PlaySound(heard);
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
    course.StartWait(inner.NowPit());
    for (;;) {
        DrainPlayer();
        if (quit)
            return;
        const std::uint64_t now = inner.NowPit();
        if (nextInput < recording.inputs.size()) {
            const Recording::TimedInput& input = recording.inputs[nextInput];
            const std::uint64_t inputPit = PitOfTick(input.tick);
            if (forPlayer || inputPit <= deadlinePit) {
                // The recorder took a player's input in at the window's
                // tick, and one during a delay at the course's.
                const std::uint64_t duePit = forPlayer ? inputPit : course.RealPitOf(inputPit);
                if (now >= duePit) {
                    pending.insert(pending.end(), input.events.begin(), input.events.end());
                    course.MoveTo(inputPit);
                    if (forPlayer)
                        course.CatchUp();
                    ++nextInput;
                    return;
                }
                inner.WaitUntil(duePit, kind);
                continue;
            }
        }
        const std::uint64_t realDeadlinePit = course.RealPitOf(deadlinePit);
        if (now >= realDeadlinePit) {
            course.MoveTo(deadlinePit);
            return;
        }
        // With the recording played out, a wait for the player lasts until
        // the watcher ends it.
        inner.WaitUntil(realDeadlinePit, kind);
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
