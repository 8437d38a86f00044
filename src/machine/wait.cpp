// Serving the host, the clock and the delays.
//
// Every blocking operation of the machine comes down to Serve: show the screen
// if it changed, sleep in the host until a deadline or an input event, and
// take in what arrived. The PC's delays were busy loops reading the tick
// count; here they sleep until the tick they would have counted to, so the
// processor idles and keys typed meanwhile still land in the buffer.
#include "machine/host.hpp"
#include "machine/machine.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace zorvano {

namespace {

    // The BIOS buffer holds 15 keystrokes; a key pressed when it is full is
    // lost (the PC beeped, we stay silent).
    constexpr std::size_t KeyBufferCapacity = 15;

    constexpr std::uint64_t TicksPerDelaySecond = 18;

} // namespace

std::uint64_t Machine::NowPit() const
{
    return host.NowPit();
}

std::uint64_t Machine::Ticks() const
{
    return NowPit() / PitCountsPerTick;
}

void Machine::Serve(std::uint64_t deadlinePit, WaitReason reason)
{
    const bool pointerVisible = mouseVisibility == 0;
    const bool pointerChanged = pointerVisible != presentedPointerVisible
        || (pointerVisible && (mouseX != presentedPointer.x || mouseY != presentedPointer.y));
    if (screenChanged || pointerChanged || marksChanged) {
        host.Present(CurrentFrame());
        screenChanged = false;
        marksChanged = false;
        presentedPointerVisible = pointerVisible;
        presentedPointer = { mouseX, mouseY };
    }
    host.WaitUntil(deadlinePit, reason == WaitReason::Input ? WaitKind::Input : WaitKind::Delay);
    TakeInEvents();
}

// Most calls find no event at all: the handling of one is kept out of the
// loop, so that a call that finds none saves and restores only the registers
// the loop needs. The events are handled one by one in the same order.
void Machine::TakeInEvents()
{
    while (std::optional<HostEvent> event = host.NextEvent())
        TakeInEvent(*event);
}

[[gnu::noinline]] void Machine::TakeInEvent(const HostEvent& event)
{
    switch (event.kind) {
    case HostEvent::Kind::Key:
        if (std::optional<Keystroke> keystroke = TranslateKey(event.key);
            keystroke && keyBuffer.size() < KeyBufferCapacity)
            keyBuffer.push_back(*keystroke);
        break;
    case HostEvent::Kind::PointerMoved:
        MovePointer(event.x, event.y);
        break;
    case HostEvent::Kind::ButtonPressed:
        // Without a driver nobody counts the presses.
        if (host.MouseButtonCount() > 0)
            mousePresses[event.button == MouseButton::Left ? 0 : 1] += 1;
        break;
    case HostEvent::Kind::ButtonReleased:
        break;
    case HostEvent::Kind::Quit:
        throw ProgramQuit {};
    }
}

void Machine::WaitUntilPit(std::uint64_t deadlinePit)
{
    // A host may wake early for an event; the delay goes on until its time.
    while (NowPit() < deadlinePit)
        Serve(deadlinePit, WaitReason::Delay);
}

void Machine::DelayTicks(int ticks)
{
    if (ticks <= 0)
        return;
    // The tick count changes for the first time at the start of the next
    // tick, however little of the present one is left.
    WaitUntilPit((Ticks() + static_cast<std::uint64_t>(ticks)) * PitCountsPerTick);
}

void Machine::DelaySeconds(int seconds)
{
    if (seconds <= 0)
        return;
    const std::uint64_t ticks = static_cast<std::uint64_t>(seconds) * TicksPerDelaySecond;
    WaitUntilPit((Ticks() + ticks) * PitCountsPerTick);
}

} // namespace zorvano
