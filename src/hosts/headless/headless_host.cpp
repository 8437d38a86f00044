// The headless host: a virtual clock that moves only when the program waits,
// input from a script, the calendar of the start time carried along, and
// screenshots through the picture and the PNG encoder the hosts share.
//
// A timed step interrupts whatever wait covers its tick; a plain step is
// handed over when the program waits for the player. When the program waits
// for the player and nothing is left, the run is over: ScriptEnded.
#include "hosts/headless/headless_host.hpp"

#include "hosts/common/picture.hpp"
#include "hosts/common/png.hpp"
#include "hosts/common/time_of_day.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace zorvano {

namespace {

    constexpr std::size_t SoundsReserved = 10000;

} // namespace

HeadlessHost::HeadlessHost(Options given)
    : options(std::move(given))
    , files(options.folder)
{
    // A whole game makes some 4,500 tones and notes; room for two games
    // keeps the log from being copied over and over as it grows.
    sounds.reserve(SoundsReserved);
}

void HeadlessHost::Add(ScriptedInput input)
{
    if (!input.atTick) {
        plainSteps.push_back(std::move(input));
        plain.push_back({ .general = true });
        return;
    }
    const auto later = std::upper_bound(timed.begin(), timed.end(), *input.atTick,
        [](std::uint64_t tick, const ScriptedInput& step) { return tick < *step.atTick; });
    timed.insert(later, std::move(input));
}

void HeadlessHost::AddKey(const KeyPress& key)
{
    plain.push_back({ .key = { .kind = HostEvent::Kind::Key, .key = key } });
}

void HeadlessHost::AddText(std::string_view text)
{
    for (const char ch : text) {
        // A line end is typed with Enter, so a script can answer a prompt.
        if (ch == '\n' || ch == '\r') {
            AddKey({ .scanCode = 28 });
            continue;
        }
        const std::optional<KeyPress> key = KeyForCharacter(ch);
        if (!key)
            throw std::invalid_argument("no key types the character " + std::to_string(static_cast<int>(ch)));
        AddKey(*key);
    }
}

void HeadlessHost::AddClick(int x, int y, MouseButton button)
{
    HostEvent move { .kind = HostEvent::Kind::PointerMoved, .x = x, .y = y };
    HostEvent press { .kind = HostEvent::Kind::ButtonPressed, .x = x, .y = y, .button = button };
    HostEvent release { .kind = HostEvent::Kind::ButtonReleased, .x = x, .y = y, .button = button };
    Add({ .events = { move, press, release } });
}

CalendarTime HeadlessHost::LocalTime()
{
    return TimeOfDayAt(options.start, nowPit);
}

void HeadlessHost::Deliver(const std::vector<HostEvent>& events)
{
    // One at a time onto the end: inserting a range into an empty deque
    // takes a new block of memory every time.
    for (const HostEvent& event : events)
        pending.push_back(event);
}

bool HeadlessHost::TimedDueBy(std::uint64_t pit) const
{
    return !timed.empty() && PitOfTick(*timed.front().atTick) <= pit;
}

void HeadlessHost::CarryOutNextTimed()
{
    ScriptedInput step = std::move(timed.front());
    timed.pop_front();
    // A step whose tick has passed is taken now; time never runs back.
    nowPit = std::max(nowPit, PitOfTick(*step.atTick));
    Deliver(step.events);
    if (step.action)
        step.action();
}

void HeadlessHost::AdvanceTo(std::uint64_t targetPit)
{
    while (TimedDueBy(targetPit))
        CarryOutNextTimed();
    nowPit = std::max(nowPit, targetPit);
}

bool HeadlessHost::CarryOutNextStep()
{
    if (!plain.empty()) {
        const PlainStep next = plain.front();
        plain.pop_front();
        if (!next.general) {
            // As a step of this one event would be carried out: it waits no
            // ticks (the timed steps due by now still go first) and has no
            // action.
            AdvanceTo(nowPit);
            pending.push_back(next.key);
            return true;
        }
        ScriptedInput step = std::move(plainSteps.front());
        plainSteps.pop_front();
        const std::uint64_t waitPit = PitOfTick(step.waitTicks);
        AdvanceTo(waitPit > Forever - nowPit ? Forever : nowPit + waitPit);
        if (step.action)
            step.action();
        Deliver(step.events);
        return true;
    }
    if (!timed.empty()) {
        CarryOutNextTimed();
        return true;
    }
    return false;
}

void HeadlessHost::WaitForInput()
{
    if (CarryOutNextStep())
        return;
    if (onIdle) {
        onIdle();
        if (CarryOutNextStep())
            return;
    }
    throw ScriptEnded {};
}

void HeadlessHost::WaitUntil(std::uint64_t deadlinePit, WaitKind kind)
{
    if (!pending.empty())
        return;
    if (kind == WaitKind::Input && deadlinePit == Forever) {
        WaitForInput();
        return;
    }
    if (TimedDueBy(deadlinePit)) {
        CarryOutNextTimed();
        return;
    }
    nowPit = std::max(nowPit, deadlinePit);
}

std::optional<HostEvent> HeadlessHost::NextEvent()
{
    if (pending.empty())
        return std::nullopt;
    HostEvent event = pending.front();
    pending.pop_front();
    return event;
}

// The mouse pointer is left out on purpose: a screenshot shows the game's
// own pixels, which is what the tests compare. Blinking text is drawn in its
// visible phase. The PNG is made in memory and put in place by the same
// whole-file replace as the game's files: libpng writing to a file removes
// it when the write fails, and would take an earlier screenshot, or whatever
// else was at the path, with it.
bool HeadlessHost::WritePng(const Frame& frame, const std::filesystem::path& file, MarkFilter shown)
{
    std::vector<std::uint32_t> picture;
    if (!ComposeFrame(frame, true, picture))
        return false;
    if (frame.marks != nullptr)
        DrawMarks(*frame.marks, shown, { 0, 0, ScreenWidth, ScreenHeight }, picture, ScreenWidth, ScreenHeight);
    const std::optional<std::string> png = EncodePng(picture, PictureSizeOf(frame.mode));
    return png && ReplaceFileAt(file, *png);
}

} // namespace zorvano
