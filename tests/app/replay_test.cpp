// Playing a recording back over a headless host in place of the window: the
// steps handed over at their ticks, the player's own input passed over, the
// recording's start and mouse, the wait at its end, and Esc and a quit of
// the window ending it.
#include "app/window/recording_file.hpp"
#include "hosts/headless/headless_host.hpp"
#include "hosts/session/replay_host.hpp"
#include "machine/machine.hpp"
#include "support/signalled_host.hpp"

#include <gtest/gtest.h>

namespace zorvano {
namespace {

    // Keys h, n and x at ticks 5, 20 and 20, from 09:07:02 with a mouse.
    Recording ThreeKeys()
    {
        const RecordingRead read
            = ReadRecording("clock 09:07:02\ndate 1991-12-31\nmouse 2\nat 5 key h\nat 20 key n\nat 20 key x\n");
        EXPECT_TRUE(read.recording.has_value()) << read.error;
        return read.recording.value_or(Recording {});
    }

    HostEvent Key(char ch)
    {
        return { .kind = HostEvent::Kind::Key, .key = *KeyForCharacter(ch) };
    }

    TEST(ReplayHost, HandsEachStepAtItsTickAndThePlayersKeysToNobody)
    {
        HeadlessHost window;
        // The watcher's own key, during the first delay.
        window.Add({ .atTick = 3, .events = { Key('y') } });
        ReplayHost host(window, ThreeKeys());
        Machine machine(host);
        EXPECT_EQ(host.MouseButtonCount(), 2);

        // The delay takes the step of tick 5 and not those after its end.
        machine.DelayTicks(10);
        EXPECT_EQ(machine.Ticks(), 10u);
        EXPECT_EQ(machine.PendingKeys(), 1u);
        EXPECT_EQ(machine.ReadKey(), "h");
        EXPECT_EQ(machine.Ticks(), 10u);
        // A wait for the player sleeps until the next step's tick.
        EXPECT_EQ(machine.ReadKey(), "n");
        EXPECT_EQ(machine.Ticks(), 20u);
        // Tick 20 began 1.098 s after the recording's start.
        EXPECT_EQ(machine.TimeText(), "09:07:03");
        EXPECT_EQ(machine.ReadKey(), "x");
        EXPECT_EQ(machine.Ticks(), 20u);
        EXPECT_EQ(machine.PendingKeys(), 0u);

        // Played out, the replay waits for the watcher as long as the window
        // does: the headless host's script has nothing more.
        EXPECT_THROW((void)machine.ReadKey(), ScriptEnded);
    }

    TEST(ReplayHost, AStepOfATickADelayOutlastedComesInThatDelay)
    {
        HeadlessHost window;
        ReplayHost host(window, ThreeKeys());
        Machine machine(host);
        machine.DelayTicks(30);
        EXPECT_EQ(machine.Ticks(), 30u);
        EXPECT_EQ(machine.PendingKeys(), 3u);
        // The time of day stands at the delay's end, as the runner's would.
        EXPECT_EQ(machine.TimeText(), "09:07:03");
    }

    TEST(ReplayHost, ACutRecordingPlaysToItsLastStepAndWaitsThere)
    {
        const RecordingRead whole = ReadRecording("mouse 0\nat 5 key h\n");
        ASSERT_TRUE(whole.recording.has_value()) << whole.error;
        HeadlessHost window;
        // The watcher presses a key of their own and then Esc.
        window.Add({ .atTick = 40, .events = { Key('q') } });
        window.Add({ .atTick = 60, .events = { { .kind = HostEvent::Kind::Key, .key = { .scanCode = 1 } } } });
        ReplayHost host(window, *whole.recording);
        Machine machine(host);
        EXPECT_EQ(machine.ReadKey(), "h");
        EXPECT_THROW((void)machine.ReadKey(), ProgramQuit);
        // On the window's clock; the game's course stands at the last step.
        EXPECT_EQ(window.Ticks(), 60u);
        EXPECT_EQ(machine.Ticks(), 5u);
    }

    TEST(ReplayHost, AQuitThatStandsEndsTheReplayAtOnce)
    {
        struct Case {
            const char* name;
            std::uint64_t signalTick;
            void (*play)(Machine&);
        };
        const Case cases[] = {
            { "during a delay before a step", 12, [](Machine& machine) { machine.DelayTicks(100); } },
            { "waiting for the next step", 12,
                [](Machine& machine) {
                    EXPECT_EQ(machine.ReadKey(), "h");
                    (void)machine.ReadKey();
                } },
            { "waiting at the end", 50,
                [](Machine& machine) {
                    machine.DelayTicks(30);
                    machine.FlushKeyboard();
                    (void)machine.ReadKey();
                } },
        };
        for (const Case& c : cases) {
            HeadlessHost headless;
            test::SignalledHost window(headless, c.signalTick);
            ReplayHost host(window, ThreeKeys());
            Machine machine(host);
            EXPECT_THROW(c.play(machine), ProgramQuit) << c.name;
            // The window's clock: the replay ended when the signal came.
            EXPECT_EQ(headless.Ticks(), c.signalTick) << c.name;
            // The window is asked once: its Quit stands.
            EXPECT_EQ(window.QuitsAsked(), 1) << c.name;
        }
    }

} // namespace
} // namespace zorvano
