// The runner's script: one command a line, carried out when the program next
// waits for input, or at a tick of the virtual clock with "at T COMMAND".
// The whole script is read before the run starts, so a line that cannot be
// read stops the runner before the game has begun.
#pragma once

#include "machine/host/host.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano {

enum class CommandKind { Key, Type, Move, Click, Wait, Screenshot, Report };

struct ScriptCommand {
    // The line of the script it came from, counted from 1.
    int line = 0;
    // Set for "at T COMMAND": carried out when the clock reaches tick T.
    std::optional<std::uint64_t> atTick {};
    CommandKind kind = CommandKind::Report;
    // Key: the one key; Type: one key for each character.
    std::vector<KeyPress> keys {};
    // Move and Click: the pixel the pointer goes to.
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

struct ParsedScript {
    std::vector<ScriptCommand> commands {};
    // The first line that cannot be read; commands is then empty.
    std::optional<ScriptError> error {};
};

// Reads a whole script. Blank lines and lines whose first character other
// than a blank is '#' are skipped; a line ending in CR LF reads as one
// ending in LF.
[[nodiscard]] ParsedScript ParseScript(std::string_view text);

// The key a script names: a printable character (an upper-case letter with
// Shift), or space, enter, esc, backspace, tab, the grey keys left, right,
// up, down, home, end, pgup, pgdn, ins, del, f1..f12, or kp0..kp9 (keypad
// with Num Lock on), each with any of the prefixes shift+, ctrl+, alt+.
// Nothing for a name it does not know.
[[nodiscard]] std::optional<KeyPress> KeyNamed(std::string_view name);

} // namespace zorvano
