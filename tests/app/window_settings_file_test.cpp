// Where the window's settings are kept: the base directory rules.
#include "app/window/settings_file.hpp"

#include <gtest/gtest.h>

namespace zorvano {
namespace {

    TEST(WindowSettingsFile, FollowsTheBaseDirectoryRules)
    {
        // Null means the variable is unset, and file is nullopt when neither variable gives a
        // usable path.
        struct Case {
            const char* xdgConfigHome;
            const char* home;
            std::optional<std::filesystem::path> file;
        };
        // An unset, empty or relative first path falls back to the home folder: "config" with
        // /home/ann gives /home/ann/.config/zorvano/window.conf. A home that is empty or relative
        // is not used either.
        const Case cases[] = {
            { "/config", "/home/ann", "/config/zorvano/window.conf" },
            { nullptr, "/home/ann", "/home/ann/.config/zorvano/window.conf" },
            { "", "/home/ann", "/home/ann/.config/zorvano/window.conf" },
            { "config", "/home/ann", "/home/ann/.config/zorvano/window.conf" },
            { "/config", nullptr, "/config/zorvano/window.conf" },
            { nullptr, nullptr, std::nullopt },
            { nullptr, "", std::nullopt },
            { "config", "home", std::nullopt },
        };
        for (const Case& test : cases) {
            // The message tells an unset variable from an empty one.
            EXPECT_EQ(DefaultSettingsFile(test.xdgConfigHome, test.home), test.file)
                << (test.xdgConfigHome ? test.xdgConfigHome : "(unset)") << ", " << (test.home ? test.home : "(unset)");
        }
    }

} // namespace
} // namespace zorvano
