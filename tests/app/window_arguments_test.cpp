// zorvano's command line and the folder it keeps the game's files in: the
// options and their messages, the base directory rules, and making the
// folder where none is.
#include "app/game_folder.hpp"
#include "app/window/arguments.hpp"
#include "support/scene.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace zorvano {
namespace {

    TEST(WindowArguments, ReadsEveryOption)
    {
        // With no arguments the mouse is on, full screen is off and no folder is chosen.
        const ParsedWindowArguments none = ReadWindowArguments({});
        ASSERT_FALSE(none.error.has_value());
        EXPECT_FALSE(none.arguments.fullscreen);
        EXPECT_TRUE(none.arguments.mouse);
        EXPECT_FALSE(none.arguments.folder.has_value());
        EXPECT_FALSE(none.arguments.help);

        // --dir takes the string after it as its value, so /tmp/games is read as the folder and
        // not refused as an unknown argument.
        const ParsedWindowArguments all
            = ReadWindowArguments({ "--fullscreen", "--no-mouse", "--dir", "/tmp/games", "--version", "-h" });
        // The message is streamed only when the assertion fails, so the empty optional is not
        // dereferenced on success.
        ASSERT_FALSE(all.error.has_value()) << *all.error;
        EXPECT_TRUE(all.arguments.fullscreen);
        EXPECT_FALSE(all.arguments.mouse);
        EXPECT_EQ(all.arguments.folder, "/tmp/games");
        EXPECT_TRUE(all.arguments.version);
        EXPECT_TRUE(all.arguments.help);
        // The value may also follow an equals sign, and a relative folder comes back as it was
        // typed.
        EXPECT_EQ(ReadWindowArguments({ "--dir=saves", "--help" }).arguments.folder, "saves");
        EXPECT_EQ(ReadWindowArguments({ "--record", "game.script" }).arguments.record, "game.script");
        EXPECT_EQ(ReadWindowArguments({ "--replay=game.script" }).arguments.replay, "game.script");
        EXPECT_FALSE(all.arguments.record.has_value());
        EXPECT_FALSE(all.arguments.replay.has_value());
    }

    TEST(WindowArguments, SaysWhatIsWrong)
    {
        // A value is missing when the option ends the list, when nothing follows the equals sign,
        // or when the next string is empty. A flag that takes no value is refused with the whole
        // argument quoted, as in '--no-mouse=1'.
        const std::pair<std::vector<std::string>, std::string> cases[] = {
            { { "--colour" }, "unknown argument '--colour'" },
            { { "games" }, "unknown argument 'games'" },
            { { "-x" }, "unknown argument '-x'" },
            { { "--fullscreen=yes" }, "unknown argument '--fullscreen=yes'" },
            { { "--no-mouse=1" }, "unknown argument '--no-mouse=1'" },
            { { "--dir" }, "--dir needs a folder" },
            { { "--dir=" }, "--dir needs a folder" },
            { { "--dir", "" }, "--dir needs a folder" },
            { { "--record" }, "--record needs a file" },
            { { "--replay=" }, "--replay needs a file" },
            { { "--record", "" }, "--record and --replay need a file" },
            { { "--record", "a", "--replay", "b" }, "--record and --replay cannot go together" },
        };
        // A list accepted by mistake shows up as the text (accepted) in the mismatch. Each list
        // holds at least one argument, which front() relies on.
        for (const auto& [args, message] : cases)
            EXPECT_EQ(ReadWindowArguments(args).error.value_or("(accepted)"), message) << args.front();
    }

    TEST(WindowArguments, TheUsageNamesEveryOption)
    {
        const std::string usage = WindowUsageText();
        for (const char* option : { "--dir DIR", "--fullscreen", "--no-mouse", "--record FILE", "--replay FILE",
                 "--help", "--version", "$XDG_DATA_HOME/zorvano", "~/.local/share/zorvano" })
            EXPECT_NE(usage.find(option), std::string::npos) << option;
    }

    TEST(GameFolder, FollowsTheBaseDirectoryRules)
    {
        // A null pointer stands for an unset variable, an empty string for one set to nothing;
        // folder is nullopt where no default can be worked out.
        struct Case {
            const char* xdgDataHome;
            const char* home;
            std::optional<std::filesystem::path> folder;
        };
        // Only absolute paths count: "data" is passed over for /home/ann, and with "home" relative
        // as well there is no folder at all.
        const Case cases[] = {
            { "/data", "/home/ann", "/data/zorvano" },
            { nullptr, "/home/ann", "/home/ann/.local/share/zorvano" },
            { "", "/home/ann", "/home/ann/.local/share/zorvano" },
            { "data", "/home/ann", "/home/ann/.local/share/zorvano" },
            { "/data", nullptr, "/data/zorvano" },
            { nullptr, nullptr, std::nullopt },
            { nullptr, "", std::nullopt },
            { "data", "home", std::nullopt },
        };
        for (const Case& test : cases) {
            EXPECT_EQ(DefaultGameFolder(test.xdgDataHome, test.home), test.folder)
                << (test.xdgDataHome ? test.xdgDataHome : "(unset)") << ", " << (test.home ? test.home : "(unset)");
        }
    }

    TEST(GameFolder, IsMadeWithTheFoldersAboveItForTheOwnerOnly)
    {
        test::TempFolder temp;
        // Two levels are asked for at once, so the parent's permissions can be checked as well as
        // the folder's own.
        const std::filesystem::path folder = temp.Path() / "share" / "zorvano";
        EXPECT_EQ(MakeGameFolder(folder), std::nullopt);
        for (const std::filesystem::path& made : { folder.parent_path(), folder }) {
            ASSERT_TRUE(std::filesystem::is_directory(made)) << made;
            // The mask keeps the read, write and search bits of owner, group and others, and drops
            // special bits such as set-group-ID, which a folder can inherit from its parent.
            EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_all)
                << made;
        }
        // A folder already there is left as it is.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
        // The group's read bit set above would be lost if the call reset the permissions of an
        // existing folder, and finding one still counts as success.
        EXPECT_EQ(MakeGameFolder(folder), std::nullopt);
        EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all | std::filesystem::perms::group_read);
    }

    TEST(GameFolder, AFileInTheWayIsSaid)
    {
        test::TempFolder temp;
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // MakeGameFolder looks at the path.
        std::ofstream(temp.Path() / "zorvano") << "not a folder";
        const std::optional<std::string> taken = MakeGameFolder(temp.Path() / "zorvano");
        ASSERT_TRUE(taken.has_value());
        EXPECT_NE(taken->find("is not a folder"), std::string::npos) << *taken;
        // Here the file stands where a parent folder is needed, so the making itself fails and the
        // message is a different one.
        const std::optional<std::string> below = MakeGameFolder(temp.Path() / "zorvano" / "games");
        ASSERT_TRUE(below.has_value());
        EXPECT_NE(below->find("cannot make the folder"), std::string::npos) << *below;
    }

} // namespace
} // namespace zorvano
