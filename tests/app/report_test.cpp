// The report writers: the JSON is well formed and holds every field with the
// values given, texts of any bytes come out as valid UTF-8, and the readable
// form says the same.
#include "app/headless/report.hpp"
#include "app/runner_support.hpp"

#include <gtest/gtest.h>

namespace zorvano {
namespace {

    using test::Json;
    using test::ReadJson;

    std::vector<std::string> KeysOf(const Json& object)
    {
        std::vector<std::string> keys;
        for (const auto& [key, value] : object.items())
            keys.push_back(key);
        return keys;
    }

    Report SampleReport()
    {
        Report report;
        report.end = "script-ended";
        report.exitCode = 0;
        report.ticks = 1234;
        report.screen = ScreenMode::Graphics;
        report.text.fill(std::string(80, ' '));
        report.text[1] = std::string(39, ' ') + " FLIP COIN?  <H>eads <T>ails" + std::string(13, ' ');
        report.board.fill(std::string(23, 'B'));
        report.board[3][4] = 'R';
        report.state.GridPattern = 3;
        report.state.humanScore = 2;
        report.state.anyBlankCell = true;
        report.state.soundOff = 1;
        // A game text holds PC bytes: a quote, a backslash, two control codes
        // (shown by the adapter as symbols) and the code-page character 0xB1.
        report.state.coinChoice = std::string("\"\\\x01\t\xB1", 5);
        report.state.BoardRows[1] = "LRLWRRRRRLWWWW";
        report.sounds = std::vector<SoundEvent> {
            { .kind = SoundEvent::Kind::Tone,
                .startPit = 100 * PitCountsPerTick,
                .frequencyHz = 100,
                .durationTicks = 0.2 },
            { .kind = SoundEvent::Kind::Bell, .startPit = 101 * PitCountsPerTick + 7 },
        };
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
        EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line";
        const std::optional<Json> parsed = ReadJson(json);
        ASSERT_TRUE(parsed.has_value()) << json;
        const Json& report = *parsed;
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
        const GameState sampleState = SampleReport().state;
        ForEachGameVariable(sampleState, [&](std::string_view name, const auto&) { variables.emplace_back(name); });
        variables.emplace_back("soundOff");
        EXPECT_EQ(KeysOf(state), variables);
        EXPECT_EQ(state.at("GridPattern").get<int>(), 3);
        EXPECT_TRUE(state.at("anyBlankCell").get<bool>());
        EXPECT_EQ(state.at("soundOff").get<int>(), 1);
        EXPECT_EQ(state.at("coinChoice").get<std::string>(), "\"\\\u263A\u25CB\u2592");
        ASSERT_EQ(state.at("BoardRows").size(), 31u);
        EXPECT_EQ(state.at("BoardRows").at(1).get<std::string>(), "LRLWRRRRRLWWWW");

        const Json& sounds = report.at("sounds");
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds.at(0).at("tick").get<int>(), 100);
        EXPECT_EQ(sounds.at(0).at("hz").get<int>(), 100);
        EXPECT_DOUBLE_EQ(sounds.at(0).at("ticks").get<double>(), 0.2);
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
        for (const char* expected : { "\"ticks\":0.3333333333}", "\"ticks\":2}", "\"ticks\":18.2065}" })
            EXPECT_NE(json.find(expected), std::string::npos) << expected;
    }

    TEST(PcText, EveryCodeBecomesOneValidCharacter)
    {
        std::string allCodes;
        for (int code = 0; code < 256; ++code)
            allCodes += static_cast<char>(code);
        Report report = SampleReport();
        report.state.coinChoice = allCodes;
        const std::optional<Json> parsed = ReadJson(ReportJson(report));
        ASSERT_TRUE(parsed.has_value()) << "all 256 codes must give valid UTF-8 and escapes";
        const std::vector<std::string> characters
            = test::Utf8Characters(parsed->at("state").at("coinChoice").get<std::string>());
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
        for (const char* expected : { "end: script-ended", "exitCode: 0", "ticks: 1234", "screen: graphics",
                 " FLIP COIN?  <H>eads <T>ails", "BBBBRBBBBBBBBBBBBBBBBBB", "GridPattern 3", "soundOff 1",
                 "1:LRLWRRRRRLWWWW", "tick 100: 100 Hz for 0.2 ticks", "tick 101: bell", "games: 1",
                 "YOU 134  COMPUTER 156  \"I WON BY 22\"  GridPattern 5  resident 4096 kB" })
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }

} // namespace
} // namespace zorvano
