// zorvano-headless run by script: the title to the coin toss, screenshots,
// timed keys, waits, clicks, reports along the way, and how a run ends.
#include "app/headless/script.hpp"
#include "app/runner_support.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>
#include <random>
#include <sstream>

namespace zorvano {
namespace {

    using test::Columns;
    using test::Json;
    using test::RunRunner;

    // The test framework builds a new fixture object for each test, so each has a folder of its
    // own and files left by one cannot change the run of another.
    class HeadlessRunner : public ::testing::Test {
    protected:
        test::TempFolder folder;
        std::vector<std::string> Args(std::vector<std::string> extra = {}) const
        {
            // The extra options go last here, and RunRunner then appends the dash that names
            // standard input as the script. An option that takes a value must therefore bring it
            // along, or the dash would be read in its place.
            std::vector<std::string> args { "--dir", folder.Path().string(), "--json" };
            args.insert(args.end(), extra.begin(), extra.end());
            return args;
        }
    };

    TEST_F(HeadlessRunner, AScriptThatEndsAtTheCoinTossShowsItsPrompt)
    {
        // No script at all: the game plays its title by itself and stops at the first point where
        // it wants a key that the script does not have.
        const test::RunOutput run = RunRunner(Args());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.report.has_value()) << run.out;
        const Json& report = *run.report;
        EXPECT_EQ(report.at("end").get<std::string>(), "script-ended");
        EXPECT_EQ(report.at("exitCode").get<int>(), 0);
        EXPECT_EQ(report.at("screen").get<std::string>(), "graphics");
        // The PC timer ticks about 18.2 times a second, so 9 seconds are some 164 ticks. The bound
        // of 150 leaves room below that.
        EXPECT_GT(report.at("ticks").get<int>(), 150) << "the title takes about 9 seconds";
        ASSERT_EQ(report.at("text").size(), 25u);
        // The width is counted in characters. The size of the string would be wrong, because a
        // symbol from the PC code page takes two or three bytes in UTF-8.
        for (const Json& row : report.at("text"))
            EXPECT_EQ(test::Utf8Characters(row.get<std::string>()).size(), 80u) << row.get<std::string>();
        // Columns counts from 1 while the rows of the JSON array count from 0, so this is the
        // second row of the screen from its fortieth column.
        EXPECT_EQ(Columns(report.at("text").at(1).get<std::string>(), 40, 28), " FLIP COIN?  <H>eads <T>ails");
        EXPECT_EQ(Columns(report.at("text").at(0).get<std::string>(), 70, 9), "<O>PTIONS");
        // The opening groups are on the board, the rest is blank or blocked.
        const BoardLetterRows board = test::BoardOf(report.at("board"));
        EXPECT_GT(test::CountLetter(board, 'R'), 0);
        EXPECT_GT(test::CountLetter(board, 'W'), 0);
        EXPECT_GT(test::CountLetter(board, 'L'), 0);
        const Json& sounds = report.at("sounds");
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.at(0).at("hz").get<int>(), 100) << "the title's first click";
        EXPECT_EQ(report.at("games").size(), 0u);
    }

    // Looks at the first 24 bytes only: the 8 bytes of the PNG signature, the length and name of
    // the header chunk, and then width and height at offsets 16 and 20. A file that is missing or
    // shorter gives false because the read fails. The picture itself is not compared.
    bool IsPngOf(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height)
    {
        std::ifstream in(file, std::ios::binary);
        std::array<unsigned char, 24> head {};
        if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
            return false;
        const std::array<unsigned char, 8> signature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
        // PNG stores its numbers with the highest byte first. The width 640 is 00 00 02 80, which
        // gives 2 * 256 + 128, and this holds whatever the byte order of the machine.
        const auto word = [&](std::size_t at) {
            return static_cast<std::uint32_t>(head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]);
        };
        return std::equal(signature.begin(), signature.end(), head.begin()) && word(16) == width && word(20) == height;
    }

    TEST_F(HeadlessRunner, ScreenshotsWriteWhatTheScreenShows)
    {
        const std::filesystem::path title = folder.Path() / "title.png";
        const std::filesystem::path coin = folder.Path() / "coin.png";
        // Covers both ways a command is run. The timed line falls within the title, which lasts
        // beyond tick 150, and the line without a tick waits its turn until the game asks for
        // input.
        const test::RunOutput run
            = RunRunner(Args(), "at 20 screenshot " + title.string() + "\nscreenshot " + coin.string() + "\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(IsPngOf(title, 640, 200));
        EXPECT_TRUE(IsPngOf(coin, 640, 200));
    }

    TEST_F(HeadlessRunner, AScreenshotThatCannotBeWrittenStopsTheRun)
    {
        const std::filesystem::path nowhere = folder.Path() / "no such folder" / "coin.png";
        const test::RunOutput run = RunRunner(Args(), "screenshot " + nowhere.string() + "\nkey h\n");
        // Exit code 1 means that the run had started and then failed; 2 is kept for options and
        // scripts refused beforehand. That is why a report is still expected here, with failed as
        // its end.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("line 1: cannot write the screenshot"), std::string::npos) << run.err;
        ASSERT_TRUE(run.report.has_value());
        EXPECT_EQ(run.report->at("end").get<std::string>(), "failed");
    }

    TEST_F(HeadlessRunner, AScreenshotOntoAReadOnlyFileStopsTheRunAndLeavesTheFile)
    {
        // The path is a link to a read-only file in a read-only folder.
        const std::filesystem::path locked = folder.Path() / "locked";
        const std::filesystem::path shot = locked / "coin.png";
        const std::filesystem::path link = folder.Path() / "coin.png";
        std::filesystem::create_directory(locked);
        // The unnamed stream is closed at the end of this statement, so the text is on the file
        // before its permissions are taken away below.
        std::ofstream(shot, std::ios::binary) << "the screenshot before";
        std::filesystem::permissions(shot, std::filesystem::perms::owner_read);
        // The folder is locked as well as the file, and only after the file exists. Without write
        // permission on the folder no new file can be put in the old one's place, so neither
        // writing into it nor replacing it can succeed.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        std::filesystem::create_symlink(shot, link);
        const test::RunOutput run = RunRunner(Args(), "screenshot " + link.string() + "\nkey h\n");
        // The permission comes back before the checks, since files in a folder without write
        // permission cannot be deleted when the test cleans up.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("line 1: cannot write the screenshot"), std::string::npos) << run.err;
        std::ifstream kept(shot, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the screenshot before");
        // The link must still be a link. A writer that replaced the path it was given, and not the
        // file behind it, would leave a plain file here and the locked file untouched.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }

    TEST_F(HeadlessRunner, WithFailWritesAWriteFailsAndTheFileAndTheGameStayAsTheyWere)
    {
        // Two runs of one game, one on a full disk: the write there fails
        // and leaves the earlier file, and the game plays on exactly as in
        // the run whose write landed.
        struct Run {
            std::size_t games = 0;
            GameRecord last;
            std::string file;
        };
        // Plays one whole game in a folder of its own and returns what the two runs are compared
        // by. The seed is the same for both, so the failing write is the only thing that sets them
        // apart.
        const auto play = [](bool failWrites) {
            test::TempFolder game;
            std::ofstream(game.Path() / "ZORVANO.SCR", std::ios::binary) << "earlier\r\n";
            const RunnerOptions options {
                .folder = game.Path(), .keepSounds = false, .failWrites = failWrites, .autopilot = true, .seed = 7
            };
            std::ostringstream out;
            Session session(options, {}, out);
            Machine& machine = session.GameOfRun().machine;
            Run run;
            // Opening and writing succeed even in the run whose writes fail; the failure shows
            // only when the file is closed. Until then the new text must not have touched the old
            // file, or nothing would be left to keep.
            EXPECT_TRUE(machine.OpenFile(1, "ZORVANO.SCR", FileMode::Output));
            EXPECT_TRUE(machine.WriteItem(1, "new", true));
            EXPECT_EQ(machine.CloseFile(1), !failWrites);
            // The game is played only after the file has been closed, so whatever the failed write
            // left behind in the machine would have to show in this game.
            EXPECT_EQ(session.Run().end, "program-ended");
            run.games = session.GamesPlayed();
            run.last = session.LastGame().value_or(GameRecord {});
            std::ifstream file(game.Path() / "ZORVANO.SCR", std::ios::binary);
            run.file.assign(std::istreambuf_iterator<char>(file), {});
            // The folder must hold the one file and nothing else, so a temporary file left over
            // from either the failed or the successful write is caught.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(game.Path()), {}), 1);
            return run;
        };
        const Run full = play(true);
        const Run written = play(false);
        // The output mode would normally replace the file. Here the old line is still complete,
        // down to its line end, while the other run has the new line alone.
        EXPECT_EQ(full.file, "earlier\r\n");
        EXPECT_EQ(written.file, "new\r\n");
        ASSERT_EQ(full.games, 1u);
        ASSERT_EQ(written.games, 1u);
        // The same tick, result and board mean that the two games took the same course, in time as
        // well as in moves.
        EXPECT_EQ(full.last.tick, written.last.tick);
        EXPECT_EQ(full.last.result, written.last.result);
        EXPECT_EQ(full.last.board, written.last.board);
    }

    TEST_F(HeadlessRunner, QuittingEndsTheRunWithTheProgramsExitCode)
    {
        // H at the toss; Q at the human's first wait, whoever moved first.
        const test::RunOutput run = RunRunner(Args(), "key h\nkey q\nkey y\nkey h\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.report.has_value());
        const Json& report = *run.report;
        EXPECT_EQ(report.at("end").get<std::string>(), "program-ended");
        EXPECT_EQ(report.at("exitCode").get<int>(), 0);
        EXPECT_EQ(report.at("screen").get<std::string>(), "text");
        // Leaving the program clears the screen and goes back to text mode, so the rows are blank
        // but still 80 characters wide.
        for (const Json& row : report.at("text"))
            EXPECT_EQ(row.get<std::string>(), std::string(80, ' '));
        EXPECT_EQ(report.at("state").at("coinChoice").get<std::string>(), "H");
    }

    TEST_F(HeadlessRunner, AKeyAtATickIsTypedDuringTheTitle)
    {
        // The key comes long before the toss is on the screen. It has to wait in the keyboard
        // buffer through the rest of the title and is then taken as the answer.
        const test::RunOutput run = RunRunner(Args(), "at 30 key t\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.report.has_value());
        EXPECT_EQ(run.report->at("state").at("coinChoice").get<std::string>(), "T");
        EXPECT_EQ(run.report->at("end").get<std::string>(), "script-ended");
    }

    TEST_F(HeadlessRunner, WaitLetsTimePassWithoutInput)
    {
        const test::RunOutput plain = RunRunner(Args());
        const test::RunOutput waited = RunRunner(Args(), "wait 100\n");
        ASSERT_TRUE(plain.report && waited.report);
        // The difference can be exact only because two runs with the same options take the same
        // number of ticks. The prompt must still stand afterwards, since waiting gives the game no
        // key.
        EXPECT_EQ(waited.report->at("ticks").get<int>(), plain.report->at("ticks").get<int>() + 100);
        EXPECT_EQ(Columns(waited.report->at("text").at(1).get<std::string>(), 40, 28), " FLIP COIN?  <H>eads <T>ails");
    }

    TEST_F(HeadlessRunner, AReportLineReportsTheRunSoFar)
    {
        const test::RunOutput run = RunRunner(Args(), "report\nkey h\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Each report is one line of JSON, and RunRunner reads the output line by line, so both
        // are found. The first is made while the game still runs: its end is running and its exit
        // code is null because there is none yet.
        ASSERT_EQ(run.reports.size(), 2u) << run.out;
        const Json& early = run.reports[0];
        EXPECT_EQ(early.at("end").get<std::string>(), "running");
        EXPECT_TRUE(early.at("exitCode").is_null());
        EXPECT_EQ(Columns(early.at("text").at(1).get<std::string>(), 40, 28), " FLIP COIN?  <H>eads <T>ails");
        EXPECT_EQ(run.reports.at(1).at("end").get<std::string>(), "script-ended");
        EXPECT_GT(run.reports.at(1).at("ticks").get<int>(), early.at("ticks").get<int>());
    }

    TEST_F(HeadlessRunner, AClickBetweenCellsIsRefusedWithTheBell)
    {
        // x 55 is the left edge of column 2, which no cell owns.
        const test::RunOutput run = RunRunner(Args({ "--mouse", "2" }), "key h\nclick 55 100\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.report.has_value());
        const Json& report = *run.report;
        // Makes sure that the game has the mouse in use, so the bell below is its answer to the
        // click.
        EXPECT_NE(report.at("state").at("mouseActive").get<int>(), 0);
        const Json& last = report.at("sounds").back();
        ASSERT_TRUE(last.contains("bell")) << "the last sound is the refusal's bell";
        // The bell sounds on the tick the report is made, so the refusal came at once and the game
        // went straight back to asking for input.
        EXPECT_EQ(last.at("tick").get<int>(), report.at("ticks").get<int>());
    }

    TEST_F(HeadlessRunner, ABadScriptLineStopsItBeforeTheGameStarts)
    {
        const test::RunOutput run = RunRunner(Args(), "key h\n\nfly away\n");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("-:3: unknown command \"fly\""), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }

    TEST_F(HeadlessRunner, BadOptionsExitWithTwo)
    {
        const test::RunOutput clock = RunRunner(Args({ "--clock", "25:00:00" }));
        EXPECT_EQ(clock.exitCode, 2);
        EXPECT_NE(clock.err.find("--clock"), std::string::npos) << clock.err;
        std::ofstream(folder.Path() / "file") << "not a folder";
        const test::RunOutput folderTaken = RunRunner({ "--dir", (folder.Path() / "file").string() });
        EXPECT_EQ(folderTaken.exitCode, 2);
        EXPECT_NE(folderTaken.err.find("is not a folder"), std::string::npos) << folderTaken.err;
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        const std::string script = (folder.Path() / "missing.txt").string();
        // Calls the runner directly because RunRunner would add the dash for standard input, and
        // this case needs the path of a script that does not exist.
        EXPECT_EQ(RunHeadless({ "--dir", folder.Path().string(), script }, in, out, err), 2);
        EXPECT_NE(err.str().find("cannot read the script " + script), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty());
    }

    TEST_F(HeadlessRunner, AScriptThatCannotBeReadIsRefusedWithTwo)
    {
        // A sparse file: its size is on the disk, its bytes are not.
        const std::filesystem::path huge = folder.Path() / "huge.txt";
        std::ofstream(huge) << "key h\n";
        // 17 MiB is one more than the 16 MiB the next test goes by. Enlarging the file leaves its
        // first line a valid command, so the size is the only ground for refusing it.
        std::filesystem::resize_file(huge, std::uintmax_t { 17 } << 20);
        // A folder, a file whose reads fail, one without an end, one too large.
        for (const std::string& script :
            { folder.Path().string(), std::string("/proc/self/mem"), std::string("/dev/zero"), huge.string() }) {
            // Standard input is empty, which would be a valid script. Had the runner turned to it
            // after failing to read the file, the run would have succeeded and not ended with 2.
            std::istringstream in;
            std::ostringstream out;
            std::ostringstream err;
            EXPECT_EQ(RunHeadless({ "--dir", folder.Path().string(), script }, in, out, err), 2) << script;
            EXPECT_NE(err.str().find("cannot read the script " + script), std::string::npos) << err.str();
            EXPECT_TRUE(out.str().empty()) << script;
        }
    }

    TEST_F(HeadlessRunner, StandardInputLargerThanAScriptCanBeIsRefused)
    {
        // One byte more than 16 MiB. A stream does not tell its size beforehand, so the limit has
        // to hold while reading and not only for files.
        const test::RunOutput run = RunRunner(Args(), std::string((std::size_t { 16 } << 20) + 1, '#'));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("cannot read the script -"), std::string::npos) << run.err;
    }

    TEST_F(HeadlessRunner, TimedLinesRunInTheOrderOfTheirTicksAndEqualTicksAsWritten)
    {
        // The toss takes the first H or T in the keyboard buffer.
        const std::pair<const char*, const char*> cases[] = {
            { "at 40 key h\nat 30 key t\n", "T" },
            { "at 30 key t\nat 40 key h\n", "T" },
            { "at 30 key h\nat 30 key t\n", "H" },
            { "at 30 key t\nat 30 key h\n", "T" },
            { "at 50 key x\nat 30 key t\nat 10 key y\nat 30 key h\n", "T" },
        };
        for (const auto& [script, choice] : cases) {
            const test::RunOutput run = RunRunner(Args(), script);
            ASSERT_TRUE(run.report.has_value()) << script << run.err;
            EXPECT_EQ(run.report->at("state").at("coinChoice").get<std::string>(), choice) << script;
        }
    }

    TEST_F(HeadlessRunner, ManyTimedLinesInRandomOrderAreSortedOnce)
    {
        // 100,000 lines in random order took seconds when each was put in
        // place one by one. Sorted once they take some n log2 n = 1.7
        // million comparisons; one by one they took up to n * n / 2. (How
        // long the runner takes over them is measured by
        // bench/bench_timed_script.)
        std::vector<int> ticks(100000);
        // The ticks run from 100000 to 199999 without a repeat, so the first and last after
        // sorting are known. The generator has a fixed seed, which makes the order the same from
        // run to run.
        std::iota(ticks.begin(), ticks.end(), 100000);
        std::shuffle(ticks.begin(), ticks.end(), std::mt19937 { 1 });
        std::string script;
        for (const int tick : ticks)
            script += "at " + std::to_string(tick) + " key x\n";
        const ParsedScript parsed = ParseScript(script);
        ASSERT_FALSE(parsed.error.has_value());
        // The sorted list holds pointers to commands and not the commands themselves, so the
        // parsed script has to stay alive and unchanged while the list is used.
        const TimedOrder order = TimedInTickOrder(parsed.commands);
        ASSERT_EQ(order.commands.size(), 100000u);
        EXPECT_EQ(*order.commands.front()->atTick, 100000u);
        EXPECT_EQ(*order.commands.back()->atTick, 199999u);
        EXPECT_TRUE(std::is_sorted(order.commands.begin(), order.commands.end(),
            [](const ScriptCommand* a, const ScriptCommand* b) { return *a->atTick < *b->atTick; }));
        // Counts comparisons and not seconds, so the result does not depend on how fast or how
        // busy the machine is. The number for 100,000 lines is about 100,000 * 16.6, which lies
        // just below the bound.
        EXPECT_LE(order.comparisons, 1'700'000u);

        const test::RunOutput run = RunRunner(Args({ "--no-sounds" }), script);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(run.report.has_value());
        // The run may not end before its last timed line is due, even though the game has been
        // waiting at the toss since long before tick 100000.
        EXPECT_GE(run.report->at("ticks").get<int>(), 199999);
    }

    TEST_F(HeadlessRunner, TheReadableReportIsTheDefault)
    {
        const test::RunOutput run = RunRunner({ "--dir", folder.Path().string() });
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // No line of the output reads as a JSON object, so nothing of the JSON form is mixed into
        // the readable one.
        EXPECT_TRUE(run.reports.empty());
        EXPECT_NE(run.out.find("end: script-ended\n"), std::string::npos);
        EXPECT_NE(run.out.find(" FLIP COIN?  <H>eads <T>ails"), std::string::npos);
    }

} // namespace
} // namespace zorvano
