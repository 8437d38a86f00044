// A host that keeps what the machine told it the program waits for from the
// player, and what was wanted during each of its waits, for the tests of the
// page's on-screen keys: they learn what to offer from these calls alone.
#pragma once

#include "hosts/session/forwarding_host.hpp"

#include <string>
#include <vector>

namespace zorvano::test {

// As the page is told it: "keys HT", "any", "turn" or "none".
inline std::string WantedText(const WantedInput& wanted)
{
    switch (wanted.kind) {
    case WantedInput::Kind::Keys:
        return "keys " + wanted.keys;
    case WantedInput::Kind::AnyKey:
        return "any";
    case WantedInput::Kind::KeyOrMouse:
        return "turn";
    case WantedInput::Kind::None:
        break;
    }
    return "none";
}

class WantedInputLog final : public ForwardingHost {
public:
    // One wait of the host, with what had last been told before it and the
    // test's label at the time (the step of the game that ran).
    struct Wait {
        std::string wanted;
        WaitKind kind = WaitKind::Delay;
        std::string label;
    };

    using ForwardingHost::ForwardingHost;

    void InputWanted(const WantedInput& wanted) override
    {
        current = WantedText(wanted);
        told.push_back(current);
        toldLabels.push_back(label);
        inner.InputWanted(wanted);
    }
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override
    {
        waits.push_back({ current, kind, label });
        inner.WaitUntil(deadlinePit, kind);
    }

    // Set by the test; kept with each wait.
    std::string label;
    // Every call of InputWanted, in order, and the label at each.
    std::vector<std::string> told;
    std::vector<std::string> toldLabels;
    std::vector<Wait> waits;

private:
    std::string current = "none";
};

} // namespace zorvano::test
