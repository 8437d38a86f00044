// zorvano-headless's command line: the defaults, every option in both forms,
// the values it refuses, and the folder --dir names made when missing.
#include "app/headless/options.hpp"
#include "app/headless/runner.hpp"
#include "support/scene.hpp"

#include <gtest/gtest.h>
#include <sstream>

namespace zorvano {
namespace {

    // Checks what ParseOptions makes of an argument list: the options it fills in, or the error it
    // gives back. Each test passes its own list and shares nothing with the others. Refusals are
    // kept in two tables, one that asks for an error of some kind and one that fixes its exact
    // words. The last test goes further, through RunHeadless with string streams for input and
    // output, and looks at what is left on the disk.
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
        // Mixes "--name value" with "--name=value" on purpose, and takes values at the edge: a
        // leap day in a year divisible by 400, and the largest seed that fits 32 bits, whose
        // successor is refused further down.
        const ParsedOptions parsed = ParseOptions({ "--dir", "/tmp/games", "--clock=23:59:58", "--date", "2000-02-29",
            "--mouse", "2", "--json", "--no-sounds", "--fail-writes", "--autopilot", "--seed", "4294967295",
            "--policy=first", "--games", "150", "play.txt" });
        // The message is built when the check fails, and then there is an error to dereference.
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
        // This flag runs the other way: it is true by default, and --no-sounds clears it.
        EXPECT_FALSE(options.keepSounds);
        EXPECT_TRUE(options.failWrites);
        EXPECT_TRUE(options.autopilot);
        EXPECT_EQ(options.seed, 4294967295u);
        EXPECT_EQ(options.policy, AutopilotPolicy::First);
        EXPECT_EQ(options.games, 150);
        // The one argument that is neither an option nor an option's value is the script.
        EXPECT_EQ(options.script, "play.txt");
    }

    TEST(RunnerOptions, StandardInputIsTheScriptDash)
    {
        // A lone dash begins like an option but must be taken as the script, and options may still
        // follow it.
        const ParsedOptions parsed = ParseOptions({ "-", "--json" });
        ASSERT_FALSE(parsed.error.has_value());
        EXPECT_EQ(parsed.options.script, "-");
    }

    TEST(RunnerOptions, RefusesWhatItCannotRead)
    {
        // Besides plain nonsense these hold near misses: the first hour past the day, a
        // single-digit hour, February 29 in a common year, and a seed one above the 32-bit limit.
        // The "-0" and "+1" cases matter because a lenient number reader would take them as 0 and
        // 1. The autopilot's options are refused when --autopilot is missing, even with good
        // values.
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
            { "--mouse", "-0" },
            { "--mouse=-0" },
            { "--mouse", "+1" },
            { "--clock", "-0:00:00" },
            { "--clock", "12:-0:00" },
            { "--date", "1990-03--0" },
            { "--mouse", "two" },
            { "--autopilot", "--seed", "-1" },
            { "--autopilot", "--seed", "-0" },
            { "--autopilot", "--games", "-0" },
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
            // Joined so that a failure shows the whole list, since several cases differ in just
            // one argument.
            std::string joined;
            for (const std::string& arg : args)
                joined += arg + " ";
            EXPECT_TRUE(ParseOptions(args).error.has_value()) << joined;
        }
    }

    TEST(RunnerOptions, SaysWhatIsWrongInTheWordsScriptsRelyOn)
    {
        struct Case {
            std::vector<std::string> args;
            std::string message;
        };
        // The pairs fix fine distinctions. An unknown option written with "=" is quoted whole, but
        // without it the value is left out. A flag that takes no value becomes unknown when given
        // one. "--dir" alone lacks a value, while "--dir=" has an empty, bad one, and does not
        // take the next argument instead. A bad --mouse is refused even when a good one follows,
        // so a later value does not excuse an earlier one.
        const Case cases[] = {
            { { "--colour", "red" }, "unknown option --colour" },
            { { "--colour=red" }, "unknown option --colour=red" },
            { { "-x" }, "unknown option -x" },
            { { "-h" }, "unknown option -h" },
            { { "--json=yes" }, "unknown option --json=yes" },
            { { "--json=true" }, "unknown option --json=true" },
            { { "one.txt", "two.txt" }, "only one script can be given" },
            { { "-", "-" }, "only one script can be given" },
            { { "--dir" }, "--dir needs a value" },
            { { "--json", "--clock" }, "--clock needs a value" },
            { { "--dir=" }, "bad value for --dir: \"\"" },
            { { "--dir=", "games" }, "bad value for --dir: \"\"" },
            { { "--mouse", "-0" }, "bad value for --mouse: \"-0\"" },
            { { "--clock=12:00" }, "bad value for --clock: \"12:00\"" },
            { { "--mouse", "1", "--mouse", "5" }, "bad value for --mouse: \"5\"" },
            { { "--mouse", "5", "--mouse", "1" }, "bad value for --mouse: \"5\"" },
            { { "--games", "3" }, "--seed, --policy and --games need --autopilot" },
        };
        for (const Case& test : cases) {
            const ParsedOptions parsed = ParseOptions(test.args);
            EXPECT_EQ(parsed.error.value_or("(accepted)"), test.message) << test.args.front();
        }
    }

    TEST(RunnerOptions, TheLaterOfTwoValuesCounts)
    {
        // The repeated option comes once in each form, with another option between that must keep
        // its own value.
        const ParsedOptions parsed = ParseOptions({ "--mouse", "1", "--clock", "01:02:03", "--mouse=3" });
        ASSERT_FALSE(parsed.error.has_value()) << *parsed.error;
        EXPECT_EQ(parsed.options.mouseButtons, 3);
        EXPECT_EQ(parsed.options.start.hour, 1);
    }

    TEST(RunnerOptions, DirMakesAMissingFolderForItsOwnerOnlyAndTheGameSavesThere)
    {
        test::TempFolder temp;
        // Neither saves nor zorvano exists yet, so two levels have to be made.
        const std::filesystem::path folder = temp.Path() / "saves" / "zorvano";
        std::istringstream in("key H\nwait 400\ntype VY\n");
        std::ostringstream out;
        std::ostringstream err;
        // The dash makes the runner read its script from the stream in, so no script file is
        // needed.
        EXPECT_EQ(RunHeadless({ "--dir", folder.string(), "-" }, in, out, err), 0) << err.str();
        // The parent is checked too: rights set on the last folder alone would leave the level
        // above it open to others.
        for (const std::filesystem::path& made : { folder.parent_path(), folder }) {
            ASSERT_TRUE(std::filesystem::is_directory(made)) << made;
            // The mask keeps the nine read, write and execute bits, so a set-group-ID bit taken
            // over from the folder above does not upset the comparison. What remains must be
            // exactly 0700.
            EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_all)
                << made;
        }
        // Shows that the game wrote into the folder given by --dir and that the file is complete
        // to the byte. If the file is missing, file_size throws, which fails the test as well.
        EXPECT_EQ(std::filesystem::file_size(folder / "ZORVNO.GM"), 373U);
    }

} // namespace
} // namespace zorvano
