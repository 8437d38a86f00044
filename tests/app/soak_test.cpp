// The soak: long autopilot sessions in keyboard and mouse mode and with the
// sound log, every game played to a proper end, and the process's memory flat
// from the hundredth game to the last. Under AddressSanitizer the same sessions are the sanitizer
// soak; its quarantine holds freed memory back, so there the memory figure
// says nothing and LeakSanitizer checks for leaks instead.
#include "app/runner_support.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#define ZORVANO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVANO_UNDER_ASAN 1
#endif
#endif
#ifndef ZORVANO_UNDER_ASAN
#define ZORVANO_UNDER_ASAN 0
#endif

namespace zorvano {
namespace {

    using test::Json;

    constexpr int SoakGames = 300;
    // Memory is compared after this game and after the last one.
    constexpr std::size_t SettledAfterGame = 100;
    constexpr long AllowedGrowthKb = 1024;
    constexpr bool MemoryIsMeaningful = ZORVANO_UNDER_ASAN == 0;

    // The report of a run, its sound log left out: with it the report is
    // tens of megabytes, a million tones. Only how many there are is kept.
    struct SoakReport {
        Json report {};
        bool soundLog = false;
        std::size_t sounds = 0;
    };

    std::optional<SoakReport> ReadSoakReport(const std::string& text)
    {
        SoakReport read;
        std::size_t at = 0;
        while ((at = text.find("{\"tick\":", at)) != std::string::npos) {
            ++at;
            ++read.sounds;
        }
        read.report = Json::parse(
            text,
            [&read](int depth, Json::parse_event_t event, Json& parsed) {
                const bool soundLog = depth == 1 && event == Json::parse_event_t::key && parsed == "sounds";
                read.soundLog = read.soundLog || soundLog;
                return !soundLog;
            },
            false);
        if (read.report.is_discarded() || !read.report.is_object())
            return std::nullopt;
        read.sounds -= read.report.at("games").size();
        return read;
    }

    void Soak(const std::vector<std::string>& mode, bool sounds = false)
    {
        test::TempFolder folder;
        std::vector<std::string> args { "--dir", folder.Path().string(), "--json", "--autopilot", "--games",
            std::to_string(SoakGames), "--seed", "1" };
        if (!sounds)
            args.emplace_back("--no-sounds");
        args.insert(args.end(), mode.begin(), mode.end());
        args.emplace_back("-");
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunHeadless(args, in, out, err), 0) << err.str();
        const std::optional<SoakReport> read = ReadSoakReport(out.str());
        ASSERT_TRUE(read.has_value()) << "the report is not one JSON object";
        const Json& report = read->report;
        EXPECT_EQ(read->soundLog, sounds);
        // Some three thousand tones a game.
        if (sounds) {
            EXPECT_GT(read->sounds, SoakGames * std::size_t { 2000 });
        }
        EXPECT_EQ(report.at("end").get<std::string>(), "program-ended");
        const Json& games = report.at("games");
        ASSERT_EQ(games.size(), static_cast<std::size_t>(SoakGames));
        int patterns = 0;
        for (std::size_t i = 0; i < games.size(); ++i) {
            EXPECT_TRUE(test::EndedProperly(games[i])) << "game " << i + 1;
            patterns |= 1 << games.at(i).at("GridPattern").get<int>();
        }
        EXPECT_EQ(patterns, 0b111110) << "every grid pattern 1..5 came up";

        // The autopilot saved the score of every third game: the table holds
        // the ten best of them, best first, written as the game writes them.
        std::vector<int> saved;
        for (std::size_t i = 2; i < games.size(); i += 3)
            saved.push_back(games.at(i).at("humanScore").get<int>());
        std::sort(saved.begin(), saved.end(), std::greater<>());
        saved.resize(10);
        std::ifstream table(folder.Path() / "ZORVANO.SCR", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
        std::vector<int> kept;
        std::istringstream lines(bytes);
        for (std::string line; std::getline(lines, line, '\n');) {
            ASSERT_TRUE(line.ends_with('\r')) << line;
            std::vector<std::string> fields;
            std::istringstream record(line.substr(0, line.size() - 1));
            for (std::string field; std::getline(record, field, ',');)
                fields.push_back(field);
            ASSERT_EQ(fields.size(), 5u) << line;
            // Three hundred games take days of the virtual clock.
            EXPECT_TRUE(fields[1].size() == 10 && fields[1].starts_with("03-") && fields[1].ends_with("-1990")) << line;
            EXPECT_TRUE(fields[2].starts_with("GRID ")) << line;
            kept.push_back(std::stoi(fields[3]));
        }
        EXPECT_EQ(kept, saved) << "the table is not the ten best saved scores in order";

        const Json& settled = games.at(SettledAfterGame - 1).at("residentKb");
        ASSERT_TRUE(settled.is_number());
        ASSERT_TRUE(games.back().at("residentKb").is_number());
        const long growthKb = static_cast<long>(games.back().at("residentKb").get<double>() - settled.get<double>());
        std::cout << "resident memory after game " << SettledAfterGame << ": " << settled.get<int>()
                  << " kB, after game " << SoakGames << ": " << games.back().at("residentKb").get<int>() << " kB\n";
        if (MemoryIsMeaningful) {
            EXPECT_LE(growthKb, AllowedGrowthKb) << "memory grew after the first hundred games";
        }
    }

    TEST(Soak, ThreeHundredGamesWithTheKeyboard)
    {
        Soak({});
    }

    TEST(Soak, ThreeHundredGamesWithTheMouse)
    {
        Soak({ "--mouse", "2" });
    }

    TEST(Soak, ThreeHundredGamesWithTheSoundLog)
    {
        // Every tone of every game goes into the report, none stays in
        // memory.
        Soak({}, true);
    }

} // namespace
} // namespace zorvano
