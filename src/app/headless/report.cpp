// The report: reading what the run shows and writing it down, by hand, as
// JSON or as text. Every game text is PC text (code page 437) and goes out as
// UTF-8, so the JSON stays valid whatever the screen holds.
#include "app/headless/report.hpp"

#include "board/board_rows.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace zorvano {

namespace {

    // What the display adapter shows for each code, control codes included;
    // code 0 shows nothing and is written as a blank.
    constexpr std::array<char32_t, 256> CodePage437 {
        0x0000,
        0x263A,
        0x263B,
        0x2665,
        0x2666,
        0x2663,
        0x2660,
        0x2022,
        0x25D8,
        0x25CB,
        0x25D9,
        0x2642,
        0x2640,
        0x266A,
        0x266B,
        0x263C,
        0x25BA,
        0x25C4,
        0x2195,
        0x203C,
        0x00B6,
        0x00A7,
        0x25AC,
        0x21A8,
        0x2191,
        0x2193,
        0x2192,
        0x2190,
        0x221F,
        0x2194,
        0x25B2,
        0x25BC,
        0x0020,
        0x0021,
        0x0022,
        0x0023,
        0x0024,
        0x0025,
        0x0026,
        0x0027,
        0x0028,
        0x0029,
        0x002A,
        0x002B,
        0x002C,
        0x002D,
        0x002E,
        0x002F,
        0x0030,
        0x0031,
        0x0032,
        0x0033,
        0x0034,
        0x0035,
        0x0036,
        0x0037,
        0x0038,
        0x0039,
        0x003A,
        0x003B,
        0x003C,
        0x003D,
        0x003E,
        0x003F,
        0x0040,
        0x0041,
        0x0042,
        0x0043,
        0x0044,
        0x0045,
        0x0046,
        0x0047,
        0x0048,
        0x0049,
        0x004A,
        0x004B,
        0x004C,
        0x004D,
        0x004E,
        0x004F,
        0x0050,
        0x0051,
        0x0052,
        0x0053,
        0x0054,
        0x0055,
        0x0056,
        0x0057,
        0x0058,
        0x0059,
        0x005A,
        0x005B,
        0x005C,
        0x005D,
        0x005E,
        0x005F,
        0x0060,
        0x0061,
        0x0062,
        0x0063,
        0x0064,
        0x0065,
        0x0066,
        0x0067,
        0x0068,
        0x0069,
        0x006A,
        0x006B,
        0x006C,
        0x006D,
        0x006E,
        0x006F,
        0x0070,
        0x0071,
        0x0072,
        0x0073,
        0x0074,
        0x0075,
        0x0076,
        0x0077,
        0x0078,
        0x0079,
        0x007A,
        0x007B,
        0x007C,
        0x007D,
        0x007E,
        0x2302,
        0x00C7,
        0x00FC,
        0x00E9,
        0x00E2,
        0x00E4,
        0x00E0,
        0x00E5,
        0x00E7,
        0x00EA,
        0x00EB,
        0x00E8,
        0x00EF,
        0x00EE,
        0x00EC,
        0x00C4,
        0x00C5,
        0x00C9,
        0x00E6,
        0x00C6,
        0x00F4,
        0x00F6,
        0x00F2,
        0x00FB,
        0x00F9,
        0x00FF,
        0x00D6,
        0x00DC,
        0x00A2,
        0x00A3,
        0x00A5,
        0x20A7,
        0x0192,
        0x00E1,
        0x00ED,
        0x00F3,
        0x00FA,
        0x00F1,
        0x00D1,
        0x00AA,
        0x00BA,
        0x00BF,
        0x2310,
        0x00AC,
        0x00BD,
        0x00BC,
        0x00A1,
        0x00AB,
        0x00BB,
        0x2591,
        0x2592,
        0x2593,
        0x2502,
        0x2524,
        0x2561,
        0x2562,
        0x2556,
        0x2555,
        0x2563,
        0x2551,
        0x2557,
        0x255D,
        0x255C,
        0x255B,
        0x2510,
        0x2514,
        0x2534,
        0x252C,
        0x251C,
        0x2500,
        0x253C,
        0x255E,
        0x255F,
        0x255A,
        0x2554,
        0x2569,
        0x2566,
        0x2560,
        0x2550,
        0x256C,
        0x2567,
        0x2568,
        0x2564,
        0x2565,
        0x2559,
        0x2558,
        0x2552,
        0x2553,
        0x256B,
        0x256A,
        0x2518,
        0x250C,
        0x2588,
        0x2584,
        0x258C,
        0x2590,
        0x2580,
        0x03B1,
        0x00DF,
        0x0393,
        0x03C0,
        0x03A3,
        0x03C3,
        0x00B5,
        0x03C4,
        0x03A6,
        0x0398,
        0x03A9,
        0x03B4,
        0x221E,
        0x03C6,
        0x03B5,
        0x2229,
        0x2261,
        0x00B1,
        0x2265,
        0x2264,
        0x2320,
        0x2321,
        0x00F7,
        0x2248,
        0x00B0,
        0x2219,
        0x00B7,
        0x221A,
        0x207F,
        0x00B2,
        0x25A0,
        0x00A0,
    };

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
        return GameState {
            .GridPattern = game.GridPattern,
            .humanScore = game.humanScore,
            .computerScore = game.computerScore,
            .anyBlankCell = game.anyBlankCell,
            .mouseActive = game.mouseActive,
            .takeBackAvailable = game.takeBackAvailable,
            .cursorColumn = game.cursorColumn,
            .cursorRow = game.cursorRow,
            .cursorShown = game.cursorShown,
            .cursorUnderColour = game.cursorUnderColour,
            .humanCanMove = game.humanCanMove,
            .computerPassed = game.computerPassed,
            .turnCounter = game.turnCounter,
            .resultMargin = game.resultMargin,
            .coinChoice = game.coinChoice,
            .coinSide = game.coinSide,
            .openingGroupCounter = game.openingGroupCounter,
            .soundOff = game.machine.soundOff,
            .BoardRows = game.BoardRows,
        };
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

    std::vector<std::string> PcTexts(const std::array<std::string, 31>& texts)
    {
        std::vector<std::string> converted;
        for (const std::string& text : texts)
            converted.push_back(PcTextToUtf8(text));
        return converted;
    }

    void JsonState(std::string& out, const GameState& state)
    {
        JsonObject object(out);
        object.Int("GridPattern", state.GridPattern);
        object.Int("humanScore", state.humanScore);
        object.Int("computerScore", state.computerScore);
        object.Bool("anyBlankCell", state.anyBlankCell);
        object.Int("mouseActive", state.mouseActive);
        object.Int("takeBackAvailable", state.takeBackAvailable);
        object.Int("cursorColumn", state.cursorColumn);
        object.Int("cursorRow", state.cursorRow);
        object.Int("cursorShown", state.cursorShown);
        object.Int("cursorUnderColour", state.cursorUnderColour);
        object.Int("humanCanMove", state.humanCanMove);
        object.Int("computerPassed", state.computerPassed);
        object.Int("turnCounter", state.turnCounter);
        object.Int("resultMargin", state.resultMargin);
        object.Text("coinChoice", PcTextToUtf8(state.coinChoice));
        object.Int("coinSide", state.coinSide);
        object.Int("openingGroupCounter", state.openingGroupCounter);
        object.Int("soundOff", state.soundOff);
        JsonStrings(object.Key("BoardRows"), PcTexts(state.BoardRows));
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

    void TextState(std::ostringstream& out, const GameState& state)
    {
        out << "state:\n"
            << "  GridPattern " << state.GridPattern << "  humanScore " << state.humanScore << "  computerScore "
            << state.computerScore << "  anyBlankCell " << (state.anyBlankCell ? "true" : "false") << "\n"
            << "  mouseActive " << state.mouseActive << "  takeBackAvailable " << state.takeBackAvailable
            << "  soundOff " << state.soundOff << "\n"
            << "  cursorColumn " << state.cursorColumn << "  cursorRow " << state.cursorRow << "  cursorShown "
            << state.cursorShown << "  cursorUnderColour " << state.cursorUnderColour << "\n"
            << "  humanCanMove " << state.humanCanMove << "  computerPassed " << state.computerPassed
            << "  turnCounter " << state.turnCounter << "  resultMargin " << state.resultMargin << "\n"
            << "  coinChoice \"" << PcTextToUtf8(state.coinChoice) << "\"  coinSide " << state.coinSide
            << "  openingGroupCounter " << state.openingGroupCounter << "\n"
            << "  BoardRows";
        for (std::size_t column = 0; column < state.BoardRows.size(); ++column) {
            if (!state.BoardRows[column].empty())
                out << " " << column << ":" << PcTextToUtf8(state.BoardRows[column]);
        }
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
