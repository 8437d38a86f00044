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
// For the replay to follow the same course, the window must take its input
// in as the headless host hands a script over, which knows only ticks:
//   - one event at a wait, as the headless host gives one line a wait;
//   - a delay takes the events of the ticks it lasts into and no others, so
//     an event of tick T waits for the next wait when a delay since the
//     last input ended at or after T's start (the headless host would have
//     given it to that delay); the event is held at most until the tick
//     after that delay's end;
//   - none outside a wait (the keyboard flush that takes in what the host
//     holds): the headless host has nothing to give there;
//   - the time of day is the headless host's at the same point: the start
//     moved on by the course's time, which stands at the last delay's end or
//     at the start of the last input's tick, not at the wall clock's instant.
// The game itself is left as it was: its pauses and tones follow the real
// clock; a key is at most held to the next tick (55 ms), and only where a
// delay ended in its tick. A close of the window or a signal passes at once.
#pragma once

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

    CalendarTime LocalTime() override;
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override;
    std::optional<HostEvent> NextEvent() override;

private:
    CalendarTime start {};
    RecordingWriter& out;
    std::function<void()> whenCut {};
    // A line could not be written: the recording ends before it.
    bool cut = false;
    // What the inner host has handed over and the machine has not taken in.
    std::deque<HostEvent> held {};
    // The course's time, as the headless host's clock would stand.
    std::uint64_t coursePit = 0;
    // The latest end of a delay since the last input was taken in: an
    // event of a tick that began by then is the next wait's.
    std::optional<std::uint64_t> delayEndPit {};
    // The wait being served: its deadline and kind, whether its one event
    // has been taken in, and the deadline it reached, if it is a delay.
    bool serving = false;
    std::uint64_t waitDeadlinePit = 0;
    WaitKind waitKind = WaitKind::Delay;
    bool tookOne = false;
    std::optional<std::uint64_t> reachedDeadlinePit {};

    // Moves what the inner host holds into held, leaving out keys that type
    // nothing; a Quit is kept apart (InnerQuit) and passes before them.
    void Drain();
    // Whether the first held event may be taken in now.
    [[nodiscard]] bool MayTakeIn() const;
    // The first time at which a held event may be taken in.
    [[nodiscard]] std::uint64_t FirstTakeInPit() const;
    // The wait's take-in is over: a delay that reached its end counts.
    void EndServing();
    void Write(const std::string& text);
};

} // namespace zorvano
