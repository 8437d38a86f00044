// The golden replay: a fixed script on a fixed clock and date, some minutes
// of play by keys and then two games by the autopilot, whose whole report
// (every text row, the board, every variable, every tone, every game) must
// be what tests/app/golden/replay.json holds. Only the process's memory is
// left out. When a change to what a player sees or hears is meant, run the
// test with ZORVANO_UPDATE_GOLDEN=1 to write the new report, and look at its
// difference before committing it.
#include "app/runner_support.hpp"
#include "support/scene.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace zorvano {
namespace {

    using test::Json;

    const std::filesystem::path Golden = std::filesystem::path(ZORVANO_SOURCE_DIR) / "tests/app/golden";

    // One member of the report a line, and one item of each list: a
    // change shows in a diff as the lines it touches.
    std::string GoldenText(const Json& report)
    {
        std::string text = "{\n";
        bool firstMember = true;
        for (const auto& [key, value] : report.items()) {
            text += firstMember ? "" : ",\n";
            firstMember = false;
            text += Json(key).dump() + ": ";
            if (!value.is_array() && !value.is_object()) {
                text += value.dump();
                continue;
            }
            const bool array = value.is_array();
            text += array ? "[" : "{";
            bool firstItem = true;
            for (const auto& [name, item] : value.items()) {
                text += firstItem ? "\n  " : ",\n  ";
                firstItem = false;
                text += (array ? "" : Json(name).dump() + ": ") + item.dump();
            }
            text += array ? "\n]" : "\n}";
        }
        return text + "\n}\n";
    }

    TEST(GoldenReplay, TheWholeReportIsAsKept)
    {
        test::TempFolder folder;
        const test::RunOutput run
            = test::RunRunner({ "--dir", folder.Path().string(), "--json", "--mouse", "0", "--clock", "09:30:00",
                                  "--date", "1991-06-01", "--autopilot", "--seed", "7", "--games", "2" },
                test::FileBytes(Golden / "replay.script"));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.report.has_value()) << run.out;
        Json report = *run.report;
        for (Json& game : report.at("games"))
            game.erase("residentKb");

        const std::filesystem::path kept = Golden / "replay.json";
        const char* update = std::getenv("ZORVANO_UPDATE_GOLDEN");
        if (update != nullptr && std::string(update) == "1") {
            std::ofstream(kept, std::ios::binary) << GoldenText(report);
            GTEST_SKIP() << "rewrote " << kept;
        }
        const Json expected = Json::parse(test::FileBytes(kept), nullptr, false);
        ASSERT_FALSE(expected.is_discarded()) << kept << " is not JSON; ZORVANO_UPDATE_GOLDEN=1 writes it";
        if (report != expected) {
            // The first few differences, by where they are in the report.
            const Json differences = Json::diff(expected, report);
            std::string shown;
            for (std::size_t i = 0; i < differences.size() && i < 8; ++i)
                shown += differences[i].dump() + "\n";
            FAIL() << differences.size() << " differences from " << kept << ", the first:\n" << shown;
        }
    }

} // namespace
} // namespace zorvano
