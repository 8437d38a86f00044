// A host that hands every duty to another one, for the hosts that wrap a
// real one and change only a few duties (recording, replaying, watching a
// run): each overrides what it changes and inherits the rest.
#pragma once

#include "machine/host/host.hpp"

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
};

} // namespace zorvano
