// The report: reading what the run shows and writing it down, as JSON or as
// text. Every game text is PC text (code page 437) and goes out as
// UTF-8, so the JSON stays valid whatever the screen holds. A game makes some
// three thousand sounds, so a sound is written with std::to_chars straight
// into the text, never through a JSON tree or printf.
#include "app/headless/report.hpp"

#include "board/board_rows.hpp"
#include "machine/font/code_page_437.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace zorvano {

namespace {

    using font::CodePage437;

    constexpr char32_t NoGlyph = 0x2592;

    void AppendUtf8(std::string& out, char32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    char32_t UnicodeOfPc(int code)
    {
        return code == 0 ? U' ' : CodePage437[static_cast<std::size_t>(code & 0xFF)];
    }

    GameState StateOf(const Game& game)
    {
        GameState state;
        static_cast<GameVariables&>(state) = game;
        state.soundOff = game.machine.soundOff;
        return state;
    }

    // ---- JSON -------------------------------------------------------------

    // Members stay in the order they are set, which is the order the report
    // has always had.
    using Json = nlohmann::ordered_json;

    // The text of a whole number, appended.
    template <typename Whole> void AppendWhole(std::string& out, Whole value)
    {
        std::array<char, 24> text {};
        const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
        out.append(text.data(), end);
    }

    // A tone's length rounded to ten significant digits, as printf's "%.10g"
    // writes it; false when it is not finite.
    bool AppendTenDigits(std::string& out, double value, double& rounded)
    {
        if (!std::isfinite(value))
            return false;
        std::array<char, 32> text {};
        const auto end
            = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 10).ptr;
        std::from_chars(text.data(), end, rounded);
        out.append(text.data(), end);
        return true;
    }

    // A tone's length as the JSON report has always written it: ten
    // significant digits, a whole number without a point or an exponent,
    // null when it is not finite, any other number as the JSON library
    // writes it (which is not always the ten digits: its shortest form can
    // run to seventeen).
    std::string JsonLength(double value)
    {
        std::string text;
        double rounded = 0;
        if (!AppendTenDigits(text, value, rounded))
            return "null";
        constexpr double LargestWhole = 1e15;
        if (rounded == std::trunc(rounded) && std::abs(rounded) < LargestWhole) {
            text.clear();
            AppendWhole(text, static_cast<long long>(rounded));
            return text;
        }
        return Json(rounded).dump();
    }

    void AppendTextSound(std::string& out, const SoundEvent& sound)
    {
        out += "  tick ";
        AppendWhole(out, sound.startPit / PitCountsPerTick);
        if (sound.kind == SoundEvent::Kind::Bell) {
            out += ": bell\n";
            return;
        }
        out += ": ";
        AppendWhole(out, sound.frequencyHz);
        out += " Hz for ";
        double rounded = 0;
        if (!AppendTenDigits(out, sound.durationTicks, rounded))
            out += "null";
        out += " ticks\n";
    }

    template <typename Value> Json JsonOptional(const std::optional<Value>& value)
    {
        return value ? Json(*value) : Json(nullptr);
    }

    template <typename Strings> Json JsonStrings(const Strings& strings)
    {
        Json array = Json::array();
        for (const std::string& text : strings)
            array.push_back(text);
        return array;
    }

    struct JsonVariable {
        Json& object;
        void operator()(std::string_view name, int value) const { object[std::string(name)] = value; }
        void operator()(std::string_view name, bool value) const { object[std::string(name)] = value; }
        void operator()(std::string_view name, const std::string& value) const
        {
            object[std::string(name)] = PcTextToUtf8(value);
        }
        void operator()(std::string_view name, const BoardRowTable& value) const
        {
            Json rows = Json::array();
            for (const std::string& text : value)
                rows.push_back(PcTextToUtf8(text));
            object[std::string(name)] = std::move(rows);
        }
    };

    Json JsonState(const GameState& state)
    {
        Json object = Json::object();
        ForEachGameVariable(state, JsonVariable { object });
        object["soundOff"] = state.soundOff;
        return object;
    }

    std::string_view MarkKindName(MarkKind kind)
    {
        switch (kind) {
        case MarkKind::Placed:
            return "placed";
        case MarkKind::Turned:
            return "turned";
        case MarkKind::Legal:
            return "legal";
        }
        return "placed";
    }

    Json JsonMarks(const std::vector<MarkedCell>& marks)
    {
        Json array = Json::array();
        for (const MarkedCell& cell : marks)
            array.push_back(
                Json { { "column", cell.column }, { "row", cell.row }, { "kind", MarkKindName(cell.kind) } });
        return array;
    }

    Json JsonGame(const GameRecord& record)
    {
        return Json {
            { "tick", record.tick },
            { "humanScore", JsonOptional(record.humanScore) },
            { "computerScore", JsonOptional(record.computerScore) },
            { "result", record.result },
            { "GridPattern", record.GridPattern },
            { "board", JsonStrings(record.board) },
            { "residentKb", JsonOptional(record.residentKb) },
        };
    }

    // ---- Text -------------------------------------------------------------

    std::string OptionalText(const std::optional<int>& value)
    {
        return value ? std::to_string(*value) : "?";
    }

    // Four variables a line; BoardRows on a line of its own, the columns it
    // holds by number.
    struct TextVariable {
        std::ostringstream& out;
        int onLine = 0;
        void Name(std::string_view name)
        {
            if (onLine == 4) {
                out << "\n";
                onLine = 0;
            }
            out << "  " << name << " ";
            ++onLine;
        }
        void operator()(std::string_view name, int value) { Name(name), out << value; }
        void operator()(std::string_view name, bool value) { Name(name), out << (value ? "true" : "false"); }
        void operator()(std::string_view name, const std::string& value)
        {
            Name(name), out << '"' << PcTextToUtf8(value) << '"';
        }
        void operator()(std::string_view name, const BoardRowTable& value)
        {
            out << "\n  " << name;
            for (std::size_t column = 0; column < value.size(); ++column) {
                if (!value[column].empty())
                    out << " " << column << ":" << PcTextToUtf8(value[column]);
            }
            onLine = 4;
        }
    };

    void TextState(std::ostringstream& out, const GameState& state)
    {
        out << "state:\n";
        TextVariable text { out };
        ForEachGameVariable(state, text);
        text("soundOff", state.soundOff);
        out << "\n";
    }

    // The dump of a JSON value as the report has always made it: the
    // screen's texts are UTF-8 already, but a result line read off the screen
    // may hold other bytes, which must not make the line invalid.
    std::string Dump(const Json& value)
    {
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    void AppendTextGame(std::string& out, std::size_t number, const GameRecord& record)
    {
        std::ostringstream line;
        line << "  " << number << ". tick " << record.tick << "  YOU " << OptionalText(record.humanScore)
             << "  COMPUTER " << OptionalText(record.computerScore) << "  \"" << record.result << "\"  GridPattern "
             << record.GridPattern;
        if (record.residentKb)
            line << "  resident " << *record.residentKb << " kB";
        line << "\n";
        out += line.str();
    }

    // Beyond this much the items go to the temporary file.
    constexpr std::size_t PendingBytes = std::size_t { 256 } << 10;

} // namespace

std::string PcTextToUtf8(std::string_view text)
{
    std::string utf8;
    for (const char ch : text)
        AppendUtf8(utf8, UnicodeOfPc(static_cast<unsigned char>(ch)));
    return utf8;
}

std::string ScreenTextRow(const Machine& machine, int row)
{
    std::string utf8;
    for (int column = 1; column <= TextColumns; ++column) {
        const int code = machine.ReadTextCell(row, column);
        AppendUtf8(utf8, code < 0 ? NoGlyph : UnicodeOfPc(code));
    }
    return utf8;
}

Report ObserveGame(Game& game, std::uint64_t ticks)
{
    Report report;
    report.ticks = ticks;
    report.screen = game.machine.Mode();
    for (int row = 1; row <= TextRows; ++row)
        report.text[static_cast<std::size_t>(row - 1)] = ScreenTextRow(game.machine, row);
    report.board = BoardLetters(game);
    report.state = StateOf(game);
    return report;
}

namespace {

    // A report whose sounds and games are all at hand, written whole.
    std::string WholeReport(const Report& report, bool json)
    {
        ReportWriter writer(json, report.sounds.has_value());
        if (report.sounds) {
            for (const SoundEvent& sound : *report.sounds)
                writer.AddSound(sound);
        }
        for (const GameRecord& record : report.games)
            writer.AddGame(record);
        std::ostringstream out;
        static_cast<void>(writer.Write(out, report));
        return out.str();
    }

} // namespace

std::string ReportJson(const Report& report)
{
    return WholeReport(report, true);
}

std::string ReportText(const Report& report)
{
    return WholeReport(report, false);
}

void ReportWriter::Items::Settle()
{
    if (pending.size() < PendingBytes || noFile)
        return;
    if (failed) {
        // The report is lost already; what comes is not kept either.
        pending.clear();
        return;
    }
    if (!file) {
        // An unnamed file, gone when it is closed or the process ends.
        file.reset(std::tmpfile());
        if (!file) {
            noFile = true;
            return;
        }
    }
    if (std::fwrite(pending.data(), 1, pending.size(), file.get()) != pending.size())
        failed = true;
    pending.clear();
}

bool ReportWriter::Items::CopyTo(std::ostream& out)
{
    if (failed)
        return false;
    if (file) {
        std::array<char, 64 * 1024> chunk {};
        // The file is read from its start and left at its end for the
        // items to come.
        if (std::fflush(file.get()) != 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
            return false;
        std::size_t read = 0;
        while ((read = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0)
            out.write(chunk.data(), static_cast<std::streamsize>(read));
        const bool whole = std::ferror(file.get()) == 0;
        if (std::fseek(file.get(), 0, SEEK_END) != 0 || !whole)
            return false;
    }
    out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
    return true;
}

ReportWriter::ReportWriter(bool asJson, bool keep)
    : json(asJson)
    , keepSounds(keep)
{
}

ReportWriter::~ReportWriter() = default;

void ReportWriter::AddSound(const SoundEvent& sound)
{
    if (!keepSounds)
        return;
    if (json)
        AppendJsonSound(sounds.pending, sound, sounds.count > 0);
    else
        AppendTextSound(sounds.pending, sound);
    ++sounds.count;
    sounds.Settle();
}

void ReportWriter::AddGame(const GameRecord& record)
{
    if (json) {
        if (games.count > 0)
            games.pending += ',';
        games.pending += Dump(JsonGame(record));
    } else {
        AppendTextGame(games.pending, games.count + 1, record);
    }
    ++games.count;
    games.Settle();
}

const std::string& ReportWriter::JsonToneTail(int frequencyHz, double ticks)
{
    // A tune's notes mostly follow one another at the same pitch and
    // length, so the tone met last is tried first. No two kept tones are
    // equal (one is kept only when none equal to it is), so the text found
    // is the same whichever is tried first.
    const auto same
        = [frequencyHz, ticks](const ToneTail& tail) { return tail.frequencyHz == frequencyHz && tail.ticks == ticks; };
    if (tonesMet > 0 && same(toneTails[lastTone]))
        return toneTails[lastTone].text;
    const std::size_t kept = std::min(tonesMet, TonesKept);
    for (std::size_t i = 0; i < kept; ++i) {
        if (same(toneTails[i])) {
            lastTone = i;
            return toneTails[i].text;
        }
    }
    // A new tone takes the place of the one kept longest.
    lastTone = tonesMet++ % TonesKept;
    ToneTail& tail = toneTails[lastTone];
    tail.frequencyHz = frequencyHz;
    tail.ticks = ticks;
    tail.text = ",\"hz\":";
    AppendWhole(tail.text, frequencyHz);
    tail.text += ",\"ticks\":";
    tail.text += JsonLength(ticks);
    tail.text += '}';
    return tail.text;
}

void ReportWriter::MoveTickTextTo(std::uint64_t tick)
{
    // The sounds come in the order of their ticks, mostly a few ticks
    // apart: the difference is added to the last tick's digits from the
    // right, and the carry stops after a digit or two. Any other step makes
    // the text afresh.
    constexpr std::uint64_t LargestStep = 1'000'000;
    if (tick < tickText.value || tick - tickText.value >= LargestStep) {
        tickText.size = static_cast<std::size_t>(
            std::to_chars(tickText.digits.data(), tickText.digits.data() + tickText.digits.size(), tick).ptr
            - tickText.digits.data());
        tickText.value = tick;
        return;
    }
    std::uint64_t add = tick - tickText.value;
    std::size_t digit = tickText.size;
    while (add != 0) {
        if (digit == 0) {
            // One more digit in front; the number still fits, being the tick.
            std::memmove(tickText.digits.data() + 1, tickText.digits.data(), tickText.size);
            tickText.digits[0] = '0';
            ++tickText.size;
            digit = 1;
        }
        --digit;
        const auto sum = static_cast<unsigned>(tickText.digits[digit] - '0') + static_cast<unsigned>(add % 10);
        add /= 10;
        if (sum >= 10) {
            tickText.digits[digit] = static_cast<char>('0' + sum - 10);
            ++add;
        } else {
            tickText.digits[digit] = static_cast<char>('0' + sum);
        }
    }
    tickText.value = tick;
}

void ReportWriter::AppendJsonSound(std::string& out, const SoundEvent& sound, bool comma)
{
    // A game makes thousands of sounds: each is put together in a buffer of
    // its own and appended at once, rather than piece by piece onto the
    // report's text, every piece checked for room. The pieces and the tick
    // come to at most 43 characters; the tone's text goes in too when there
    // is room for it.
    std::array<char, 96> text;
    char* at = text.data();
    char* const end = text.data() + text.size();
    const auto put = [&at](std::string_view piece) {
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    };
    // Appended by its length: the string's append of two pointers goes the
    // long way of a general replace.
    const auto flush = [&out, &text, &at] { out.append(text.data(), static_cast<std::size_t>(at - text.data())); };
    if (comma)
        put(",");
    put("{\"tick\":");
    MoveTickTextTo(sound.startPit / PitCountsPerTick);
    put(std::string_view(tickText.digits.data(), tickText.size));
    if (sound.kind == SoundEvent::Kind::Bell) {
        put(",\"bell\":true}");
        flush();
        return;
    }
    // The pitch and the length, with the closing brace.
    const std::string& tail = JsonToneTail(sound.frequencyHz, sound.durationTicks);
    if (tail.size() <= static_cast<std::size_t>(end - at)) {
        put(tail);
        flush();
        return;
    }
    flush();
    out += tail;
}

void ReportWriter::WriteHead(std::ostream& out, const Report& head) const
{
    const std::string_view screen = head.screen == ScreenMode::Graphics ? "graphics" : "text";
    if (json) {
        const Json object {
            { "end", head.end },
            { "exitCode", JsonOptional(head.exitCode) },
            { "ticks", head.ticks },
            { "screen", screen },
            { "text", JsonStrings(head.text) },
            { "board", JsonStrings(head.board) },
            { "state", JsonState(head.state) },
        };
        Json withMarks = object;
        if (head.marks)
            withMarks["marks"] = JsonMarks(*head.marks);
        // The object goes on with the sounds and games: its closing brace
        // comes after them.
        const std::string text = Dump(withMarks);
        out.write(text.data(), static_cast<std::streamsize>(text.size() - 1));
        return;
    }
    std::ostringstream text;
    text << "end: " << head.end << "\n"
         << "exitCode: " << OptionalText(head.exitCode) << "\n"
         << "ticks: " << head.ticks << "\n"
         << "screen: " << screen << "\n"
         << "text:\n";
    for (const std::string& row : head.text)
        text << "  |" << row << "|\n";
    text << "board:\n";
    for (const std::string& row : head.board)
        text << "  " << row << "\n";
    TextState(text, head.state);
    if (head.marks) {
        text << "marks:";
        for (const MarkedCell& cell : *head.marks)
            text << " " << MarkKindName(cell.kind) << " " << cell.column << "," << cell.row;
        text << "\n";
    }
    out << text.str();
}

bool ReportWriter::Write(std::ostream& out, const Report& head)
{
    WriteHead(out, head);
    bool whole = true;
    if (json) {
        if (keepSounds) {
            out << ",\"sounds\":[";
            whole = sounds.CopyTo(out) && whole;
            out << ']';
        }
        out << ",\"games\":[";
        whole = games.CopyTo(out) && whole;
        out << "]}\n";
    } else {
        if (keepSounds) {
            out << "sounds: " << sounds.count << "\n";
            whole = sounds.CopyTo(out) && whole;
        }
        out << "games: " << games.count << "\n";
        whole = games.CopyTo(out) && whole;
    }
    out.flush();
    failure.clear();
    if (!whole)
        failure = "the report's temporary file failed";
    else if (!out)
        failure = "the report cannot be written";
    return failure.empty();
}

} // namespace zorvano
