// The player's aids in zorvano-headless: the marks after a computer move,
// what takes them away, the screenshot that draws them, and a run with them
// on that the game cannot tell from one with them off.
#include "app/runner_support.hpp"
#include "support/scene.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using test::Json;
    using test::RunRunner;

    // Coin called heads (the human begins on this clock), the cursor walked
    // to cell (3, 5) and a piece placed there: it turns (4, 5), and the
    // computer answers on (4, 4), turning (4, 5) and (4, 6).
    const std::string FirstMoves = "key h\nkey right\nkey right\nkey down\nkey down\nkey down\nkey down\nkey space\n";

    struct Marked {
        int column = 0;
        int row = 0;
        std::string kind {};
        friend bool operator==(const Marked&, const Marked&) = default;
    };

    std::vector<Marked> MarksOf(const Json& report)
    {
        std::vector<Marked> marks;
        for (const Json& mark : report.at("marks"))
            marks.push_back(
                { mark.at("column").get<int>(), mark.at("row").get<int>(), mark.at("kind").get<std::string>() });
        return marks;
    }

    // The cells where red captures, worked out on the report's letters.
    std::vector<Marked> RedCapturingCells(const BoardLetterRows& board)
    {
        const auto at = [&board](int c, int r) {
            return c < 1 || c > 23 || r < 1 || r > 14
                ? ' '
                : board[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
        };
        std::vector<Marked> cells;
        for (int column = 1; column <= 23; ++column) {
            for (int row = 1; row <= 14; ++row) {
                bool captures = false;
                for (int dc = -1; dc <= 1; ++dc) {
                    for (int dr = -1; dr <= 1; ++dr) {
                        int k = 1;
                        while ((dc != 0 || dr != 0) && at(column + k * dc, row + k * dr) == 'W')
                            ++k;
                        captures = captures || (k > 1 && at(column + k * dc, row + k * dr) == 'R');
                    }
                }
                if (at(column, row) == 'B' && captures)
                    cells.push_back({ column, row, "legal" });
            }
        }
        return cells;
    }

    class Aids : public ::testing::Test {
    protected:
        test::TempFolder folder;
        test::RunOutput Run(const std::string& aids, const std::string& script)
        {
            return RunRunner({ "--dir", folder.Path().string(), "--json", "--aids", aids }, script);
        }
    };

    TEST_F(Aids, AfterAComputerMoveItsPlacedAndTurnedCellsAreMarkedAndNothingElse)
    {
        const test::RunOutput run = Run("last-move", FirstMoves + "report\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.report.has_value()) << run.out;
        const std::vector<Marked> expected { { 4, 4, "placed" }, { 4, 5, "turned" }, { 4, 6, "turned" } };
        EXPECT_EQ(MarksOf(run.reports.at(0)), expected);
    }

    TEST_F(Aids, TheLegalCellsAreWhereRedCapturesOnTheBoardShown)
    {
        const test::RunOutput run = Run("legal-cells", "key h\nreport\n" + FirstMoves.substr(6) + "report\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.reports.size(), 3u) << run.out;
        for (const Json& report : run.reports) {
            const std::vector<Marked> legal = RedCapturingCells(test::BoardOf(report.at("board")));
            EXPECT_FALSE(legal.empty());
            EXPECT_EQ(MarksOf(report), legal) << report.at("ticks");
        }
    }

    // Each case starts at the human's turn after the computer's move to
    // (4, 4), with its marks on; what follows must take them away.
    struct Clearing {
        const char* name;
        std::string script;
        // The human is to move again afterwards, and the legal cells shown.
        bool humanToMove = true;
    };

    TEST_F(Aids, TheMarksGoAtThePlacementATakeBackALoadAndANewGame)
    {
        // The human's next placement, on (3, 6), begins at tick 477; at 480
        // its new piece is on the board and the animation goes on.
        const std::vector<Clearing> cases {
            { "placement",
                "key right\nkey right\nkey down\nkey down\nkey down\nkey down\nkey down\nkey space\n"
                "at 480 report\n",
                false },
            { "take back", "type T\nreport\n" },
            { "load", "type VY\nwait 60\ntype LY\nreport\n" },
            { "new game", "type NY\nreport\n", false },
        };
        for (const Clearing& clearing : cases) {
            test::TempFolder own;
            const test::RunOutput run
                = RunRunner({ "--dir", own.Path().string(), "--json", "--aids", "last-move,legal-cells" },
                    FirstMoves + "report\n" + clearing.script);
            ASSERT_EQ(run.exitCode, 0) << clearing.name << ": " << run.err;
            ASSERT_GE(run.reports.size(), 3u) << clearing.name << ": " << run.out;
            ASSERT_EQ(MarksOf(run.reports.at(0)).at(0), (Marked { 4, 4, "placed" })) << clearing.name;
            const Json& after = run.reports.at(1);
            if (clearing.humanToMove)
                EXPECT_EQ(MarksOf(after), RedCapturingCells(test::BoardOf(after.at("board")))) << clearing.name;
            else
                EXPECT_TRUE(MarksOf(after).empty()) << clearing.name << ": " << after.at("marks");
        }
    }

    // The colour of pixel (x, y) of a PNG, as 0xRRGGBB.
    std::uint32_t PixelOf(const std::filesystem::path& file, int x, int y)
    {
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, file.string().c_str()) == 0)
            return 0xFFFFFFFFU;
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0)
            return 0xFFFFFFFFU;
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 3;
        return static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]);
    }

    TEST_F(Aids, AScreenshotDrawsTheMarksAskedForAndOnlyThose)
    {
        // Cell (3, 6), legal after the computer's move, lies between the grid
        // lines x 80 and 105, y 80 and 91; cell (4, 4), the computer's,
        // between x 105 and 130, y 58 and 69.
        const std::filesystem::path shot = folder.Path() / "shot.png";
        struct Case {
            const char* aids;
            std::uint32_t dot;
            std::uint32_t outline;
        };
        for (const Case& c : { Case { "legal-cells", 0xFFD700U, 0x00AAAAU }, Case { "last-move", 0x5555FFU, 0xFFD700U },
                 Case { "last-move,legal-cells", 0xFFD700U, 0xFFD700U } }) {
            const test::RunOutput run = Run(c.aids, FirstMoves + "screenshot " + shot.string() + "\n");
            ASSERT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(PixelOf(shot, 92, 85), c.dot) << c.aids << ": the centre of (3, 6)";
            EXPECT_EQ(PixelOf(shot, 117, 58), c.outline) << c.aids << ": the top edge of (4, 4)";
            EXPECT_EQ(PixelOf(shot, 117, 63), 0xFFFFFFU) << c.aids << ": the inside of the white piece";
        }
        const test::RunOutput plain = RunRunner(
            { "--dir", folder.Path().string(), "--json" }, FirstMoves + "screenshot " + shot.string() + "\n");
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_EQ(PixelOf(shot, 92, 85), 0x5555FFU) << "no aids, no dot";
        EXPECT_FALSE(plain.report->contains("marks"));
    }

    // Everything of the report but the marks and the process's memory.
    Json WithoutMarks(Json report)
    {
        report.erase("marks");
        for (Json& game : report.at("games"))
            game.erase("residentKb");
        return report;
    }

    TEST(AidsReplay, WithTheAidsOnTheReportTheSoundsAndTheFilesAreTheSame)
    {
        const std::filesystem::path golden = std::filesystem::path(ZORVANO_SOURCE_DIR) / "tests/app/golden";
        const std::string script = test::FileBytes(golden / "replay.script");
        std::vector<std::string> args { "--json", "--mouse", "0", "--clock", "09:30:00", "--date", "1991-06-01",
            "--autopilot", "--seed", "7", "--games", "2" };
        test::TempFolder off;
        test::TempFolder on;
        std::vector<std::string> offArgs = args;
        offArgs.insert(offArgs.end(), { "--dir", off.Path().string() });
        std::vector<std::string> onArgs = args;
        onArgs.insert(onArgs.end(), { "--dir", on.Path().string(), "--aids", "last-move,legal-cells" });
        const test::RunOutput plain = RunRunner(offArgs, script);
        const test::RunOutput aided = RunRunner(onArgs, script);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        ASSERT_EQ(aided.exitCode, 0) << aided.err;
        ASSERT_TRUE(plain.report && aided.report);
        ASSERT_TRUE(aided.report->contains("marks"));
        EXPECT_FALSE(plain.report->contains("marks"));
        EXPECT_FALSE(aided.report->at("sounds").empty());
        EXPECT_EQ(WithoutMarks(*aided.report).dump(), WithoutMarks(*plain.report).dump());
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(off.Path()))
            names.push_back(entry.path().filename().string());
        ASSERT_FALSE(names.empty());
        for (const std::string& name : names)
            EXPECT_EQ(test::FileBytes(on.Path() / name), test::FileBytes(off.Path() / name)) << name;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(on.Path()), std::filesystem::directory_iterator {}),
            static_cast<std::ptrdiff_t>(names.size()));
    }

} // namespace
} // namespace zorvano
