// zorvano-headless at scale: one batch of autopilot games a run, the whole
// JSON report written to a file, with and without the sound log. Each run is
// a child process, so its CPU time and its peak resident memory are its own
// (wait4's rusage). Prints CPU per game, games per second and peak memory;
// the goals are under 1 ms of CPU a game without the log, under 1.5 ms with
// it, and under 50 MB of memory for 3000 games with the log.
// Run a Release build: bench_headless_report [--runs N] [games...] (default
// 100 3000, one run each)
//
// Measured on the shared 15-core machine at a load average of 24 (Release,
// seed 1): without the log 3.1 ms of CPU a game (319 games/s), 3.8 MiB at
// peak for 100 games and 4.3 MiB for 3000; with it 3.3-3.6 ms a game
// (275-303 games/s), 4.3 MiB for 100 games and 4.5 MiB for 3000 (a report of
// 347 MiB). Before the report was written as it went, the same machine gave
// 173 MB for 100 games with the log, 526 MB for 300, and 6.7-7.3 ms a game.
// The CPU goals are not met: some 80 % of a game's time is the game's own
// drawing and rules (Machine::PutImage, SaveScreen and RestoreScreen of the
// score table, CaptureTotal, CountCells, DrawBox), the autopilot and the
// session's watching take the rest, and with the log most of the extra time
// is the kernel writing the report's bytes.
//
// After the plane copy by bytes, images put and boxes drawn by words and rows,
// and the cells counted and watched without per-pixel look-ups, measured
// against the tree before it in turns at the same moment (load average 14.5
// falling to 6.8, Release, this program with 100 3000): without the log
// 3.2-3.6 ms a game before, 2.1-2.5 ms after; with it 2.6-3.7 ms before,
// 2.1-2.7 ms after. Instruction counts (valgrind --tool=callgrind
// zorvano-headless --autopilot --games 30 --seed 1 --json, Release, repeatable
// whatever the load): 729.8 million before, 582.3 million after without the
// log (--no-sounds); 789.6 and 642.0 million with it. Still short of the
// goals: of what is left, about a fifth is the headless host's own work for
// each scripted key and wait (HeadlessHost::AddKey, CarryOutNextStep,
// WaitUntil, the event deque, their allocations), a fifth the autopilot's
// look at the board at every turn (mostly its capture test over the blank
// cells), and the rest the game's drawing, counting and rules; about 0.3 ms
// a game is the kernel's, probing and writing the game's files.
//
// After the autopilot's capture test by column bit masks (all the board's
// runs followed together), its cursor box sought by the corner first, and
// the take-back snapshot read with each row's sample line once: 575.6 million
// instructions before, 543.1 million after without the log; 635.3 and 602.7
// million with it (callgrind as above). This program in turns, before, after,
// before, after, at a load average of 17.6 falling to 13.5: without the log
// 2.7/2.9, 2.6/2.4, 2.7/2.2, 2.7/2.4 ms a game (100/3000 games); with it
// 3.0/2.8, 2.6/2.4, 3.0/2.4, 3.1/2.4 ms. The 5 % fewer instructions are
// within the spread of CPU time on this busy machine; the goals are still
// not met.
//
// After the computer's rating of every blank cell from one copy of the
// board's sample points (CaptureTotals) and the headless host's events queued
// one at a time (a range put into its empty deque took a new block for every
// key): 544.7 million instructions before, 508.0 million after without the
// log; 604.8 and 567.9 million with it (callgrind as above). This program in
// turns, before, after, before, after, at a load average of 19.4 falling to
// 13.1 (other work and a test run beside it): without the log 2.7/3.1,
// 2.8/2.5, 3.5/2.7, 1.8/2.1 ms a game (100/3000 games); with it 3.2/2.8,
// 2.7/2.8, 3.6/2.5, 2.4/2.9 ms. The 7 % fewer instructions are again within
// the spread of CPU time on this busy machine; the goals are not met. What
// is left is flat: the cells put (PutImage, 7 %), the autopilot's look at
// the board (about 15 % of the time though 10 % of the instructions: its
// column masks are read back just after they are stored), the text printed
// (PrintLine, 5 %), the cells counted after every move (RecountScores),
// the session's watch at every present (SessionHost::Present), the cursor
// box drawn and taken off at every key (DrawBox), the host's work for every
// scripted key (a vector and a queued step each), and the kernel's work on
// the game's files (about a tenth of the time, half of it the fsync of
// every saved score, which stays).
//
// After the cells counted into a table by colour, the headless host's spare
// event lists filled for each scripted key, the turn indicator's rectangle
// saved into one image kept by the game, and the score line's blanks printed
// only past its end: 508.0 million instructions before, 465.0 million after
// without the log; 567.9 and 524.6 million with it (callgrind as above).
// zorvano-headless --autopilot --games 300 --seed 1 --json, before and after
// in turns, twelve runs each, user+sys: at a load average of 5.8 falling to
// 3.1, 0.543 s before and 0.527 s after without the log (1.81 and 1.76 ms a
// game), 0.727 and 0.687 s with it (2.42 and 2.29 ms); this program right
// after gave 1.6/2.0 ms a game without the log and 2.9/3.0 ms with it
// (100/3000 games), and at a load average of 0.7 a few minutes earlier
// 2.4/2.1 and 1.9/2.3 ms: the spread of this machine from minute to minute
// is larger than the 8 % fewer instructions. The goals are not met. What is
// left is as flat as before: the autopilot's look at the board (its column
// masks stored and read back at once cost more time than their
// instructions, 14 % of the time in a sampling profile, 9 % of the
// instructions), the computer's rating and sweep, the cells put (PutImage),
// the text printed (PrintLine, a whole 8 x 8 cell for every character), the
// cursor box drawn and taken off at every key and sweep step (DrawBox), and
// the session's watch at every present. A fill of eight pixels at a time in
// place of the library's for the cursor box's short rows was tried and left
// out: more instructions, and no faster in a loop of its own; so was a plain
// byte loop for the images put (more instructions than eight at a time).
//
// After the autopilot's capture test swept the columns once a direction (the
// runs reaching a column follow from those reaching the one before it, so
// the masks stay in registers instead of whole arrays stored and read back
// at every step): 465.1 million instructions before, 454.8 million after
// without the log; 524.6 and 514.5 million with it (callgrind as above).
// zorvano-headless --autopilot --games 1000 --seed 1 --json, before and
// after in turns, three runs each, user+sys, at a load average of 3.6
// falling to 3.0: without the log 2.50, 1.89, 2.21 s before and 2.27, 1.77,
// 2.43 s after; with it 2.80, 2.08, 2.24 s before and 2.15, 2.38, 2.72 s
// after. The 2 % fewer instructions are lost in the spread. Tried and left
// out, as they cost more instructions: the board's masks kept by row (the
// compiler builds the column masks with vector instructions, but not the
// rows'), RedCanMove reading a copy of the board (its search of the
// screen mostly ends within the first columns), and the autopilot's sample
// points read with each row's place found once (ReadPixel inlined is as
// cheap). What is left is as flat as before: the computer's rating (the
// eight neighbours of every blank cell read at every move), the cells put
// (PutImage), the cursor box drawn and taken off (DrawBox, 5,900 times a
// game, most of it the calls' own cost), the session's copy of the cells
// under the result box at every present, and the text printed (PrintLine).
//
// After three more rounds over the whole game: the computer's rating and
// RedCanMove's search from column masks of the board's colours (all the
// runs of a column followed together), the board's sample points read
// straight from the pixel array wherever they lie on the screen (the cells
// counted, the take-back snapshot, the masks), the cells counted in 16-bit
// lanes of one register word (a table of counters in memory made every
// increment wait for the store before it), images put and boxes drawn in
// blocks after one clip test, text put out in runs with each character's
// masks made once, the flood fill by spans, the autopilot's look at the
// board read once a wait into 64-bit column words, the places under the
// result box found once, a scripted key kept as a plain step, the frame no
// longer copied into the headless host at every present, and each sound's
// JSON text kept by pitch and length: 454.7 million instructions before,
// 227.0 million after without the log; 514.5 and 244.7 million with it
// (callgrind as above). The tree before these rounds and the tree after,
// in turns, six runs each of this program with 1000, at a load average of
// 2.6 falling to 1.8: without the log a median of 1.556 ms a game before
// (1.464 to 2.022) and 0.956 ms after (0.906 to 0.991); with it 1.788 ms
// (1.738 to 1.811) and 1.109 ms (1.061 to 1.515). Right after, --runs 3
// 100 3000: without the log 0.923 and 0.901 ms a game (0.901 to 0.989),
// with it 1.166 and 1.068 ms (1.052 to 1.172); peak memory 4.2 to 5.1 MiB,
// a report of 346.5 MiB for 3000 games with the log. The goals are met,
// with a margin of a tenth without the log; on a slow minute of this
// machine the same work has taken a third longer. About 0.15 ms a game is
// the kernel's: the fsync of every saved score table and of its folder
// (which stays: nothing saved may be lost) and the file probes before it;
// the same run with its folder on a memory file system takes 0.02 to 0.05
// ms of kernel time a game. What is left is flat again: the autopilot's look
// at the board, the rating, the session's watch, the cursor box, PutImage.
#include "app/headless/runner.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Figures {
    double cpuSeconds = 0;
    double wallSeconds = 0;
    long peakKb = 0;
    std::uintmax_t reportBytes = 0;
};

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// One run of the program in a child process, in a folder of its own; false
// when the run did not end as a whole batch does.
bool RunBatch(const std::filesystem::path& folder, int games, bool sounds, Figures& figures)
{
    const std::filesystem::path game = folder / "game";
    const std::filesystem::path report = folder / "report.json";
    std::filesystem::create_directory(game);
    std::vector<std::string> args { "--dir", game.string(), "--json", "--autopilot", "--games", std::to_string(games),
        "--seed", "1" };
    if (!sounds)
        args.push_back("--no-sounds");

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        std::ofstream out(report, std::ios::binary);
        std::istringstream in;
        const int code = zorvano::RunHeadless(args, in, out, std::cerr);
        out.close();
        std::_Exit(code == 0 && out ? 0 : 1);
    }
    int status = 0;
    rusage usage {};
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    figures.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    figures.peakKb = usage.ru_maxrss;
    std::error_code error;
    figures.reportBytes = std::filesystem::file_size(report, error);
    std::filesystem::remove_all(game, error);
    std::filesystem::remove(report, error);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The middle one of the sorted values (the lower middle for an even count).
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // --runs N plays each batch N times and prints the median CPU figure with
    // the lowest and the highest: one run swings by a third on this shared
    // machine from minute to minute.
    int runs = 1;
    std::vector<int> batches;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            batches.push_back(std::max(1, std::atoi(argv[i])));
    }
    if (batches.empty())
        batches = { 100, 3000 };

    std::string pattern = (std::filesystem::temp_directory_path() / "bench_headless_report.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("bench_headless_report: cannot make a temporary folder");
        return 1;
    }
    const std::filesystem::path folder = pattern;
    int failed = 0;
    for (const bool sounds : { false, true }) {
        for (const int games : batches) {
            std::vector<double> cpuSeconds;
            std::vector<double> wallSeconds;
            Figures figures;
            long peakKb = 0;
            for (int run = 0; run < runs; ++run) {
                if (!RunBatch(folder, games, sounds, figures)) {
                    std::fprintf(
                        stderr, "%d games %s the sound log: the run failed\n", games, sounds ? "with" : "without");
                    ++failed;
                    break;
                }
                cpuSeconds.push_back(figures.cpuSeconds);
                wallSeconds.push_back(figures.wallSeconds);
                peakKb = std::max(peakKb, figures.peakKb);
            }
            if (cpuSeconds.size() != static_cast<std::size_t>(runs))
                continue;
            const double cpu = Median(cpuSeconds);
            std::printf("%5d games %-7s the sound log: CPU %.3f ms a game (goal: under %s), %.0f games/s of CPU, "
                        "%.0f games/s of wall time, peak memory %.1f MiB, report %.1f MiB",
                games, sounds ? "with" : "without", cpu * 1e3 / games, sounds ? "1.5 ms" : "1 ms", games / cpu,
                games / Median(wallSeconds), static_cast<double>(peakKb) / 1024,
                static_cast<double>(figures.reportBytes) / (1024 * 1024));
            if (runs > 1) {
                const auto [lowest, highest] = std::minmax_element(cpuSeconds.begin(), cpuSeconds.end());
                std::printf(
                    " (median of %d runs, %.3f to %.3f ms)", runs, *lowest * 1e3 / games, *highest * 1e3 / games);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return failed == 0 ? 0 : 1;
}
