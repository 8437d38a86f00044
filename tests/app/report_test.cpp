// The report writers: the JSON is well formed and holds every field with the
// values given, texts of any bytes come out as valid UTF-8, and the readable
// form says the same.
#include "app/headless/report.hpp"
#include "app/json_reader.hpp"

#include <gtest/gtest.h>

namespace zorvano {
namespace {

    using test::JsonReader;
    using test::JsonValue;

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
        const std::optional<JsonValue> parsed = JsonReader::Read(json);
        ASSERT_TRUE(parsed.has_value()) << json;
        const JsonValue& report = *parsed;
        EXPECT_EQ(report.order,
            (std::vector<std::string> {
                "end", "exitCode", "ticks", "screen", "text", "board", "state", "sounds", "games" }));
        EXPECT_EQ(report["end"].text, "script-ended");
        EXPECT_EQ(report["exitCode"].Int(), 0);
        EXPECT_EQ(report["ticks"].Int(), 1234);
        EXPECT_EQ(report["screen"].text, "graphics");
        ASSERT_EQ(report["text"].items.size(), 25u);
        EXPECT_EQ(report["text"][1].text.substr(39, 28), " FLIP COIN?  <H>eads <T>ails");
        ASSERT_EQ(report["board"].items.size(), 14u);
        EXPECT_EQ(report["board"][3].text, "BBBBRBBBBBBBBBBBBBBBBBB");

        const JsonValue& state = report["state"];
        for (const char* name : { "GridPattern", "humanScore", "computerScore", "anyBlankCell", "mouseActive",
                 "takeBackAvailable", "cursorColumn", "cursorRow", "cursorShown", "cursorUnderColour", "humanCanMove",
                 "computerPassed", "turnCounter", "resultMargin", "coinChoice", "coinSide", "openingGroupCounter",
                 "soundOff", "BoardRows" })
            EXPECT_TRUE(state.Has(name)) << name;
        EXPECT_EQ(state["GridPattern"].Int(), 3);
        EXPECT_TRUE(state["anyBlankCell"].boolean);
        EXPECT_EQ(state["soundOff"].Int(), 1);
        EXPECT_EQ(state["coinChoice"].text, "\"\\\u263A\u25CB\u2592");
        ASSERT_EQ(state["BoardRows"].items.size(), 31u);
        EXPECT_EQ(state["BoardRows"][1].text, "LRLWRRRRRLWWWW");

        const JsonValue& sounds = report["sounds"];
        ASSERT_EQ(sounds.items.size(), 2u);
        EXPECT_EQ(sounds[0]["tick"].Int(), 100);
        EXPECT_EQ(sounds[0]["hz"].Int(), 100);
        EXPECT_DOUBLE_EQ(sounds[0]["ticks"].number, 0.2);
        EXPECT_FALSE(sounds[0].Has("bell"));
        EXPECT_EQ(sounds[1]["tick"].Int(), 101);
        EXPECT_TRUE(sounds[1]["bell"].boolean);
        EXPECT_FALSE(sounds[1].Has("hz"));

        const JsonValue& game = report["games"][0];
        EXPECT_EQ(game["tick"].Int(), 900);
        EXPECT_EQ(game["humanScore"].Int(), 134);
        EXPECT_EQ(game["computerScore"].Int(), 156);
        EXPECT_EQ(game["result"].text, "I WON BY 22");
        EXPECT_EQ(game["GridPattern"].Int(), 5);
        EXPECT_EQ(game["board"].items.size(), 14u);
        EXPECT_EQ(game["residentKb"].Int(), 4096);
    }

    TEST(ReportJson, WritesNullForWhatIsNotKnownAndLeavesOutAnUnkeptSoundLog)
    {
        Report report = SampleReport();
        report.end = "failed";
        report.exitCode.reset();
        report.sounds.reset();
        report.games[0].humanScore.reset();
        report.games[0].residentKb.reset();
        const std::optional<JsonValue> parsed = JsonReader::Read(ReportJson(report));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ((*parsed)["exitCode"].kind, JsonValue::Kind::Null);
        EXPECT_FALSE(parsed->Has("sounds"));
        EXPECT_EQ((*parsed)["games"][0]["humanScore"].kind, JsonValue::Kind::Null);
        EXPECT_EQ((*parsed)["games"][0]["residentKb"].kind, JsonValue::Kind::Null);
    }

    TEST(PcText, EveryCodeBecomesOneValidCharacter)
    {
        std::string allCodes;
        for (int code = 0; code < 256; ++code)
            allCodes += static_cast<char>(code);
        Report report = SampleReport();
        report.state.coinChoice = allCodes;
        const std::optional<JsonValue> parsed = JsonReader::Read(ReportJson(report));
        ASSERT_TRUE(parsed.has_value()) << "all 256 codes must give valid UTF-8 and escapes";
        const std::vector<std::string> characters = test::Utf8Characters((*parsed)["state"]["coinChoice"].text);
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
