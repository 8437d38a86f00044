// zorvano-headless's command line: the defaults, every option in both forms,
// and the values it refuses.
#include "app/headless/options.hpp"

#include <gtest/gtest.h>

namespace zorvano {
namespace {

    TEST(RunnerOptions, DefaultsAreTheDocumentedOnes)
    {
        const ParsedOptions parsed = ParseOptions({});
        ASSERT_FALSE(parsed.error.has_value());
        const RunnerOptions& options = parsed.options;
        EXPECT_EQ(options.folder, ".");
        EXPECT_EQ(options.start.year, 1990);
        EXPECT_EQ(options.start.month, 3);
        EXPECT_EQ(options.start.day, 15);
        EXPECT_EQ(options.start.hour, 12);
        EXPECT_EQ(options.start.minute, 0);
        EXPECT_EQ(options.start.second, 0);
        EXPECT_EQ(options.mouseButtons, 0);
        EXPECT_FALSE(options.json);
        EXPECT_TRUE(options.keepSounds);
        EXPECT_FALSE(options.failWrites);
        EXPECT_FALSE(options.autopilot);
        EXPECT_FALSE(options.script.has_value());
    }

    TEST(RunnerOptions, ReadsEveryOption)
    {
        const ParsedOptions parsed = ParseOptions({ "--dir", "/tmp/games", "--clock=23:59:58", "--date", "2000-02-29",
            "--mouse", "2", "--json", "--no-sounds", "--fail-writes", "--autopilot", "--seed", "4294967295",
            "--policy=first", "--games", "150", "play.txt" });
        ASSERT_FALSE(parsed.error.has_value()) << *parsed.error;
        const RunnerOptions& options = parsed.options;
        EXPECT_EQ(options.folder, "/tmp/games");
        EXPECT_EQ(options.start.hour, 23);
        EXPECT_EQ(options.start.minute, 59);
        EXPECT_EQ(options.start.second, 58);
        EXPECT_EQ(options.start.year, 2000);
        EXPECT_EQ(options.start.month, 2);
        EXPECT_EQ(options.start.day, 29);
        EXPECT_EQ(options.mouseButtons, 2);
        EXPECT_TRUE(options.json);
        EXPECT_FALSE(options.keepSounds);
        EXPECT_TRUE(options.failWrites);
        EXPECT_TRUE(options.autopilot);
        EXPECT_EQ(options.seed, 4294967295u);
        EXPECT_EQ(options.policy, AutopilotPolicy::First);
        EXPECT_EQ(options.games, 150);
        EXPECT_EQ(options.script, "play.txt");
    }

    TEST(RunnerOptions, StandardInputIsTheScriptDash)
    {
        const ParsedOptions parsed = ParseOptions({ "-", "--json" });
        ASSERT_FALSE(parsed.error.has_value());
        EXPECT_EQ(parsed.options.script, "-");
    }

    TEST(RunnerOptions, RefusesWhatItCannotRead)
    {
        const std::vector<std::vector<std::string>> cases = {
            { "--clock", "24:00:00" },
            { "--clock", "12:60:00" },
            { "--clock", "1:02:03" },
            { "--clock", "12-00-00" },
            { "--date", "1990-02-29" },
            { "--date", "1990-13-01" },
            { "--date", "1979-12-31" },
            { "--date", "15.03.1990" },
            { "--mouse", "4" },
            { "--mouse", "-1" },
            { "--mouse", "two" },
            { "--autopilot", "--seed", "-1" },
            { "--autopilot", "--seed", "4294967296" },
            { "--autopilot", "--policy", "best" },
            { "--autopilot", "--games", "0" },
            { "--seed", "1" },
            { "--games", "3" },
            { "--policy", "first" },
            { "--dir" },
            { "--dir=" },
            { "--json=yes" },
            { "--colour" },
            { "-x" },
            { "one.txt", "two.txt" },
        };
        for (const std::vector<std::string>& args : cases) {
            std::string joined;
            for (const std::string& arg : args)
                joined += arg + " ";
            EXPECT_TRUE(ParseOptions(args).error.has_value()) << joined;
        }
    }

} // namespace
} // namespace zorvano
