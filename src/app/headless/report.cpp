// The report: reading what the run shows and writing it down, by hand, as
// JSON or as text. Every game text is PC text (code page 437) and goes out as
// UTF-8, so the JSON stays valid whatever the screen holds.
#include "app/headless/report.hpp"

#include "board/board_rows.hpp"
#include "machine/font/code_page_437.hpp"

#include <cmath>
#include <cstdio>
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

    void JsonString(std::string& out, std::string_view utf8)
    {
        out += '"';
        for (const char ch : utf8) {
            const auto byte = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                out += '\\';
                out += ch;
            } else if (byte < 0x20) {
                std::array<char, 8> escape {};
                std::snprintf(escape.data(), escape.size(), "\\u%04x", byte);
                out += escape.data();
            } else {
                out += ch;
            }
        }
        out += '"';
    }

    std::string Number(double value)
    {
        if (!std::isfinite(value))
            return "null";
        std::array<char, 32> text {};
        std::snprintf(text.data(), text.size(), "%.10g", value);
        return text.data();
    }

    template <typename Strings> void JsonStrings(std::string& out, const Strings& strings)
    {
        out += '[';
        bool first = true;
        for (const std::string& text : strings) {
            out += first ? "" : ",";
            first = false;
            JsonString(out, text);
        }
        out += ']';
    }

    // Members of one JSON object, commas placed as they come.
    class JsonObject {
    public:
        explicit JsonObject(std::string& text)
            : out(text)
        {
            out += '{';
        }
        ~JsonObject() { out += '}'; }
        JsonObject(const JsonObject&) = delete;
        JsonObject& operator=(const JsonObject&) = delete;

        std::string& Key(std::string_view name)
        {
            out += first ? "" : ",";
            first = false;
            JsonString(out, name);
            out += ':';
            return out;
        }
        void Int(std::string_view name, long long value) { Key(name) += std::to_string(value); }
        void Bool(std::string_view name, bool value) { Key(name) += value ? "true" : "false"; }
        void Text(std::string_view name, std::string_view value) { JsonString(Key(name), value); }
        template <typename Value> void Optional(std::string_view name, const std::optional<Value>& value)
        {
            Key(name) += value ? std::to_string(*value) : "null";
        }

    private:
        std::string& out;
        bool first = true;
    };

    std::vector<std::string> PcTexts(const BoardRowTable& texts)
    {
        std::vector<std::string> converted;
        for (const std::string& text : texts)
            converted.push_back(PcTextToUtf8(text));
        return converted;
    }

    struct JsonVariable {
        JsonObject& object;
        void operator()(std::string_view name, int value) const { object.Int(name, value); }
        void operator()(std::string_view name, bool value) const { object.Bool(name, value); }
        void operator()(std::string_view name, const std::string& value) const
        {
            object.Text(name, PcTextToUtf8(value));
        }
        void operator()(std::string_view name, const BoardRowTable& value) const
        {
            JsonStrings(object.Key(name), PcTexts(value));
        }
    };

    void JsonState(std::string& out, const GameState& state)
    {
        JsonObject object(out);
        ForEachGameVariable(state, JsonVariable { object });
        object.Int("soundOff", state.soundOff);
    }

    void JsonSound(std::string& out, const SoundEvent& sound)
    {
        JsonObject object(out);
        object.Int("tick", static_cast<long long>(sound.startPit / PitCountsPerTick));
        if (sound.kind == SoundEvent::Kind::Bell) {
            object.Bool("bell", true);
            return;
        }
        object.Int("hz", sound.frequencyHz);
        object.Key("ticks") += Number(sound.durationTicks);
    }

    void JsonGame(std::string& out, const GameRecord& record)
    {
        JsonObject object(out);
        object.Int("tick", static_cast<long long>(record.tick));
        object.Optional("humanScore", record.humanScore);
        object.Optional("computerScore", record.computerScore);
        object.Text("result", record.result);
        object.Int("GridPattern", record.GridPattern);
        JsonStrings(object.Key("board"), record.board);
        object.Optional("residentKb", record.residentKb);
    }

    template <typename Item, typename Writer>
    void JsonArray(std::string& out, const std::vector<Item>& items, Writer write)
    {
        out += '[';
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += i == 0 ? "" : ",";
            write(out, items[i]);
        }
        out += ']';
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

    void TextSounds(std::ostringstream& out, const std::vector<SoundEvent>& sounds)
    {
        out << "sounds: " << sounds.size() << "\n";
        for (const SoundEvent& sound : sounds) {
            out << "  tick " << sound.startPit / PitCountsPerTick << ": ";
            if (sound.kind == SoundEvent::Kind::Bell)
                out << "bell\n";
            else
                out << sound.frequencyHz << " Hz for " << Number(sound.durationTicks) << " ticks\n";
        }
    }

    void TextGames(std::ostringstream& out, const std::vector<GameRecord>& games)
    {
        out << "games: " << games.size() << "\n";
        for (std::size_t i = 0; i < games.size(); ++i) {
            const GameRecord& record = games[i];
            out << "  " << i + 1 << ". tick " << record.tick << "  YOU " << OptionalText(record.humanScore)
                << "  COMPUTER " << OptionalText(record.computerScore) << "  \"" << record.result << "\"  GridPattern "
                << record.GridPattern;
            if (record.residentKb)
                out << "  resident " << *record.residentKb << " kB";
            out << "\n";
        }
    }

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

std::string ReportJson(const Report& report)
{
    std::string out;
    {
        JsonObject object(out);
        object.Text("end", report.end);
        object.Optional("exitCode", report.exitCode);
        object.Int("ticks", static_cast<long long>(report.ticks));
        object.Text("screen", report.screen == ScreenMode::Graphics ? "graphics" : "text");
        JsonStrings(object.Key("text"), report.text);
        JsonStrings(object.Key("board"), report.board);
        JsonState(object.Key("state"), report.state);
        if (report.sounds)
            JsonArray(object.Key("sounds"), *report.sounds, JsonSound);
        JsonArray(object.Key("games"), report.games, JsonGame);
    }
    out += '\n';
    return out;
}

std::string ReportText(const Report& report)
{
    std::ostringstream out;
    out << "end: " << report.end << "\n"
        << "exitCode: " << OptionalText(report.exitCode) << "\n"
        << "ticks: " << report.ticks << "\n"
        << "screen: " << (report.screen == ScreenMode::Graphics ? "graphics" : "text") << "\n"
        << "text:\n";
    for (const std::string& row : report.text)
        out << "  |" << row << "|\n";
    out << "board:\n";
    for (const std::string& row : report.board)
        out << "  " << row << "\n";
    TextState(out, report.state);
    if (report.sounds)
        TextSounds(out, *report.sounds);
    TextGames(out, report.games);
    return out.str();
}

} // namespace zorvano
