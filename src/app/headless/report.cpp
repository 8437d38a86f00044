// The report: reading what the run shows and writing it down, as JSON or as
// text. Every game text is PC text (code page 437) and goes out as
// UTF-8, so the JSON stays valid whatever the screen holds.
#include "app/headless/report.hpp"

#include "board/board_rows.hpp"
#include "machine/font/code_page_437.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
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

    // A tone's length as the report has always written it: ten significant
    // digits, a whole number without a point, null when it is not finite.
    Json JsonNumber(double value)
    {
        if (!std::isfinite(value))
            return nullptr;
        std::array<char, 32> text {};
        std::snprintf(text.data(), text.size(), "%.10g", value);
        const double rounded = std::strtod(text.data(), nullptr);
        constexpr double LargestWhole = 1e15;
        if (rounded == std::trunc(rounded) && std::abs(rounded) < LargestWhole)
            return static_cast<long long>(rounded);
        return rounded;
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

    Json JsonSound(const SoundEvent& sound)
    {
        Json object = Json::object();
        object["tick"] = sound.startPit / PitCountsPerTick;
        if (sound.kind == SoundEvent::Kind::Bell) {
            object["bell"] = true;
            return object;
        }
        object["hz"] = sound.frequencyHz;
        object["ticks"] = JsonNumber(sound.durationTicks);
        return object;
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

    std::string Number(double value)
    {
        if (!std::isfinite(value))
            return "null";
        std::array<char, 32> text {};
        std::snprintf(text.data(), text.size(), "%.10g", value);
        return text.data();
    }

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
    Json object {
        { "end", report.end },
        { "exitCode", JsonOptional(report.exitCode) },
        { "ticks", report.ticks },
        { "screen", report.screen == ScreenMode::Graphics ? "graphics" : "text" },
        { "text", JsonStrings(report.text) },
        { "board", JsonStrings(report.board) },
        { "state", JsonState(report.state) },
    };
    if (report.sounds) {
        Json sounds = Json::array();
        for (const SoundEvent& sound : *report.sounds)
            sounds.push_back(JsonSound(sound));
        object["sounds"] = std::move(sounds);
    }
    Json games = Json::array();
    for (const GameRecord& record : report.games)
        games.push_back(JsonGame(record));
    object["games"] = std::move(games);
    // The screen's texts are UTF-8 already; a result line read off the
    // screen may hold other bytes, which must not make the line invalid.
    return object.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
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
