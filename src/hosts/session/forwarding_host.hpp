// A host that hands every duty to another one, for the hosts that wrap a
// real one and change only a few duties (recording, replaying, watching a
// run): each overrides what it changes and inherits the rest.
#pragma once

#include "machine/host.hpp"

#include <optional>

namespace zorvano {

class ForwardingHost : public Host {
public:
    explicit ForwardingHost(Host& wrapped)
        : inner(wrapped)
    {
    }

    std::uint64_t NowPit() override { return inner.NowPit(); }
    CalendarTime LocalTime() override { return inner.LocalTime(); }
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override { inner.WaitUntil(deadlinePit, kind); }
    void InputWanted(const WantedInput& wanted) override { inner.InputWanted(wanted); }
    std::optional<HostEvent> NextEvent() override { return inner.NextEvent(); }
    void Present(const Frame& frame) override { inner.Present(frame); }
    void PlaySound(const SoundEvent& sound) override { inner.PlaySound(sound); }
    void WarpPointer(int x, int y) override { inner.WarpPointer(x, y); }
    int MouseButtonCount() override { return inner.MouseButtonCount(); }
    std::vector<std::string> FileNames() override { return inner.FileNames(); }
    FileRead ReadWholeFile(std::string_view name, std::size_t maxBytes) override
    {
        return inner.ReadWholeFile(name, maxBytes);
    }
    bool ReplaceWholeFile(std::string_view name, std::string_view contents) override
    {
        return inner.ReplaceWholeFile(name, contents);
    }
    FileProbe ProbeFile(std::string_view name) override { return inner.ProbeFile(name); }

protected:
    Host& inner;

    // Hands take every event the inner host holds, in order, up to its first
    // Quit, which is not handed on but kept (InnerQuit). A host may answer
    // every call with Quit once the player has quit (the window does after a
    // signal), so asking until it has nothing left would never end; after its
    // Quit it is not asked again.
    template <typename Take> void DrainInner(Take&& take)
    {
        while (!innerQuit) {
            const std::optional<HostEvent> event = inner.NextEvent();
            if (!event)
                return;
            if (event->kind == HostEvent::Kind::Quit)
                innerQuit = true;
            else
                take(*event);
        }
    }
    // Whether the inner host has said Quit to DrainInner.
    [[nodiscard]] bool InnerQuit() const { return innerQuit; }

private:
    bool innerQuit = false;
};

} // namespace zorvano
