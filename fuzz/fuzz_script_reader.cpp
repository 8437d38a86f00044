// Fuzz target for the runner's script reader: reads arbitrary bytes as a
// script and checks what it gives back. A script either reads whole or
// names one line it cannot read; every command holds values a run can carry
// out; and the same script with CR LF line ends reads the same.
#include "app/headless/script.hpp"
#include "machine/machine.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using zorvano::CommandKind;
using zorvano::ParsedScript;
using zorvano::ScriptCommand;

// Aborts rather than using assert, so a broken rule still stops the fuzzer in a build with NDEBUG.
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// Compares field by field, line numbers and key modifiers included. The key counts are compared
// first, since the loop indexes both lists by the length of a's.
bool SameCommand(const ScriptCommand& a, const ScriptCommand& b)
{
    if (a.keys.size() != b.keys.size())
        return false;
    for (std::size_t i = 0; i < a.keys.size(); ++i) {
        const zorvano::KeyPress& x = a.keys[i];
        const zorvano::KeyPress& y = b.keys[i];
        if (x.scanCode != y.scanCode || x.grey != y.grey || x.shift != y.shift || x.ctrl != y.ctrl || x.alt != y.alt
            || x.numLock != y.numLock)
            return false;
    }
    return a.line == b.line && a.atTick == b.atTick && a.kind == b.kind && a.x == b.x && a.y == b.y
        && a.button == b.button && a.waitTicks == b.waitTicks && a.file == b.file;
}

void CheckScript(std::string_view text, const ParsedScript& script)
{
    // An upper bound for line numbers: "a\nb" gives 2, empty text gives 1, and a final newline
    // counts the empty line after it.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (script.error) {
        // A failed read must hand back no commands at all, not those read before the bad line.
        Check(script.commands.empty());
        Check(script.error->line >= 1 && static_cast<std::size_t>(script.error->line) <= lines);
        Check(!script.error->reason.empty());
        return;
    }
    // Starting at 0 makes the first command's line at least 1. The strict rise below means a line
    // yields at most one command, while lines without one may leave gaps.
    int previousLine = 0;
    for (const ScriptCommand& command : script.commands) {
        Check(command.line > previousLine && static_cast<std::size_t>(command.line) <= lines);
        previousLine = command.line;
        switch (command.kind) {
        case CommandKind::Key:
            Check(command.keys.size() == 1);
            break;
        case CommandKind::Type:
            Check(!command.keys.empty());
            break;
        case CommandKind::Move:
        case CommandKind::Click:
        case CommandKind::Press:
        case CommandKind::Release:
            Check(command.x >= 0 && command.x < zorvano::ScreenWidth && command.y >= 0
                && command.y < zorvano::ScreenHeight);
            break;
        case CommandKind::Wait:
            // A wait carries no tick of its own; the other kinds are not checked for one here.
            Check(!command.atTick.has_value());
            break;
        case CommandKind::Screenshot:
            Check(!command.file.empty());
            break;
        case CommandKind::Report:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedScript script = zorvano::ParseScript(text);
    CheckScript(text, script);
    // Text that already holds a CR is left out, as "\r\n" would turn into "\r\r\n" and no longer
    // be the same script.
    if (text.find('\r') != std::string_view::npos)
        return 0;
    std::string crlf;
    // "a\nb" becomes "a\r\nb": the number of '\n' stays the same, so line numbers must match
    // exactly.
    for (const char ch : text)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const ParsedScript again = zorvano::ParseScript(crlf);
    // Both must fail or both succeed before again.error is dereferenced below.
    Check(script.error.has_value() == again.error.has_value());
    if (script.error) {
        Check(script.error->line == again.error->line && script.error->reason == again.error->reason);
        return 0;
    }
    Check(script.commands.size() == again.commands.size());
    for (std::size_t i = 0; i < script.commands.size(); ++i)
        Check(SameCommand(script.commands[i], again.commands[i]));
    return 0;
}
