// The mouse driver: reset, the visibility counter, the range and the press
// counters, and the pointer the host is shown.
#include "hosts/headless/headless_host.hpp"
#include "machine/machine.hpp"
#include "support/no_files_host.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    // Bundles a scripted host with the machine that runs on it, so each test starts from a fresh
    // driver, clock and screen.
    struct Mouse {
        // Passing 0 gives a host without a mouse, which the machine then reports as a driver with
        // no buttons.
        explicit Mouse(int buttons = 2)
            : host(HeadlessHost::Options { .mouseButtons = buttons })
        {
        }
        // Must stay declared before the machine: members are built in order of declaration, and
        // the machine is built on this host and destroyed before it.
        HeadlessHost host;
        Machine machine { host };

        // Only queues the move. The pointer changes once the machine waits through that tick, so a
        // test has to follow this with DelayTicks.
        void MoveAt(std::uint64_t tick, int x, int y)
        {
            HeadlessHost::ScriptedInput move;
            move.atTick = tick;
            move.events.push_back({ .kind = HostEvent::Kind::PointerMoved, .x = x, .y = y });
            host.Add(std::move(move));
        }
    };

    void ExpectAt(const Machine& machine, int x, int y, const std::string& what)
    {
        const MousePosition position = machine.GetMousePosition();
        EXPECT_EQ(position.x, x) << what;
        EXPECT_EQ(position.y, y) << what;
    }

    TEST(Mouse, ResetGivesTheButtonsAndAHiddenPointerInTheCentre)
    {
        Mouse mouse;
        // Both calls come before the reset so that it has something to undo: a range kept from
        // here would hold the pointer at 110, 110 instead of 320, 100.
        mouse.machine.SetMouseRange(100, 100, 110, 110);
        mouse.machine.ShowMousePointer();
        EXPECT_EQ(mouse.machine.MouseButtons(), 2);
        ExpectAt(mouse.machine, 320, 100, "after the reset");
        EXPECT_FALSE(mouse.machine.CurrentFrame().pointerVisible);
        mouse.machine.SetMousePosition(639, 0);
        ExpectAt(mouse.machine, 639, 0, "the range is the whole screen again");

        Mouse none(0);
        EXPECT_EQ(none.machine.MouseButtons(), 0);
    }

    TEST(Mouse, ThePointerShowsOnlyWhileTheCounterIsZero)
    {
        // S shows, H hides, starting from the reset (counter -1).
        struct Case {
            const char* calls;
            bool visible;
        };
        // The counter stops at 0 going up but has no such stop going down. "SSH" runs 0, 0, -1 and
        // ends hidden, while "SHHSS" runs 0, -1, -2, -1, 0 and ends visible.
        const std::vector<Case> cases {
            { "", false },
            { "S", true },
            { "SS", true },
            { "SSH", false },
            { "SHSS", true },
            { "SHHS", false },
            { "SHHSS", true },
            { "H", false },
            { "HS", false },
            { "HSS", true },
        };
        for (const Case& c : cases) {
            Mouse mouse;
            (void)mouse.machine.MouseButtons();
            for (const char* call = c.calls; *call != '\0'; ++call) {
                if (*call == 'S')
                    mouse.machine.ShowMousePointer();
                else
                    mouse.machine.HideMousePointer();
            }
            EXPECT_EQ(mouse.machine.CurrentFrame().pointerVisible, c.visible) << "calls \"" << c.calls << '"';
        }
    }

    TEST(Mouse, SetMousePositionStaysInsideTheRange)
    {
        Mouse mouse;
        (void)mouse.machine.MouseButtons();
        // The larger bounds are given first, so this also checks that the driver orders them: x
        // runs from 30 to 605 and y from 25 to 190.
        mouse.machine.SetMouseRange(605, 190, 30, 25);
        ExpectAt(mouse.machine, 320, 100, "a position inside the new range stays");

        mouse.machine.SetMousePosition(0, 0);
        ExpectAt(mouse.machine, 30, 25, "above and left of the range");
        mouse.machine.SetMousePosition(639, 199);
        ExpectAt(mouse.machine, 605, 190, "below and right of the range");
        mouse.machine.SetMousePosition(42, 180);
        ExpectAt(mouse.machine, 42, 180, "inside the range");

        // From 42, 180 each axis is clamped by itself: x rises to 100 and y drops to 60.
        mouse.machine.SetMouseRange(100, 50, 200, 60);
        ExpectAt(mouse.machine, 100, 60, "a new range pulls the pointer inside");
    }

    TEST(Mouse, HostMotionIsKeptInsideTheRange)
    {
        Mouse mouse;
        (void)mouse.machine.MouseButtons();
        mouse.machine.SetMouseRange(30, 25, 605, 190);
        // Outside on both axes: 5 is left of 30 and 199 is below 190, so the pointer must stop at
        // 30, 190.
        mouse.MoveAt(1, 5, 199);
        mouse.MoveAt(2, 300, 150);
        // One tick is enough for the first move only; the second stays queued until the next wait.
        mouse.machine.DelayTicks(1);
        ExpectAt(mouse.machine, 30, 190, "moved past the corner");
        mouse.machine.DelayTicks(1);
        ExpectAt(mouse.machine, 300, 150, "moved inside");
    }

    TEST(Mouse, PressesCountOnlyWithADriver)
    {
        Mouse none(0);
        // The host has a click ready, but without a driver it must not count as a press, so the
        // wait runs to the end of the script and throws.
        none.host.AddClick(50, 50);
        EXPECT_THROW((void)none.machine.WaitKeyOrMouse(1), ScriptEnded);
    }

    // A host that notes where the machine puts the host cursor.
    class WarpWatcher final : public test::NoFilesHost {
    public:
        std::vector<MousePosition> warps;

        std::uint64_t NowPit() override { return 0; }
        CalendarTime LocalTime() override { return {}; }
        // The clock stays at 0 and waits return at once, so a test on this host checks calls and
        // not timing.
        void WaitUntil(std::uint64_t, WaitKind) override { }
        std::optional<HostEvent> NextEvent() override { return std::nullopt; }
        void Present(const Frame&) override { }
        void PlaySound(const SoundEvent&) override { }
        void WarpPointer(int x, int y) override { warps.push_back({ x, y }); }
        int MouseButtonCount() override { return 2; }
    };

    TEST(Mouse, TheHostCursorFollowsWhereTheGamePutsThePointer)
    {
        WarpWatcher host;
        Machine machine(host);
        (void)machine.MouseButtons();
        machine.SetMouseRange(30, 25, 605, 190);
        machine.SetMousePosition(700, 10);
        // Pulls 605, 25 to the nearest point of the new range, 200, 100, which is one more warp.
        machine.SetMouseRange(100, 100, 200, 150);
        // The pointer already lies inside, so the same range again must add no warp.
        machine.SetMouseRange(100, 100, 200, 150);

        std::string warps;
        for (const MousePosition& at : host.warps)
            warps += std::to_string(at.x) + "," + std::to_string(at.y) + " ";
        EXPECT_EQ(warps, "320,100 605,25 200,100 ") << "reset, a kept-in-range move, a pull into a new range";
    }

    TEST(Mouse, AMovedPointerIsShownAtTheNextWait)
    {
        Mouse mouse;
        (void)mouse.machine.MouseButtons();
        mouse.machine.ShowMousePointer();
        mouse.MoveAt(3, 100, 50);
        // Only tick 1 is reached here and the move is due at tick 3, so the frame still has the
        // pointer at the reset column.
        mouse.machine.DelayTicks(1);
        EXPECT_TRUE(mouse.host.LastFrame().pointerVisible);
        EXPECT_EQ(mouse.host.LastFrame().pointerX, 320);

        mouse.machine.DelayTicks(5);
        EXPECT_EQ(mouse.host.LastFrame().pointerX, 100);
        EXPECT_EQ(mouse.host.LastFrame().pointerY, 50);

        mouse.machine.HideMousePointer();
        mouse.machine.DelayTicks(1);
        EXPECT_FALSE(mouse.host.LastFrame().pointerVisible) << "a hide alone is shown too";
    }

} // namespace
} // namespace zorvano
