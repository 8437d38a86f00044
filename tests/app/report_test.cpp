// The report writers: the JSON is well formed and holds every field with the
// values given, texts of any bytes come out as valid UTF-8, and the readable
// form says the same. The report written as a run goes keeps every sound and
// game in order however many there are, whenever it is written, and however
// the run ends.
#include "app/headless/report.hpp"
#include "app/runner_support.hpp"
#include "hosts/session/forwarding_host.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace zorvano {
namespace {

    using test::Json;
    using test::ReadJson;

    // The keys come back in the order they were written, because Json is the ordered form of the
    // JSON library's object. The tests compare the whole vector, so a member that is missing,
    // extra or moved fails them. With the library's plain object type the keys would come back
    // sorted and the order would go unchecked.
    std::vector<std::string> KeysOf(const Json& object)
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : object.items())
            keys.push_back(key);
        return keys;
    }

    // Builds the one report the tests here start from. It is returned by value, so a test may
    // reset or replace members of its own copy without touching what another test sees.
    Report SampleReport()
    {
        Report report;
        report.end = "script-ended";
        report.exitCode = 0;
        report.ticks = 1234;
        report.screen = ScreenMode::Graphics;
        report.text.fill(std::string(80, ' '));
        // The row stays 80 characters wide: 39 spaces, the 28 characters of the prompt and 13
        // spaces. The prompt therefore starts at offset 39, which is where the JSON test cuts it
        // out again.
        report.text[1] = std::string(39, ' ') + " FLIP COIN?  <H>eads <T>ails" + std::string(13, ' ');
        report.board.fill(std::string(23, 'B'));
        // One odd letter in a row of 23 shows that rows and columns are neither swapped nor
        // shifted: row 3 must read four B, one R and eighteen B.
        report.board[3][4] = 'R';
        report.state.GridPattern = 3;
        report.state.humanScore = 2;
        report.state.anyBlankCell = true;
        report.state.soundOff = 1;
        // A game text holds PC bytes: a quote, a backslash, two control codes
        // (shown by the adapter as symbols) and the code-page character 0xB1.
        report.state.coinChoice = std::string("\"\\\x01\t\xB1", 5);
        report.state.BoardRows[1] = "LRLWRRRRRLWWWW";
        // Start times are given in timer counts and reported in ticks. The tone starts exactly on
        // tick 100, while the bell starts 7 counts into tick 101 and must still be reported as
        // 101, so the rest of the division is dropped.
        report.sounds = std::vector<SoundEvent> {
            { .kind = SoundEvent::Kind::Tone,
                .startPit = 100 * PitCountsPerTick,
                .frequencyHz = 100,
                .durationTicks = 0.2 },
            { .kind = SoundEvent::Kind::Bell, .startPit = 101 * PitCountsPerTick + 7 },
        };
        // The values agree with each other as those of a real game would: 156 - 134 = 22, the
        // margin in the result line. The pattern and the board letter differ from those of the
        // report itself, so a writer that mixed up the two would be caught.
        GameRecord record;
        record.tick = 900;
        record.humanScore = 134;
        record.computerScore = 156;
        record.result = "I WON BY 22";
        record.GridPattern = 5;
        record.board.fill(std::string(23, 'W'));
        record.residentKb = 4096;
        report.games.push_back(record);
        return report;
    }

    TEST(ReportJson, IsOneWellFormedObjectWithEveryField)
    {
        const std::string json = ReportJson(SampleReport());
        ASSERT_EQ(json.back(), '\n');
        // The first newline found must be the last character, so there is exactly one. The
        // runner's tests split the output into lines and read a report from a single line, which
        // works only while this holds.
        EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line";
        const std::optional<Json> parsed = ReadJson(json);
        ASSERT_TRUE(parsed.has_value()) << json;
        const Json& report = *parsed;
        // Compares names and order together. A member added to the report has to be added here at
        // its place in the sequence.
        EXPECT_EQ(KeysOf(report),
            (std::vector<std::string> {
                "end", "exitCode", "ticks", "screen", "text", "board", "state", "sounds", "games" }));
        EXPECT_EQ(report.at("end").get<std::string>(), "script-ended");
        EXPECT_EQ(report.at("exitCode").get<int>(), 0);
        EXPECT_EQ(report.at("ticks").get<int>(), 1234);
        EXPECT_EQ(report.at("screen").get<std::string>(), "graphics");
        ASSERT_EQ(report.at("text").size(), 25u);
        EXPECT_EQ(report.at("text").at(1).get<std::string>().substr(39, 28), " FLIP COIN?  <H>eads <T>ails");
        ASSERT_EQ(report.at("board").size(), 14u);
        EXPECT_EQ(report.at("board").at(3).get<std::string>(), "BBBBRBBBBBBBBBBBBBBBBBB");

        const Json& state = report.at("state");
        // Every variable of the game's list once, in its order, then the
        // machine's soundOff.
        std::vector<std::string> variables;
        // The expected names come from the game's own list instead of being typed out here, so a
        // new game variable is expected in the report without a change to this test. The visitor
        // ignores the values; it needs only the names.
        const GameState sampleState = SampleReport().state;
        ForEachGameVariable(sampleState, [&](std::string_view name, const auto&) { variables.emplace_back(name); });
        variables.emplace_back("soundOff");
        EXPECT_EQ(KeysOf(state), variables);
        EXPECT_EQ(state.at("GridPattern").get<int>(), 3);
        EXPECT_TRUE(state.at("anyBlankCell").get<bool>());
        EXPECT_EQ(state.at("soundOff").get<int>(), 1);
        // The quote and the backslash must survive escaping and come back as themselves. Code 0x01
        // becomes U+263A, the tab 0x09 becomes U+25CB and 0xB1 becomes U+2592, so five PC bytes
        // give five characters and no raw control code.
        EXPECT_EQ(state.at("coinChoice").get<std::string>(), "\"\\\u263A\u25CB\u2592");
        ASSERT_EQ(state.at("BoardRows").size(), 31u);
        EXPECT_EQ(state.at("BoardRows").at(1).get<std::string>(), "LRLWRRRRRLWWWW");

        const Json& sounds = report.at("sounds");
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds.at(0).at("tick").get<int>(), 100);
        EXPECT_EQ(sounds.at(0).at("hz").get<int>(), 100);
        EXPECT_DOUBLE_EQ(sounds.at(0).at("ticks").get<double>(), 0.2);
        // The two kinds of sound are told apart by their members: a tone has hz and ticks, a bell
        // has bell. A reader can therefore test for the member alone, and neither kind may carry
        // the other's.
        EXPECT_FALSE(sounds.at(0).contains("bell"));
        EXPECT_EQ(sounds.at(1).at("tick").get<int>(), 101);
        EXPECT_TRUE(sounds.at(1).at("bell").get<bool>());
        EXPECT_FALSE(sounds.at(1).contains("hz"));

        const Json& game = report.at("games")[0];
        EXPECT_EQ(game.at("tick").get<int>(), 900);
        EXPECT_EQ(game.at("humanScore").get<int>(), 134);
        EXPECT_EQ(game.at("computerScore").get<int>(), 156);
        EXPECT_EQ(game.at("result").get<std::string>(), "I WON BY 22");
        EXPECT_EQ(game.at("GridPattern").get<int>(), 5);
        EXPECT_EQ(game.at("board").size(), 14u);
        EXPECT_EQ(game.at("residentKb").get<int>(), 4096);
    }

    TEST(ReportJson, WritesNullForWhatIsNotKnownAndLeavesOutAnUnkeptSoundLog)
    {
        Report report = SampleReport();
        report.end = "failed";
        // Two kinds of absence are checked. An unknown value keeps its member and is written as
        // null, which at() proves because it throws when the member is missing. A sound log that
        // was not kept has no member at all, so a reader cannot take it for a run without sounds.
        report.exitCode.reset();
        report.sounds.reset();
        report.games.at(0).humanScore.reset();
        report.games.at(0).residentKb.reset();
        const std::optional<Json> parsed = ReadJson(ReportJson(report));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_TRUE(parsed->at("exitCode").is_null());
        EXPECT_FALSE(parsed->contains("sounds"));
        EXPECT_TRUE(parsed->at("games").at(0).at("humanScore").is_null());
        EXPECT_TRUE(parsed->at("games").at(0).at("residentKb").is_null());
    }

    TEST(ReportJson, WritesToneLengthsWithTenDigitsAndWholeOnesWithoutAPoint)
    {
        Report report = SampleReport();
        const auto tone = [](double ticks) {
            return SoundEvent { .kind = SoundEvent::Kind::Tone, .frequencyHz = 440, .durationTicks = ticks };
        };
        report.sounds = std::vector<SoundEvent> { tone(1.0 / 3.0), tone(2.0), tone(18.2065) };
        const std::string json = ReportJson(report);
        // The closing brace in each pattern makes the number end there: 1/3 may have no eleventh
        // digit, and 2.0 no point after the 2. It also keeps the report's own ticks member from
        // matching, since a comma follows that one.
        for (const char* expected : { "\"ticks\":0.3333333333}", "\"ticks\":2}", "\"ticks\":18.2065}" })
            EXPECT_NE(json.find(expected), std::string::npos) << expected;
    }

    TEST(ReportJson, WritesLengthsOfAnyMagnitudeAsItAlwaysHas)
    {
        struct Case {
            double ticks;
            const char* expected;
        };
        // The lengths are first rounded to ten significant digits: 123456789012 keeps 1234567890
        // and ends in two zeros. Very large and very small values turn to exponents, with the
        // lower change between 1.234e-4 and 1.234e-5. Minus zero loses its sign, and infinity
        // becomes null because JSON has no number for it.
        const Case cases[] = {
            { 0.0, "\"ticks\":0}" },
            { -0.0, "\"ticks\":0}" },
            { 1.991337299, "\"ticks\":1.991337299}" },
            { 123456789012.0, "\"ticks\":123456789000}" },
            { 1.5e15, "\"ticks\":1.5e+15}" },
            { 1.234e-4, "\"ticks\":0.0001234}" },
            { 1.234e-5, "\"ticks\":1.234e-05}" },
            // Ten digits whose shortest form the JSON library finds only at
            // seventeen.
            { 1229.6077987734277, "\"ticks\":1229.6077990000001}" },
            { std::numeric_limits<double>::infinity(), "\"ticks\":null}" },
        };
        // Every length three times over, so more lengths come than the
        // writer keeps the texts of.
        Report report = SampleReport();
        // Puts an empty log in place of the sample's two sounds, so sound i belongs to case i % 9
        // from the first one on. The three rounds make 27 sounds.
        report.sounds.emplace();
        for (int round = 0; round < 3; ++round) {
            for (const Case& test : cases)
                report.sounds->push_back({ .frequencyHz = 440, .durationTicks = test.ticks });
        }
        const std::string json = ReportJson(report);
        // The search starts at the sounds array because the report has a ticks member of its own
        // before it. If the array were missing, the position would be npos and the first assertion
        // in the loop would stop the test.
        std::size_t at = json.find("\"sounds\":[");
        for (std::size_t i = 0; i < report.sounds->size(); ++i) {
            at = json.find("\"ticks\":", at);
            ASSERT_NE(at, std::string::npos);
            const std::size_t close = json.find('}', at);
            // Compares the text itself from the member's name to the closing brace. Parsing it
            // first would hide the difference, since 2 and 2.0 read as the same value.
            EXPECT_EQ(json.substr(at, close + 1 - at), cases[i % std::size(cases)].expected) << "sound " << i;
            at = close;
        }
    }

    TEST(ReportJson, WritesEveryTickWholeWhateverStepLedToIt)
    {
        // Each sound's tick after the last one's, in steps small and large,
        // carried over one digit or many, into a digit more, and back.
        const std::uint64_t ticks[] = { 0, 0, 7, 9, 10, 99, 100, 1099, 1100, 999'999, 1'000'000, 1'999'998, 2'000'001,
            5, 12'345'678'909'999, 12'345'678'910'001, 12'345'678'910'000, 99'999'999'999'999, 100'000'000'000'001,
            281'474'976'710'655 };
        const char* const expected[] = { "{\"tick\":0,", "{\"tick\":0,", "{\"tick\":7,", "{\"tick\":9,",
            "{\"tick\":10,", "{\"tick\":99,", "{\"tick\":100,", "{\"tick\":1099,", "{\"tick\":1100,",
            "{\"tick\":999999,", "{\"tick\":1000000,", "{\"tick\":1999998,", "{\"tick\":2000001,", "{\"tick\":5,",
            "{\"tick\":12345678909999,", "{\"tick\":12345678910001,", "{\"tick\":12345678910000,",
            "{\"tick\":99999999999999,", "{\"tick\":100000000000001,", "{\"tick\":281474976710655," };
        static_assert(std::size(ticks) == std::size(expected));
        Report report = SampleReport();
        report.sounds.emplace();
        for (std::size_t i = 0; i < std::size(ticks); ++i) {
            // Bells and tones are mixed so that the tick is checked before both forms of the rest.
            // Each sound starts on the last count of its tick, the point where rounding to the
            // nearest tick would give the next one; only dropping the rest gives the expected
            // number.
            report.sounds->push_back({ .kind = i % 3 == 2 ? SoundEvent::Kind::Bell : SoundEvent::Kind::Tone,
                .startPit = ticks[i] * PitCountsPerTick + PitCountsPerTick - 1,
                .frequencyHz = 440,
                .durationTicks = 1 });
        }
        const std::string json = ReportJson(report);
        std::size_t at = json.find("\"sounds\":[");
        for (std::size_t i = 0; i < std::size(ticks); ++i) {
            // The brace is part of the pattern, so only the start of an entry matches and a tone's
            // later ticks member does not. Reading up to the comma then catches digits too many as
            // well as too few.
            at = json.find("{\"tick\":", at);
            ASSERT_NE(at, std::string::npos);
            const std::size_t comma = json.find(',', at);
            EXPECT_EQ(json.substr(at, comma + 1 - at), expected[i]) << "sound " << i;
            at = comma;
        }
    }

    // A tone a tick, each with a pitch of its own, and a bell every
    // thousandth tick.
    void AddSounds(ReportWriter& writer, int first, int count)
    {
        // The pitch follows from the tick, so an entry shows which sound it is: tick 19998 gives
        // 100 + 198 = 298 Hz and tick 20000 gives 300 Hz. Tick 19999 leaves 999 when divided by
        // 1000 and is a bell. A second call must start where the first one ended to keep the ticks
        // without a gap.
        for (int tick = first; tick < first + count; ++tick) {
            const bool bell = tick % 1000 == 999;
            writer.AddSound({ .kind = bell ? SoundEvent::Kind::Bell : SoundEvent::Kind::Tone,
                .startPit = static_cast<std::uint64_t>(tick) * PitCountsPerTick,
                .frequencyHz = 100 + tick % 900,
                .durationTicks = 0.2 });
        }
    }

    // The scores are left unset, as for a game whose score line could not be read. The text report
    // shows them as question marks, which the text test below relies on.
    GameRecord GameAt(std::uint64_t tick)
    {
        GameRecord record;
        record.tick = tick;
        record.result = "IT'S A TIE!";
        record.board.fill(std::string(23, 'R'));
        return record;
    }

    // Far more sounds than the writer keeps in memory (some 700 kB of text
    // each time), so most of them are read back from its temporary file.
    constexpr int SoundsEachTime = 20000;

    TEST(ReportWriter, AReportWrittenAgainLaterGoesOnFromTheEarlierOneAsJson)
    {
        // The first argument chooses the form: true gives JSON here, false gives the readable text
        // in the next test.
        ReportWriter writer(true, true);
        AddSounds(writer, 0, SoundsEachTime);
        writer.AddGame(GameAt(100));
        std::ostringstream early;
        // The sample report passed in supplies members such as end, while sounds and games come
        // from the writer's own record. The sample has two sounds and a game at tick 900, yet
        // 20000 sounds and the game at tick 100 are expected. Writing must leave that record whole
        // and open, because more is added afterwards.
        ASSERT_TRUE(writer.Write(early, SampleReport()));
        AddSounds(writer, SoundsEachTime, SoundsEachTime);
        writer.AddGame(GameAt(200));
        std::ostringstream late;
        ASSERT_TRUE(writer.Write(late, SampleReport()));

        const std::optional<Json> first = ReadJson(early.str());
        const std::optional<Json> second = ReadJson(late.str());
        ASSERT_TRUE(first.has_value() && second.has_value());
        ASSERT_EQ(first->at("sounds").size(), 20000u);
        ASSERT_EQ(second->at("sounds").size(), 40000u);
        const Json& sounds = second->at("sounds");
        // Counts the misplaced sounds so that only the first five are printed. One lost entry
        // would shift all that follow it, and tens of thousands of failures would bury the cause.
        int outOfPlace = 0;
        for (std::size_t tick = 0; tick < sounds.size(); ++tick) {
            if (sounds[tick].at("tick").get<std::size_t>() != tick && outOfPlace++ < 5)
                ADD_FAILURE() << "sound " << tick << " is " << sounds[tick].dump();
        }
        // These entries lie on both sides of the seam between the two reports, where a lost,
        // doubled or half-written sound would show. Comparing the dumped text checks the order of
        // the members as well as their values.
        EXPECT_EQ(sounds.at(19998).dump(), R"({"tick":19998,"hz":298,"ticks":0.2})");
        EXPECT_EQ(sounds.at(19999).dump(), R"({"tick":19999,"bell":true})");
        EXPECT_EQ(sounds.at(20000).dump(), R"({"tick":20000,"hz":300,"ticks":0.2})");
        EXPECT_EQ(first->at("sounds").back().dump(), R"({"tick":19999,"bell":true})");
        ASSERT_EQ(first->at("games").size(), 1u);
        ASSERT_EQ(second->at("games").size(), 2u);
        EXPECT_EQ(second->at("games").at(0).at("tick").get<int>(), 100);
        EXPECT_EQ(second->at("games").at(1).at("tick").get<int>(), 200);
        EXPECT_EQ(second->at("end").get<std::string>(), "script-ended");
    }

    TEST(ReportWriter, AReportWrittenAgainLaterGoesOnFromTheEarlierOneAsText)
    {
        ReportWriter writer(false, true);
        AddSounds(writer, 0, SoundsEachTime);
        writer.AddGame(GameAt(100));
        std::ostringstream early;
        ASSERT_TRUE(writer.Write(early, SampleReport()));
        AddSounds(writer, SoundsEachTime, SoundsEachTime);
        writer.AddGame(GameAt(200));
        std::ostringstream late;
        ASSERT_TRUE(writer.Write(late, SampleReport()));

        // Cuts out the heading, the tick lines and the one line after them. That last line ends
        // the loop and is kept on purpose: it shows that the games follow directly. For n sounds
        // the result has n + 2 lines, and sound i is at index i + 1.
        const auto soundLines = [](const std::string& text) {
            std::vector<std::string> lines;
            std::istringstream in(text.substr(text.find("\nsounds: ") + 1));
            std::string line;
            std::getline(in, line);
            lines.push_back(line);
            while (std::getline(in, line) && line.starts_with("  tick "))
                lines.push_back(line);
            lines.push_back(line);
            return lines;
        };
        const std::vector<std::string> first = soundLines(early.str());
        const std::vector<std::string> second = soundLines(late.str());
        ASSERT_EQ(first.size(), 20002u);
        ASSERT_EQ(second.size(), 40002u);
        EXPECT_EQ(first.front(), "sounds: 20000");
        EXPECT_EQ(second.front(), "sounds: 40000");
        EXPECT_EQ(second[1], "  tick 0: 100 Hz for 0.2 ticks");
        EXPECT_EQ(second[20000], "  tick 19999: bell");
        EXPECT_EQ(second[20001], "  tick 20000: 300 Hz for 0.2 ticks");
        EXPECT_EQ(second[40000], "  tick 39999: bell");
        // Leaves out the heading and the closing line, which differ because they hold the counts.
        // The 20000 lines between them must be the same in both reports.
        EXPECT_TRUE(std::equal(first.begin() + 1, first.end() - 1, second.begin() + 1)) << "the early sounds changed";
        EXPECT_EQ(first.back(), "games: 1");
        EXPECT_EQ(second.back(), "games: 2");
        EXPECT_NE(
            late.str().find("  2. tick 200  YOU ?  COMPUTER ?  \"IT'S A TIE!\"  GridPattern 0\n"), std::string::npos);
    }

    // Closes the window, as a player would, at the first wait from a tick on.
    class ClosedAt final : public ForwardingHost {
    public:
        // Takes the closing time in ticks and keeps it in timer counts, the unit NowPit gives, so
        // the check at each wait is a plain comparison.
        ClosedAt(Host& host, std::uint64_t tick)
            : ForwardingHost(host)
            , closePit(tick * PitCountsPerTick)
        {
        }
        void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override
        {
            // The time is checked before the wait is passed on, so the game stops at the start of
            // a wait and not in the middle of one. The clock has then reached the closing tick,
            // which is why the test below may demand at least 300000 ticks.
            if (inner.NowPit() >= closePit)
                throw ProgramQuit {};
            inner.WaitUntil(deadlinePit, kind);
        }

    private:
        std::uint64_t closePit = 0;
    };

    TEST(StreamedReport, ARunEndedMidGameAfterManyGamesReportsEverySoundAndGame)
    {
        // Closed in the middle of a game some ten games in, when most of the
        // sound log has gone to the temporary file.
        test::TempFolder folder;
        const RunnerOptions options {
            .folder = folder.Path(), .json = true, .autopilot = true, .seed = 2, .games = 50
        };
        std::ostringstream out;
        // The session hands its host to this function and plays through the wrapper that comes
        // back. The autopilot plays as usual until the wrapper throws, and the run then ends as
        // program-ended.
        Session session(options, {}, out, [](Host& host) { return std::make_unique<ClosedAt>(host, 300000); });
        const SessionEnd end = session.Run();
        EXPECT_EQ(end.end, "program-ended");
        ASSERT_TRUE(session.WriteReport(out, end));
        const std::optional<Json> parsed = ReadJson(out.str());
        ASSERT_TRUE(parsed.has_value()) << out.str().substr(0, 2000);
        const Json& report = *parsed;
        EXPECT_EQ(report.at("end").get<std::string>(), "program-ended");
        EXPECT_GE(report.at("ticks").get<int>(), 300000);
        const Json& games = report.at("games");
        // The upper bound proves that the closed window ended the run and not the limit of 50
        // games. The lower bound makes sure that many games came before it.
        ASSERT_GE(games.size(), 8u);
        ASSERT_LT(games.size(), 50u);
        for (std::size_t i = 0; i < games.size(); ++i)
            EXPECT_TRUE(test::EndedProperly(games[i])) << "game " << i + 1;

        // The sounds go on in order from the title to the stop, every game
        // heard, the unfinished one too.
        const Json& sounds = report.at("sounds");
        ASSERT_FALSE(sounds.empty());
        // One count for each finished game and one more at the end for the game that was cut
        // short.
        std::vector<int> soundsOfGame(games.size() + 1, 0);
        std::size_t game = 0;
        int lastTick = 0;
        for (const Json& sound : sounds) {
            const int tick = sound.at("tick").get<int>();
            ASSERT_GE(tick, lastTick) << sound.dump();
            lastTick = tick;
            // A sound on the very tick a game ended still belongs to that game. With games ending
            // at 900 and 2000, a sound at 900 counts for the first, one at 901 for the second and
            // one at 2001 for the unfinished one. The size check stops the index at that last
            // place, and the loop can step over a game without sounds.
            while (game < games.size() && tick > games[game].at("tick").get<int>())
                ++game;
            ++soundsOfGame[game];
        }
        EXPECT_LE(lastTick, report.at("ticks").get<int>());
        for (std::size_t i = 0; i < games.size(); ++i)
            EXPECT_GT(soundsOfGame[i], 1000) << "the sounds of game " << i + 1;
        EXPECT_GT(soundsOfGame.back(), 0) << "the sounds of the unfinished game";
    }

    TEST(PcText, EveryCodeBecomesOneValidCharacter)
    {
        std::string allCodes;
        // Code 0 is included, so the text has a zero byte in front. It must be carried by its
        // length; a writer that stopped at a zero byte would give an empty text.
        for (int code = 0; code < 256; ++code)
            allCodes += static_cast<char>(code);
        Report report = SampleReport();
        report.state.coinChoice = allCodes;
        const std::optional<Json> parsed = ReadJson(ReportJson(report));
        ASSERT_TRUE(parsed.has_value()) << "all 256 codes must give valid UTF-8 and escapes";
        const std::vector<std::string> characters
            = test::Utf8Characters(parsed->at("state").at("coinChoice").get<std::string>());
        // One character for each code makes the index equal to the code, which the lines below
        // rely on. Code 0 comes out as a blank, plain letters stay themselves, and codes from 0x80
        // up take their code-page symbols.
        ASSERT_EQ(characters.size(), 256u);
        EXPECT_EQ(characters[0], " ");
        EXPECT_EQ(characters['A'], "A");
        EXPECT_EQ(characters[0x80], "\u00C7");
        EXPECT_EQ(characters[0xB3], "\u2502");
        EXPECT_EQ(characters[0xDB], "\u2588");
        EXPECT_EQ(characters[0xFE], "\u25A0");
    }

    TEST(ReportText, ShowsTheSameFacts)
    {
        const std::string text = ReportText(SampleReport());
        // Looks for each piece anywhere in the text, so order and layout are left open here. The
        // names and numbers are those of the sample, and the bell again shows tick 101 without its
        // 7 extra counts.
        for (const char* expected : { "end: script-ended", "exitCode: 0", "ticks: 1234", "screen: graphics",
                 " FLIP COIN?  <H>eads <T>ails", "BBBBRBBBBBBBBBBBBBBBBBB", "GridPattern 3", "soundOff 1",
                 "1:LRLWRRRRRLWWWW", "tick 100: 100 Hz for 0.2 ticks", "tick 101: bell", "games: 1",
                 "YOU 134  COMPUTER 156  \"I WON BY 22\"  GridPattern 5  resident 4096 kB" })
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }

} // namespace
} // namespace zorvano
