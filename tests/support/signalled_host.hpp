// A host that behaves as the window does once SIGINT or SIGTERM has come:
// from a given tick on, every call for an event answers Quit, however often
// it is asked. It counts those calls, so that a test sees a wrapper that
// keeps asking, and gives up with an exception where a wrapper would ask
// for ever.
#pragma once

#include "hosts/session/forwarding_host.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace zorvano::test {

class SignalledHost final : public ForwardingHost {
public:
    // The most calls a wrapper has a reason to make after the quit.
    static constexpr int MostQuitsAsked = 100;

    SignalledHost(Host& wrapped, std::uint64_t signalTick)
        : ForwardingHost(wrapped)
        , signalPit(signalTick * PitCountsPerTick)
    {
    }

    // The waits end at the signal, as the window's sleep is cut short.
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override
    {
        if (NowPit() >= signalPit)
            return;
        if (deadlinePit > signalPit)
            inner.WaitUntil(signalPit, WaitKind::Delay);
        else
            inner.WaitUntil(deadlinePit, kind);
    }

    std::optional<HostEvent> NextEvent() override
    {
        if (NowPit() < signalPit)
            return inner.NextEvent();
        if (++quitsAsked > MostQuitsAsked)
            throw std::runtime_error("asked for events again and again after the quit");
        return HostEvent { .kind = HostEvent::Kind::Quit };
    }

    [[nodiscard]] int QuitsAsked() const { return quitsAsked; }

private:
    std::uint64_t signalPit = 0;
    int quitsAsked = 0;
};

} // namespace zorvano::test
