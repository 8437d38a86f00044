// The recording host (see recording_host.hpp): the lines of a recording and
// the take-in rules that keep the window's course replayable.
#include "hosts/session/recording_host.hpp"

#include "hosts/common/time_of_day.hpp"
#include "hosts/session/key_names.hpp"

#include <algorithm>
#include <utility>

namespace zorvano {

namespace {

    std::string PointerLine(std::uint64_t tick, std::string_view command, const HostEvent& event)
    {
        return "at " + std::to_string(tick) + " " + std::string(command) + " " + std::to_string(event.x) + " "
            + std::to_string(event.y);
    }

    std::string ButtonName(MouseButton button)
    {
        return button == MouseButton::Left ? "left" : "right";
    }

} // namespace

std::string RecordingHeadLines(const CalendarTime& start, int mouseButtons)
{
    return "clock " + ClockText(start) + "\n" + "date " + std::to_string(start.year) + "-" + TwoDigits(start.month)
        + "-" + TwoDigits(start.day) + "\n" + "mouse " + std::to_string(mouseButtons) + "\n";
}

std::optional<std::string> RecordedLine(std::uint64_t tick, const HostEvent& event)
{
    switch (event.kind) {
    case HostEvent::Kind::Key:
        if (const std::optional<std::string> name = KeyName(event.key))
            return "at " + std::to_string(tick) + " key " + *name;
        return std::nullopt;
    case HostEvent::Kind::PointerMoved:
        return PointerLine(tick, "move", event);
    case HostEvent::Kind::ButtonPressed:
        return PointerLine(tick, "press", event) + " " + ButtonName(event.button);
    case HostEvent::Kind::ButtonReleased:
        return PointerLine(tick, "release", event) + " " + ButtonName(event.button);
    case HostEvent::Kind::Quit:
        return std::nullopt;
    }
    return std::nullopt;
}

RecordingHost::RecordingHost(
    Host& wrapped, const CalendarTime& startTime, RecordingWriter& output, std::function<void()> onCut)
    : ForwardingHost(wrapped)
    , start(startTime)
    , out(output)
    , whenCut(std::move(onCut))
{
    Write(RecordingHeadLines(start, inner.MouseButtonCount()));
}

CalendarTime RecordingHost::LocalTime()
{
    return TimeOfDayAt(start, course.Pit());
}

void RecordingHost::PlaySound(const SoundEvent& sound)
{
    SoundEvent heard = sound;
    heard.startPit = course.RealPitOf(sound.startPit);
    inner.PlaySound(heard);
}

void RecordingHost::Drain()
{
    DrainInner([this](const HostEvent& event) {
        if (event.kind == HostEvent::Kind::Key && !KeyName(event.key))
            return;
        held.push_back(event);
    });
}

std::uint64_t RecordingHost::TakeInTick(bool forPlayer) const
{
    const std::uint64_t realPit = inner.NowPit();
    // The player's wait ends when the key comes, on the window's clock; a
    // delay's at the course's tick the real time stands for.
    const std::uint64_t tick = forPlayer ? realPit / PitCountsPerTick : course.CourseTickAt(realPit);
    // Never at a tick a delay since the last input ended in, which the
    // headless host would hand to that delay, nor before the course.
    const std::uint64_t firstTick = delayEndPit ? *delayEndPit / PitCountsPerTick + 1 : course.Pit() / PitCountsPerTick;
    return std::max(tick, firstTick);
}

void RecordingHost::WaitUntil(std::uint64_t deadlinePit, WaitKind kind)
{
    if (taken)
        return;
    const bool forPlayer = kind == WaitKind::Input && deadlinePit == Forever;
    course.StartWait(inner.NowPit());
    for (;;) {
        Drain();
        if (InnerQuit())
            return;
        if (!held.empty()) {
            const std::uint64_t tick = TakeInTick(forPlayer);
            if (forPlayer || PitOfTick(tick) <= deadlinePit) {
                // An event moved on to the tick after a delay's end waits
                // for that tick to come, at most one tick.
                const std::uint64_t duePit = forPlayer ? PitOfTick(tick) : course.RealPitOf(PitOfTick(tick));
                if (inner.NowPit() < duePit) {
                    inner.WaitUntil(duePit, kind);
                    continue;
                }
                taken = held.front();
                held.pop_front();
                if (const std::optional<std::string> line = RecordedLine(tick, *taken))
                    Write(*line + "\n");
                course.MoveTo(PitOfTick(tick));
                if (forPlayer)
                    course.CatchUp();
                delayEndPit.reset();
                return;
            }
            // Else it is a later wait's: this one runs to its end.
        }
        const std::uint64_t realDeadlinePit = course.RealPitOf(deadlinePit);
        if (inner.NowPit() >= realDeadlinePit) {
            course.MoveTo(deadlinePit);
            delayEndPit = std::max(delayEndPit.value_or(0), deadlinePit);
            return;
        }
        inner.WaitUntil(realDeadlinePit, kind);
    }
}

std::optional<HostEvent> RecordingHost::NextEvent()
{
    Drain();
    // A quit stands, as it does in the inner host.
    if (InnerQuit())
        return HostEvent { .kind = HostEvent::Kind::Quit };
    return std::exchange(taken, std::nullopt);
}

void RecordingHost::Write(const std::string& text)
{
    if (cut || out.Append(text))
        return;
    cut = true;
    if (whenCut)
        whenCut();
}

} // namespace zorvano
