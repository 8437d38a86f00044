// Reading the runner's script, line by line, into commands the headless host
// carries out. A reason for every line that cannot be read names what was
// expected, so a bug report's script can be fixed from the message alone.
#include "app/headless/script.hpp"

#include "app/headless/read_number.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ios>
#include <system_error>
#include <tuple>
#include <unistd.h>

namespace zorvano {

namespace {

    // A carriage return doesn't count as blank here, which is why ParseScript takes it off the
    // line's end itself.
    bool IsBlank(char ch)
    {
        return ch == ' ' || ch == '\t';
    }

    // The result is a view into the caller's text, so it is valid only as long as that text; a
    // text of blanks alone comes back empty.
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
        // Without a blank, find_first_of gives npos; cut down to the size, it makes the whole text
        // the word and the rest empty, where substr(npos) would throw.
        const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
        std::string_view rest = text.substr(end);
        while (!rest.empty() && IsBlank(rest.front()))
            rest.remove_prefix(1);
        return { text.substr(0, end), rest };
    }

    std::vector<std::string_view> Words(std::string_view text)
    {
        std::vector<std::string_view> words;
        // SplitWord leaves no blanks before the rest, so an empty word can only mean that the text
        // is used up. "12  34 left" gives "12", "34" and "left".
        for (auto [word, rest] = SplitWord(Trim(text)); !word.empty(); std::tie(word, rest) = SplitWord(rest))
            words.push_back(word);
        return words;
    }

    // What a line says, or why it cannot be read.
    struct LineResult {
        // Empty when the line was refused, and then reason says why; ParseScript decides by this
        // member alone.
        std::optional<ScriptCommand> command;
        std::string reason;
    };

    LineResult Fail(std::string reason)
    {
        return { std::nullopt, std::move(reason) };
    }

    std::string PointerUsage(CommandKind kind)
    {
        switch (kind) {
        case CommandKind::Click:
            return "expected: click X Y [left|right]";
        case CommandKind::Press:
            return "expected: press X Y [left|right]";
        case CommandKind::Release:
            return "expected: release X Y [left|right]";
        default:
            return "expected: move X Y";
        }
    }

    LineResult ReadPointer(CommandKind kind, std::string_view arguments)
    {
        const std::vector<std::string_view> words = Words(arguments);
        // move has no button, so a third word is an error there, while the other pointer commands
        // may name one.
        const std::size_t most = kind == CommandKind::Move ? 2 : 3;
        if (words.size() < 2 || words.size() > most)
            return Fail(PointerUsage(kind));
        const auto x = ReadNumber(words[0], 0, ScreenWidth - 1);
        const auto y = ReadNumber(words[1], 0, ScreenHeight - 1);
        if (!x || !y)
            return Fail("X must be 0..639 and Y 0..199");
        ScriptCommand command { .kind = kind, .x = *x, .y = *y };
        // With two words the button stays as ScriptCommand initialises it.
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
        // The first character without a key refuses the whole line, so no text is typed in part.
        // The message shows the code as an unsigned char, since a plain char may be signed and
        // would give a negative number for bytes above 127.
        for (const char ch : text) {
            const std::optional<KeyPress> key = KeyForCharacter(ch);
            if (!key)
                return Fail("no key types the character with code " + std::to_string(static_cast<unsigned char>(ch)));
            command.keys.push_back(*key);
        }
        return { command, {} };
    }

    // Reads a command without its "at T" prefix. type is tested before the line is split, because
    // SplitWord would swallow the blanks that belong to the text: "type   hi" types two blanks,
    // then "hi". A bare "type" has only four characters, so the start at 5 is cut to its size and
    // ReadType gets an empty text to refuse.
    LineResult ReadCommand(std::string_view text)
    {
        // The text to type starts after exactly one blank, so it may begin
        // with blanks of its own.
        if (text == "type" || text.starts_with("type ") || text.starts_with("type\t"))
            return ReadType(text.substr(std::min<std::size_t>(5, text.size())));
        const auto [word, rest] = SplitWord(text);
        if (word == "key") {
            // The whole rest of the line is the name, so blanks inside it are kept and KeyNamed
            // sees them; the screenshot's file name is taken the same way.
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
        if (word == "press")
            return ReadPointer(CommandKind::Press, rest);
        if (word == "release")
            return ReadPointer(CommandKind::Release, rest);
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

    // A start line ("clock", "date", "mouse") read into start; the reason
    // when it cannot be; nothing when the line is no start line.
    std::optional<std::string> ReadStartLine(std::string_view text, ScriptStart& start, bool& isStartLine)
    {
        const auto [word, rest] = SplitWord(text);
        const std::string_view value = Trim(rest);
        // Set before the value is checked, so the caller gets it for a bad start line too; for
        // other words start stays untouched and the line goes on to ReadLine.
        isStartLine = word == "clock" || word == "date" || word == "mouse";
        // Scratch space: ReadClock and ReadDate each fill only their own three fields, and only
        // those are copied out. A second clock or date line replaces the first.
        CalendarTime time;
        if (word == "clock") {
            if (!ReadClock(value, time))
                return "expected: clock HH:MM:SS";
            start.clock = std::array<int, 3> { time.hour, time.minute, time.second };
        } else if (word == "date") {
            if (!ReadDate(value, time))
                return "expected: date YYYY-MM-DD, a day of 1980..2099";
            start.date = std::array<int, 3> { time.year, time.month, time.day };
        } else if (word == "mouse") {
            const auto buttons = ReadNumber(value, 0, 3);
            if (!buttons)
                return "expected: mouse N, with N the buttons 0..3";
            start.mouseButtons = *buttons;
        }
        return std::nullopt;
    }

    // Takes the optional "at T" off and leaves the rest to ReadCommand. As that function knows
    // neither "at" nor the start words, "at 5 at 6 report" and "at 5 clock 10:00:00" are refused
    // as unknown commands.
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
        // A set atTick is what makes a command timed: Session adds the commands without one first,
        // in script order, then the timed ones by tick.
        if (timed.command)
            timed.command->atTick = *tick;
        return timed;
    }

} // namespace

// Overwrites only what the script gave: a clock line alone leaves the date as it was, and the
// reverse. RunHeadless calls it before it builds the Session, which copies the options.
void ApplyScriptStart(const ScriptStart& start, CalendarTime& time, int& mouseButtons)
{
    if (start.clock) {
        time.hour = (*start.clock)[0];
        time.minute = (*start.clock)[1];
        time.second = (*start.clock)[2];
    }
    if (start.date) {
        time.year = (*start.date)[0];
        time.month = (*start.date)[1];
        time.day = (*start.date)[2];
    }
    if (start.mouseButtons)
        mouseButtons = *start.mouseButtons;
}

// The result points into commands, so that vector must outlive it and must not grow or be
// reordered meanwhile.
TimedOrder TimedInTickOrder(const std::vector<ScriptCommand>& commands)
{
    TimedOrder order;
    for (const ScriptCommand& command : commands) {
        if (command.atTick)
            order.commands.push_back(&command);
    }
    // Stable, so commands for the same tick keep their script order: ticks 9, 5, 9 come out as the
    // second, the first, the third.
    std::stable_sort(
        order.commands.begin(), order.commands.end(), [&order](const ScriptCommand* a, const ScriptCommand* b) {
            // Counted through the reference because the sort may copy the comparator; each copy
            // then adds to the same counter.
            ++order.comparisons;
            return *a->atTick < *b->atTick;
        });
    return order;
}

std::vector<HostEvent> InputEvents(const ScriptCommand& command)
{
    std::vector<HostEvent> events;
    const auto pointer = [&command](HostEvent::Kind kind) {
        return HostEvent { .kind = kind, .x = command.x, .y = command.y, .button = command.button };
    };
    switch (command.kind) {
    case CommandKind::Key:
    case CommandKind::Type:
        for (const KeyPress& key : command.keys)
            events.push_back({ .kind = HostEvent::Kind::Key, .key = key });
        break;
    case CommandKind::Move:
        events.push_back(pointer(HostEvent::Kind::PointerMoved));
        break;
    case CommandKind::Click:
        // The move comes first, so that the pointer is already at X, Y when the button goes down.
        events = { pointer(HostEvent::Kind::PointerMoved), pointer(HostEvent::Kind::ButtonPressed),
            pointer(HostEvent::Kind::ButtonReleased) };
        break;
    // The button's change alone, where the host saw the pointer: a
    // recording has the moves before it.
    case CommandKind::Press:
        events.push_back(pointer(HostEvent::Kind::ButtonPressed));
        break;
    case CommandKind::Release:
        events.push_back(pointer(HostEvent::Kind::ButtonReleased));
        break;
    // These carry no input, so the list stays empty; Session::AddCommand gives them a wait or an
    // action instead.
    case CommandKind::Wait:
    case CommandKind::Screenshot:
    case CommandKind::Report:
        break;
    }
    return events;
}

// Takes exactly HH:MM:SS, so "7:05:00" fails by its length. The fields are written only after all
// three have been read: on false, time is unchanged.
bool ReadClock(std::string_view text, CalendarTime& time)
{
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    const auto hour = ReadNumber(text.substr(0, 2), 0, 23);
    const auto minute = ReadNumber(text.substr(3, 2), 0, 59);
    const auto second = ReadNumber(text.substr(6, 2), 0, 59);
    if (!hour || !minute || !second)
        return false;
    time.hour = *hour;
    time.minute = *minute;
    time.second = *second;
    return true;
}

bool ReadDate(std::string_view text, CalendarTime& time)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const auto year = ReadNumber(text.substr(0, 4), 1980, 2099);
    const auto month = ReadNumber(text.substr(5, 2), 1, 12);
    const auto day = ReadNumber(text.substr(8, 2), 1, 31);
    if (!year || !month || !day)
        return false;
    // The range 1..31 lets through days that a month lacks; ok() knows the month lengths and leap
    // years, so 2023-02-29 is refused and 2024-02-29 accepted.
    const std::chrono::year_month_day date { std::chrono::year { *year },
        std::chrono::month { static_cast<unsigned>(*month) }, std::chrono::day { static_cast<unsigned>(*day) } };
    if (!date.ok())
        return false;
    time.year = *year;
    time.month = *month;
    time.day = *day;
    return true;
}

// Stops at the first line it cannot read and drops what was read before it, so a caller gets
// either the whole script or an error alone, never half a script to run.
ParsedScript ParseScript(std::string_view text)
{
    ParsedScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack its line end; then end + 1 would pass the text's size, which
        // remove_prefix doesn't allow. For "a\nb" the first round removes 2 characters, the second
        // min(2, 1) = 1.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Counted before blank lines and # lines are skipped, so that messages give the line's
        // place in the file.
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // type keeps the blanks at the end of its text; other commands trim.
        std::string_view content = line;
        while (!content.empty() && IsBlank(content.front()))
            content.remove_prefix(1);
        // The empty test must come first, as front() may not be called on an empty view.
        if (Trim(content).empty() || content.front() == '#')
            continue;
        bool isStartLine = false;
        if (std::optional<std::string> reason = ReadStartLine(Trim(content), script.start, isStartLine)) {
            // The reset comes before the error is set, since it would wipe the error too; it also
            // drops any start values already stored.
            script = ParsedScript {};
            script.error = ScriptError { lineNumber, std::move(*reason) };
            return script;
        }
        if (isStartLine) {
            if (!script.commands.empty()) {
                script = ParsedScript {};
                script.error = ScriptError { lineNumber, "clock, date and mouse come before the first command" };
                return script;
            }
            continue;
        }
        LineResult result = ReadLine(content);
        if (!result.command) {
            script = ParsedScript {};
            script.error = ScriptError { lineNumber, std::move(result.reason) };
            return script;
        }
        // Kept for faults that show only during the run, such as a screenshot that cannot be
        // written.
        result.command->line = lineNumber;
        script.commands.push_back(std::move(*result.command));
    }
    return script;
}

// Refills the buffer only when it is used up, and hands on whatever a single read gave, without
// waiting for a full buffer; a pipe's bytes thus arrive as they come.
DescriptorReader::int_type DescriptorReader::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        // A signal interrupted the call before any byte came; that is no failure, so the read is
        // tried again.
        if (got < 0 && errno == EINTR)
            continue;
        // Returning eof here would make a broken read look like a complete script. An istream's
        // read() turns the exception into badbit, which ReadScript tells apart from the end.
        if (got < 0)
            throw std::ios_base::failure("a read failed", std::error_code(errno, std::generic_category()));
        if (got == 0)
            return traits_type::eof();
        setg(buffer.data(), buffer.data(), buffer.data() + got);
        // to_int_type keeps a byte of 0xFF distinct from eof, which a plain signed char would not.
        return traits_type::to_int_type(*gptr());
    }
}

} // namespace zorvano
