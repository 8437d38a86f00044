// Playing a recording back in the window: a Host that wraps the window and
// hands the game the recorded input at the recorded ticks, as the headless
// host hands over a script, at the real clock's pace, so that a recorded
// game can be watched.
//
// A delay takes the inputs of the ticks up to its end, a wait for the player
// the next input whatever its tick; the wait sleeps until the input's tick
// comes. The game is shown the course's clock (course_clock.hpp), so that a
// wait that ends late moves no deadline after it, as in the headless host;
// the pauses and the tones follow the window's clock, the course's lag
// later. The time of day, the date and the mouse driver are the recording's.
// The player's own input is ignored, but Esc and a close of the window end
// the program (a Quit).
#pragma once

#include "hosts/session/course_clock.hpp"
#include "hosts/session/forwarding_host.hpp"

#include <cstdint>
#include <deque>
#include <vector>

namespace zorvano {

struct Recording {
    CalendarTime start {};
    int mouseButtons = 0;
    // The input of one line of the recording: its events, handed over at
    // its tick.
    struct TimedInput {
        std::uint64_t tick = 0;
        std::vector<HostEvent> events {};
    };
    // In the order of their ticks; inputs of one tick in the order written.
    std::vector<TimedInput> inputs {};
};

class ReplayHost final : public ForwardingHost {
public:
    ReplayHost(Host& inner, Recording recording);

    // The course's clock, not the window's.
    std::uint64_t NowPit() override { return course.Pit(); }
    CalendarTime LocalTime() override;
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override;
    std::optional<HostEvent> NextEvent() override;
    // The sound starts at its course time on the real clock.
    void PlaySound(const SoundEvent& sound) override;
    int MouseButtonCount() override { return recording.mouseButtons; }

private:
    Recording recording;
    std::size_t nextInput = 0;
    std::deque<HostEvent> pending {};
    bool quit = false;
    CourseClock course {};

    // Takes what the player did: Esc or a close is a quit, the rest is lost.
    void DrainPlayer();
};

} // namespace zorvano
