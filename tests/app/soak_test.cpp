// The soak: long autopilot sessions in keyboard and mouse mode, every game
// played to a proper end, and the process's memory flat from the hundredth
// game to the last. Under AddressSanitizer the same sessions are the sanitizer
// soak; its quarantine holds freed memory back, so there the memory figure
// says nothing and LeakSanitizer checks for leaks instead.
#include "app/runner_support.hpp"
#include "support/scene.hpp"

#include <gtest/gtest.h>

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

    using test::JsonValue;

    constexpr int SoakGames = 300;
    // Memory is compared after this game and after the last one.
    constexpr std::size_t SettledAfterGame = 100;
    constexpr long AllowedGrowthKb = 1024;
    constexpr bool MemoryIsMeaningful = ZORVANO_UNDER_ASAN == 0;

    void Soak(const std::vector<std::string>& mode)
    {
        test::TempFolder folder;
        // No sound log: a session this long would otherwise keep every tone
        // of every game, and its growth would hide a leak.
        std::vector<std::string> args { "--dir", folder.Path().string(), "--json", "--no-sounds", "--autopilot",
            "--games", std::to_string(SoakGames), "--seed", "1" };
        args.insert(args.end(), mode.begin(), mode.end());
        const test::RunOutput run = test::RunRunner(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.report.has_value());
        const JsonValue& report = *run.report;
        EXPECT_EQ(report["end"].text, "program-ended");
        const std::vector<JsonValue>& games = report["games"].items;
        ASSERT_EQ(games.size(), static_cast<std::size_t>(SoakGames));
        int patterns = 0;
        for (std::size_t i = 0; i < games.size(); ++i) {
            EXPECT_TRUE(test::EndedProperly(games[i])) << "game " << i + 1;
            patterns |= 1 << games[i]["GridPattern"].Int();
        }
        EXPECT_EQ(patterns, 0b111110) << "every grid pattern 1..5 came up";

        const JsonValue& settled = games[SettledAfterGame - 1]["residentKb"];
        ASSERT_EQ(settled.kind, JsonValue::Kind::Number);
        ASSERT_EQ(games.back()["residentKb"].kind, JsonValue::Kind::Number);
        const long growthKb = static_cast<long>(games.back()["residentKb"].number - settled.number);
        std::cout << "resident memory after game " << SettledAfterGame << ": " << settled.Int() << " kB, after game "
                  << SoakGames << ": " << games.back()["residentKb"].Int() << " kB\n";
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

} // namespace
} // namespace zorvano
