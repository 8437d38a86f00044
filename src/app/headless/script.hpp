// The runner's script: one command a line, carried out when the program next
// waits for input, or at a tick of the virtual clock with "at T COMMAND".
// The whole script is read before the run starts, so a line that cannot be
// read stops the runner before the game has begun.
#pragma once

#include "hosts/session/key_names.hpp"
#include "machine/host.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano {

enum class CommandKind { Key, Type, Move, Click, Press, Release, Wait, Screenshot, Report };

struct ScriptCommand {
    // The line of the script it came from, counted from 1.
    int line = 0;
    // Set for "at T COMMAND": carried out when the clock reaches tick T.
    std::optional<std::uint64_t> atTick {};
    CommandKind kind = CommandKind::Report;
    // Key: the one key; Type: one key for each character.
    std::vector<KeyPress> keys {};
    // Move and Click: the pixel the pointer goes to; Press and Release: the
    // pixel the host saw the pointer at (the pointer is not moved).
    int x = 0;
    int y = 0;
    MouseButton button = MouseButton::Left;
    // Wait: the ticks that pass with no input.
    std::uint64_t waitTicks = 0;
    // Screenshot: the PNG file to write.
    std::string file {};
};

struct ScriptError {
    int line = 0;
    std::string reason {};
};

// What the lines "clock HH:MM:SS", "date YYYY-MM-DD" and "mouse N" set: the
// runner options of the same names, allowed only before the first command.
struct ScriptStart {
    // Hour, minute and second.
    std::optional<std::array<int, 3>> clock {};
    // Year, month and day.
    std::optional<std::array<int, 3>> date {};
    std::optional<int> mouseButtons {};
};

// The start a run has without clock and date lines or options.
inline constexpr CalendarTime DefaultScriptStart { 1990, 3, 15, 12, 0, 0 };

// Puts what the start lines set into time and mouseButtons, leaving what
// they do not set.
void ApplyScriptStart(const ScriptStart& start, CalendarTime& time, int& mouseButtons);

struct ParsedScript {
    ScriptStart start {};
    std::vector<ScriptCommand> commands {};
    // The first line that cannot be read; commands is then empty.
    std::optional<ScriptError> error {};
};

// Reads a whole script. Blank lines and lines whose first character other
// than a blank is '#' are skipped; a line ending in CR LF reads as one
// ending in LF.
[[nodiscard]] ParsedScript ParseScript(std::string_view text);

// A script's timed commands ("at T COMMAND") in the order of their ticks,
// those of one tick in the order they were written.
struct TimedOrder {
    std::vector<const ScriptCommand*> commands {};
    // The comparisons the ordering made: one sort of n lines needs some
    // n log2 n of them, a line put in place one by one up to n * n / 2.
    std::uint64_t comparisons = 0;
};

// Puts the timed commands of a script in tick order with one sort, so that
// a host that keeps its steps in that order takes each at its end: a long
// script of timed lines in any order then takes no longer than one in
// order. The pointers point into commands.
[[nodiscard]] TimedOrder TimedInTickOrder(const std::vector<ScriptCommand>& commands);

// The host events an input command (key, type, move, click, press,
// release) hands over, in order: for a click the move, the press and the
// release; nothing for the other commands.
[[nodiscard]] std::vector<HostEvent> InputEvents(const ScriptCommand& command);

// "HH:MM:SS" with two digits each into the time's hour, minute and second;
// false (time unchanged) when it is no time of day.
[[nodiscard]] bool ReadClock(std::string_view text, CalendarTime& time);
// "YYYY-MM-DD", a real day of 1980..2099 (the years a DOS clock can hold),
// into the time's year, month and day; false (time unchanged) otherwise.
[[nodiscard]] bool ReadDate(std::string_view text, CalendarTime& time);

// KeyNamed, the key a script's name names, is in hosts/session/key_names.hpp.

// The stream buffer a script is read through from standard input (or any
// descriptor the caller keeps open), with read(2). A read that fails throws
// std::ios_base::failure, which an istream reading through it turns into
// badbit: std::cin over the C library's stdin takes a failed read for the
// end, so a standard input that cannot be read looked like an empty script.
class DescriptorReader : public std::streambuf {
public:
    explicit DescriptorReader(int descriptor)
        : fd(descriptor)
    {
    }

protected:
    int_type underflow() override;

private:
    int fd = -1;
    std::array<char, 16 * 1024> buffer {};
};

} // namespace zorvano
