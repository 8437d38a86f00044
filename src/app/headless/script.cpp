// Reading the runner's script, line by line, into commands the headless host
// carries out. A reason for every line that cannot be read names what was
// expected, so a bug report's script can be fixed from the message alone.
#include "app/headless/script.hpp"

#include "app/headless/read_number.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <tuple>

namespace zorvano {

namespace {

    struct NamedKey {
        std::string_view name;
        KeyPress key;
    };

    // Set-1 scan codes by the key's position; the cursor and editing names
    // are the grey keys, the kp names the keypad with Num Lock on.
    constexpr std::array<NamedKey, 37> NamedKeys { {
        { "space", { .scanCode = 57 } },
        { "enter", { .scanCode = 28 } },
        { "esc", { .scanCode = 1 } },
        { "backspace", { .scanCode = 14 } },
        { "tab", { .scanCode = 15 } },
        { "left", { .scanCode = 75, .grey = true } },
        { "right", { .scanCode = 77, .grey = true } },
        { "up", { .scanCode = 72, .grey = true } },
        { "down", { .scanCode = 80, .grey = true } },
        { "home", { .scanCode = 71, .grey = true } },
        { "end", { .scanCode = 79, .grey = true } },
        { "pgup", { .scanCode = 73, .grey = true } },
        { "pgdn", { .scanCode = 81, .grey = true } },
        { "ins", { .scanCode = 82, .grey = true } },
        { "del", { .scanCode = 83, .grey = true } },
        { "f1", { .scanCode = 59 } },
        { "f2", { .scanCode = 60 } },
        { "f3", { .scanCode = 61 } },
        { "f4", { .scanCode = 62 } },
        { "f5", { .scanCode = 63 } },
        { "f6", { .scanCode = 64 } },
        { "f7", { .scanCode = 65 } },
        { "f8", { .scanCode = 66 } },
        { "f9", { .scanCode = 67 } },
        { "f10", { .scanCode = 68 } },
        { "f11", { .scanCode = 87 } },
        { "f12", { .scanCode = 88 } },
        { "kp0", { .scanCode = 82, .numLock = true } },
        { "kp1", { .scanCode = 79, .numLock = true } },
        { "kp2", { .scanCode = 80, .numLock = true } },
        { "kp3", { .scanCode = 81, .numLock = true } },
        { "kp4", { .scanCode = 75, .numLock = true } },
        { "kp5", { .scanCode = 76, .numLock = true } },
        { "kp6", { .scanCode = 77, .numLock = true } },
        { "kp7", { .scanCode = 71, .numLock = true } },
        { "kp8", { .scanCode = 72, .numLock = true } },
        { "kp9", { .scanCode = 73, .numLock = true } },
    } };

    std::string Lower(std::string_view text)
    {
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(),
            [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        return lower;
    }

    bool IsBlank(char ch)
    {
        return ch == ' ' || ch == '\t';
    }

    std::string_view Trim(std::string_view text)
    {
        while (!text.empty() && IsBlank(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // The first word and what follows it after one run of blanks.
    std::pair<std::string_view, std::string_view> SplitWord(std::string_view text)
    {
        const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
        std::string_view rest = text.substr(end);
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        return { text.substr(0, end), rest };
    }

    std::vector<std::string_view> Words(std::string_view text)
    {
        std::vector<std::string_view> words;
        for (auto [word, rest] = SplitWord(Trim(text)); !word.empty(); std::tie(word, rest) = SplitWord(rest))
            words.push_back(word);
        return words;
    }

    // What a line says, or why it cannot be read.
    struct LineResult {
        std::optional<ScriptCommand> command;
        std::string reason;
    };

    LineResult Fail(std::string reason)
    {
        return { std::nullopt, std::move(reason) };
    }

    LineResult ReadPointer(CommandKind kind, std::string_view arguments)
    {
        const std::vector<std::string_view> words = Words(arguments);
        const std::size_t most = kind == CommandKind::Click ? 3 : 2;
        if (words.size() < 2 || words.size() > most)
            return Fail(kind == CommandKind::Click ? "expected: click X Y [left|right]" : "expected: move X Y");
        const auto x = ReadNumber(words[0], 0, ScreenWidth - 1);
        const auto y = ReadNumber(words[1], 0, ScreenHeight - 1);
        if (!x || !y)
            return Fail("X must be 0..639 and Y 0..199");
        ScriptCommand command { .kind = kind, .x = *x, .y = *y };
        if (words.size() == 3) {
            if (words[2] != "left" && words[2] != "right")
                return Fail("the button is left or right, not \"" + std::string(words[2]) + "\"");
            command.button = words[2] == "left" ? MouseButton::Left : MouseButton::Right;
        }
        return { command, {} };
    }

    LineResult ReadType(std::string_view text)
    {
        if (text.empty())
            return Fail("type needs a text");
        ScriptCommand command { .kind = CommandKind::Type };
        for (const char ch : text) {
            const std::optional<KeyPress> key = KeyForCharacter(ch);
            if (!key)
                return Fail("no key types the character with code " + std::to_string(static_cast<unsigned char>(ch)));
            command.keys.push_back(*key);
        }
        return { command, {} };
    }

    LineResult ReadCommand(std::string_view text)
    {
        // The text to type starts after exactly one blank, so it may begin
        // with blanks of its own.
        if (text == "type" || text.starts_with("type ") || text.starts_with("type\t"))
            return ReadType(text.substr(std::min<std::size_t>(5, text.size())));
        const auto [word, rest] = SplitWord(text);
        if (word == "key") {
            const std::string_view name = Trim(rest);
            if (name.empty())
                return Fail("key needs a key name");
            const std::optional<KeyPress> key = KeyNamed(name);
            if (!key)
                return Fail("unknown key \"" + std::string(name) + "\"");
            return { ScriptCommand { .kind = CommandKind::Key, .keys = { *key } }, {} };
        }
        if (word == "move")
            return ReadPointer(CommandKind::Move, rest);
        if (word == "click")
            return ReadPointer(CommandKind::Click, rest);
        if (word == "wait") {
            const auto ticks = ReadNumber<std::uint64_t>(Trim(rest), 0, 1'000'000'000);
            if (!ticks)
                return Fail("expected: wait N, with N a number of ticks");
            return { ScriptCommand { .kind = CommandKind::Wait, .waitTicks = *ticks }, {} };
        }
        if (word == "screenshot") {
            const std::string_view file = Trim(rest);
            if (file.empty())
                return Fail("screenshot needs a file name");
            return { ScriptCommand { .kind = CommandKind::Screenshot, .file = std::string(file) }, {} };
        }
        if (word == "report") {
            if (!Trim(rest).empty())
                return Fail("report takes nothing after it");
            return { ScriptCommand { .kind = CommandKind::Report }, {} };
        }
        return Fail("unknown command \"" + std::string(word) + "\"");
    }

    LineResult ReadLine(std::string_view text)
    {
        const auto [word, rest] = SplitWord(text);
        if (word != "at")
            return ReadCommand(text);
        const auto [tickText, command] = SplitWord(rest);
        const auto tick = ReadNumber<std::uint64_t>(tickText, 0, UINT64_MAX);
        if (!tick)
            return Fail("expected: at T COMMAND, with T a tick number");
        if (command.empty())
            return Fail("at needs a command after the tick");
        LineResult timed = ReadCommand(command);
        if (timed.command && timed.command->kind == CommandKind::Wait)
            return Fail("wait cannot be timed: time passes by itself until tick T");
        if (timed.command)
            timed.command->atTick = *tick;
        return timed;
    }

} // namespace

std::optional<KeyPress> KeyNamed(std::string_view name)
{
    KeyPress modifiers;
    // A prefix is only a prefix when a name follows, so "key +" types '+'.
    for (bool found = true; found;) {
        found = false;
        const std::string lower = Lower(name);
        for (const std::string_view prefix : { "shift+", "ctrl+", "alt+" }) {
            if (lower.starts_with(prefix) && name.size() > prefix.size()) {
                modifiers.shift = modifiers.shift || prefix == "shift+";
                modifiers.ctrl = modifiers.ctrl || prefix == "ctrl+";
                modifiers.alt = modifiers.alt || prefix == "alt+";
                name.remove_prefix(prefix.size());
                found = true;
                break;
            }
        }
    }
    std::optional<KeyPress> key;
    if (name.size() == 1) {
        key = KeyForCharacter(name.front());
    } else {
        const std::string lower = Lower(name);
        const auto named = std::find_if(
            NamedKeys.begin(), NamedKeys.end(), [&](const NamedKey& entry) { return entry.name == lower; });
        if (named != NamedKeys.end())
            key = named->key;
    }
    if (!key)
        return std::nullopt;
    key->shift = key->shift || modifiers.shift;
    key->ctrl = modifiers.ctrl;
    key->alt = modifiers.alt;
    return key;
}

ParsedScript ParseScript(std::string_view text)
{
    ParsedScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // type keeps the blanks at the end of its text; other commands trim.
        std::string_view content = line;
        while (!content.empty() && IsBlank(content.front()))
            content.remove_prefix(1);
        if (Trim(content).empty() || content.front() == '#')
            continue;
        LineResult result = ReadLine(content);
        if (!result.command) {
            script.commands.clear();
            script.error = ScriptError { lineNumber, std::move(result.reason) };
            return script;
        }
        result.command->line = lineNumber;
        script.commands.push_back(std::move(*result.command));
    }
    return script;
}

} // namespace zorvano
