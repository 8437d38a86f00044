// The clock and the delays on the headless host: how long a delay lasts in
// tick changes, and that keys typed while it runs wait in the BIOS buffer.
#include "hosts/headless/headless_host.hpp"
#include "machine/machine.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    // Runs the machine's delays on a host with a virtual clock, so end times can be compared
    // exactly, to the PIT count. Each test builds its own Clock, places it with MoveTo or scripts
    // input for later ticks, and then calls a delay. The script plays out while the delay waits,
    // so its steps have to be added before the call.
    struct Clock {
        HeadlessHost host;
        // Built from host, so host has to stay declared above it: members are initialised in the
        // order of their declaration.
        Machine machine { host };

        // Puts the virtual clock at a point inside a tick, as a program finds
        // it after drawing for a while.
        void MoveTo(std::uint64_t pit) { host.WaitUntil(pit, WaitKind::Delay); }

        // A step of the script that types text at a tick.
        void TypeAt(std::uint64_t tick, std::string_view text)
        {
            HeadlessHost::ScriptedInput step;
            step.atTick = tick;
            // The whole text goes into one step, so all its keys arrive at the same tick. Each
            // character needs a key in KeyForCharacter, whose result is dereferenced here.
            for (char ch : text)
                step.events.push_back({ .kind = HostEvent::Kind::Key, .key = *KeyForCharacter(ch) });
            host.Add(std::move(step));
        }
    };

    // The start lies 100 counts into tick 5, so a zero delay that still waited for a tick change
    // would end at 6 * PitCountsPerTick.
    TEST(Timing, ZeroDelaysReturnAtOnce)
    {
        Clock clock;
        clock.MoveTo(5 * PitCountsPerTick + 100);
        clock.machine.DelaySeconds(0);
        clock.machine.DelayTicks(0);
        EXPECT_EQ(clock.host.NowPit(), 5 * PitCountsPerTick + 100);
    }

    TEST(Timing, DelaySecondsWaitsEighteenTickChangesASecond)
    {
        Clock clock;
        clock.machine.DelaySeconds(2);
        EXPECT_EQ(clock.host.NowPit(), 36 * PitCountsPerTick);
        EXPECT_EQ(clock.machine.Ticks(), 36u);

        // From inside a tick the first change comes early.
        clock.MoveTo(100 * PitCountsPerTick + 30000);
        // The change from tick 100 to 101 already counts as the first of the eighteen, so the wait
        // ends at 118 and is 30000 counts short of eighteen full ticks.
        clock.machine.DelaySeconds(1);
        EXPECT_EQ(clock.host.NowPit(), 118 * PitCountsPerTick);
    }

    TEST(Timing, DelayTicksLastsBetweenOneLessAndTheTicksAsked)
    {
        struct Case {
            std::uint64_t startOffsetPit;
            int ticks;
        };
        const std::vector<Case> cases {
            { 0, 1 },
            { 1, 1 },
            { PitCountsPerTick / 2, 1 },
            { PitCountsPerTick - 1, 1 },
            { 0, 7 },
            { PitCountsPerTick / 2, 7 },
            { PitCountsPerTick - 1, 7 },
        };
        for (const Case& c : cases) {
            Clock clock;
            const std::uint64_t start = 40 * PitCountsPerTick + c.startOffsetPit;
            clock.MoveTo(start);
            clock.machine.DelayTicks(c.ticks);
            const std::uint64_t elapsed = clock.host.NowPit() - start;
            const std::string name
                = "offset " + std::to_string(c.startOffsetPit) + ", " + std::to_string(c.ticks) + " ticks";
            // The lower bound is exclusive: one tick asked at offset PitCountsPerTick - 1 lasts a
            // single count, just above 0. The upper bound is inclusive, since from offset 0 the
            // full tick passes.
            EXPECT_GT(elapsed, static_cast<std::uint64_t>(c.ticks - 1) * PitCountsPerTick) << name;
            EXPECT_LE(elapsed, static_cast<std::uint64_t>(c.ticks) * PitCountsPerTick) << name;
            EXPECT_EQ(clock.host.NowPit() % PitCountsPerTick, 0u) << name << ": ends where the tick count changes";
        }
    }

    TEST(Timing, KeysTypedDuringADelayWaitInTheBuffer)
    {
        Clock clock;
        clock.TypeAt(3, "y");
        clock.TypeAt(20, "n");
        std::uint64_t tickSeen = 0;
        HeadlessHost::ScriptedInput look;
        look.atTick = 10;
        look.action = [&] { tickSeen = clock.host.Ticks(); };
        clock.host.Add(std::move(look));

        // The 36 ticks span all three scripted steps, at 3, 10 and 20. A key that cut the delay
        // short would leave the clock at 3 or 20.
        clock.machine.DelaySeconds(2);

        EXPECT_EQ(tickSeen, 10u) << "a timed step happens at its own tick";
        EXPECT_EQ(clock.host.Ticks(), 36u) << "the delay still runs its whole length";
        EXPECT_EQ(clock.machine.PendingKeys(), 2u);
        // Keys come back in the order they were typed, and in upper case although the script typed
        // them in lower case.
        EXPECT_EQ(clock.machine.WaitKeyInSet(""), 'Y');
        EXPECT_EQ(clock.machine.WaitKeyInSet(""), 'N');
    }

    TEST(Timing, TheSixteenthKeyOfAFullBufferIsLost)
    {
        Clock clock;
        clock.TypeAt(1, "abcdefghijklmnop");
        clock.machine.DelayTicks(5);
        // This has to stop the test on failure: with fewer keys waiting, the loop below would
        // throw ScriptEnded before the comparison is reached.
        ASSERT_EQ(clock.machine.PendingKeys(), 15u);

        std::string read;
        for (int i = 0; i < 15; ++i)
            read += clock.machine.WaitKeyInSet("");
        EXPECT_EQ(read, "ABCDEFGHIJKLMNO");
        EXPECT_THROW((void)clock.machine.WaitKeyInSet(""), ScriptEnded) << "the P was dropped";
    }

    TEST(Timing, AQuitDuringADelayEndsTheRun)
    {
        Clock clock;
        HeadlessHost::ScriptedInput close;
        close.atTick = 4;
        close.events.push_back({ .kind = HostEvent::Kind::Quit });
        clock.host.Add(std::move(close));
        // One second would last until tick 18, but the quit at tick 4 leaves the delay by an
        // exception and the clock stays there.
        EXPECT_THROW(clock.machine.DelaySeconds(1), ProgramQuit);
        EXPECT_EQ(clock.host.Ticks(), 4u);
    }

} // namespace
} // namespace zorvano
