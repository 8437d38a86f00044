// The course's clock of the hosts that record or replay a session in the
// window: the time the game is shown, as the headless host's virtual clock
// would stand at the same point of the same game, and how far the real clock
// has run ahead of it.
//
// The game computes every deadline and every tone's start from the time it
// is shown, and draws its random numbers from the time of day counted on
// from it. Were that the real clock, a wait that ends late or a busy moment
// between two waits (a loaded machine) would move every deadline after it,
// and with them the seconds a draw reads, where the headless host, in which
// no time passes between waits, keeps them: the replay would play another
// game. So the game is shown this course, which moves only at waits, as the
// headless host's clock does, and the window's own waits and sounds run on
// the real clock, the lag later: a pause still lasts as long as it did.
#pragma once

#include "machine/host.hpp"

#include <algorithm>
#include <cstdint>

namespace zorvano {

class CourseClock {
public:
    // The course's time, in PIT counts.
    [[nodiscard]] std::uint64_t Pit() const { return coursePit; }
    // The whole ticks by which the real clock runs ahead of the course.
    [[nodiscard]] std::uint64_t LagTicks() const { return lagTicks; }

    // A wait of the game begins at the real time realPit: the time the game
    // spent since the last wait (which the course does not count) is added
    // to the lag, in whole ticks, as the tick count the window shows the
    // game would have moved on by them.
    void StartWait(std::uint64_t realPit)
    {
        const std::uint64_t realTick = realPit / PitCountsPerTick;
        const std::uint64_t courseTick = coursePit / PitCountsPerTick;
        if (realTick > courseTick)
            lagTicks = std::max(lagTicks, realTick - courseTick);
    }

    // The real time at which the course reaches pit; Forever stays Forever.
    [[nodiscard]] std::uint64_t RealPitOf(std::uint64_t pit) const
    {
        const std::uint64_t lagPit = lagTicks * PitCountsPerTick;
        return pit > Forever - lagPit ? Forever : pit + lagPit;
    }

    // The course's tick that the real time realPit stands for.
    [[nodiscard]] std::uint64_t CourseTickAt(std::uint64_t realPit) const
    {
        const std::uint64_t lagPit = lagTicks * PitCountsPerTick;
        return (realPit > lagPit ? realPit - lagPit : 0) / PitCountsPerTick;
    }

    // The course moves on to pit (never back).
    void MoveTo(std::uint64_t pit) { coursePit = std::max(coursePit, pit); }

    // The player's input was taken in at the real clock's tick: the course
    // has caught up with it.
    void CatchUp() { lagTicks = 0; }

private:
    std::uint64_t coursePit = 0;
    std::uint64_t lagTicks = 0;
};

} // namespace zorvano
