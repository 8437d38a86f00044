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

    std::uint64_t TickStartPit(std::uint64_t pit)
    {
        return pit / PitCountsPerTick * PitCountsPerTick;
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
    return TimeOfDayAt(start, coursePit);
}

void RecordingHost::Drain()
{
    DrainInner([this](const HostEvent& event) {
        if (event.kind == HostEvent::Kind::Key && !KeyName(event.key))
            return;
        held.push_back(event);
    });
}

bool RecordingHost::MayTakeIn() const
{
    if (held.empty() || tookOne)
        return false;
    const std::uint64_t tickStart = TickStartPit(inner.NowPit());
    if (delayEndPit && tickStart <= *delayEndPit)
        return false;
    return waitKind == WaitKind::Input || tickStart <= waitDeadlinePit;
}

std::uint64_t RecordingHost::FirstTakeInPit() const
{
    return delayEndPit ? TickStartPit(*delayEndPit) + PitCountsPerTick : inner.NowPit();
}

void RecordingHost::EndServing()
{
    serving = false;
    if (reachedDeadlinePit) {
        delayEndPit = std::max(delayEndPit.value_or(0), *reachedDeadlinePit);
        coursePit = std::max(coursePit, *reachedDeadlinePit);
        reachedDeadlinePit.reset();
    }
}

void RecordingHost::WaitUntil(std::uint64_t deadlinePit, WaitKind kind)
{
    if (serving)
        EndServing();
    waitDeadlinePit = deadlinePit;
    waitKind = kind;
    tookOne = false;
    for (;;) {
        Drain();
        if (InnerQuit() || MayTakeIn() || inner.NowPit() >= deadlinePit)
            break;
        const std::uint64_t wakePit = held.empty() ? deadlinePit : std::min(deadlinePit, FirstTakeInPit());
        inner.WaitUntil(wakePit, kind);
    }
    serving = true;
    if (kind == WaitKind::Delay && inner.NowPit() >= deadlinePit)
        reachedDeadlinePit = deadlinePit;
}

std::optional<HostEvent> RecordingHost::NextEvent()
{
    Drain();
    // A quit stands, as it does in the inner host.
    if (InnerQuit())
        return HostEvent { .kind = HostEvent::Kind::Quit };
    if (serving && MayTakeIn()) {
        const HostEvent event = held.front();
        held.pop_front();
        const std::uint64_t tickStart = TickStartPit(inner.NowPit());
        if (const std::optional<std::string> line = RecordedLine(tickStart / PitCountsPerTick, event))
            Write(*line + "\n");
        coursePit = std::max(coursePit, tickStart);
        delayEndPit.reset();
        tookOne = true;
        return event;
    }
    if (serving)
        EndServing();
    return std::nullopt;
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
