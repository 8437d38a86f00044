// Recording a session: a Host that wraps the real one and writes, as the
// game goes, a script that zorvano-headless replays to the same game.
//
// The script begins with the start's time of day, date and mouse driver
// ("clock HH:MM:SS", "date YYYY-MM-DD", "mouse N"), then holds one line for
// every input the machine took in, with the tick it was taken in at:
// "at T key NAME", "at T move X Y", "at T press X Y left|right",
// "at T release X Y left|right". Each line is written whole as it comes, so a
// recording cut short by a crash still replays up to its last input. A line
// that cannot be written (a full disk) ends the recording at the line before,
// as a recording with a line missing would replay another game; the game
// goes on.
//
// For the replay to follow the same course, the game is shown the course's
// clock (course_clock.hpp), not the window's, and the window's input is taken
// in as the headless host hands a script over, which knows only ticks:
//   - one event at a wait, as the headless host gives one line a wait;
//   - a delay takes the events of the course's ticks it lasts into and no
//     others: an event of the tick a delay since the last input ended in is
//     written at the tick after, where the headless host hands it to the
//     next wait, as this host does;
//   - none outside a wait (the keyboard flush that takes in what the host
//     holds): the headless host has nothing to give there;
//   - the time of day is the headless host's at the same point: the start
//     moved on by the course's time.
// A wait for the player takes its event at the window's tick, where the
// course catches up with the real clock. The game's pauses and tones follow
// the real clock, the course's lag later; a close of the window or a signal
// passes at once.
#pragma once

#include "hosts/session/course_clock.hpp"
#include "hosts/session/forwarding_host.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorvano {

// The script's first lines, each ending in a line end.
[[nodiscard]] std::string RecordingHeadLines(const CalendarTime& start, int mouseButtons);

// The script's line (without its line end) for an event taken in at tick;
// nothing for an event a script does not replay (a quit, a key that types
// nothing).
[[nodiscard]] std::optional<std::string> RecordedLine(std::uint64_t tick, const HostEvent& event);

// Where a recording's lines go.
class RecordingWriter {
public:
    virtual ~RecordingWriter() = default;
    // Adds text, whole lines, at the recording's end: afterwards the
    // recording holds all of it (true) or ends as it did before (false, the
    // text could not be written), never in a part of a line.
    [[nodiscard]] virtual bool Append(std::string_view text) = 0;
};

class RecordingHost final : public ForwardingHost {
public:
    // start is the inner host's time of day at NowPit() 0. Writes the head
    // lines at once. whenCut, if given, is called once, when the first line
    // cannot be written; nothing is written after it.
    RecordingHost(Host& inner, const CalendarTime& start, RecordingWriter& out, std::function<void()> whenCut = {});

    // The course's clock, not the window's.
    std::uint64_t NowPit() override { return course.Pit(); }
    CalendarTime LocalTime() override;
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override;
    std::optional<HostEvent> NextEvent() override;
    // The sound starts at its course time on the real clock.
    void PlaySound(const SoundEvent& sound) override;

private:
    CalendarTime start {};
    RecordingWriter& out;
    std::function<void()> whenCut {};
    // A line could not be written: the recording ends before it.
    bool cut = false;
    // What the inner host has handed over and the machine has not taken in.
    std::deque<HostEvent> held {};
    // The event the last wait took in, for NextEvent to hand over.
    std::optional<HostEvent> taken {};
    CourseClock course {};
    // The latest end of a delay since the last input was taken in: an
    // event of the tick it ended in is the next wait's.
    std::optional<std::uint64_t> delayEndPit {};

    // Moves what the inner host holds into held, leaving out keys that type
    // nothing; a Quit is kept apart (InnerQuit) and passes before them.
    void Drain();
    // The course's tick the first held event is written at if it is taken
    // in now, at a wait for the player or not.
    [[nodiscard]] std::uint64_t TakeInTick(bool forPlayer) const;
    void Write(const std::string& text);
};

} // namespace zorvano
