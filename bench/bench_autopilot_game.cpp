// CPU time of whole autopilot games on the headless machine: from the title
// to the answer to the last prompt, one game a session, each with its own
// seed. Prints the median over 200 games; the goal is under 3 ms a game.
// Run a Release build: bench_autopilot_game [games]
#include "app/headless/runner.hpp"
#include "cpu_time.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using zorvano::bench::CpuSeconds;

int main(int argc, char** argv)
{
    const int games = argc > 1 ? std::max(1, std::stoi(argv[1])) : 200;
    std::vector<double> milliseconds;
    long moves = 0;
    for (int i = 0; i < games; ++i) {
        zorvano::RunnerOptions options;
        options.autopilot = true;
        options.seed = static_cast<std::uint32_t>(i + 1);
        std::ostringstream out;
        const double start = CpuSeconds();
        zorvano::Session session(options, {}, out);
        const zorvano::SessionEnd end = session.Run();
        milliseconds.push_back((CpuSeconds() - start) * 1e3);
        if (end.end != "program-ended" || session.GamesPlayed() != 1) {
            std::fprintf(stderr, "game %d did not end properly: %s %s\n", i + 1, end.end.c_str(), end.failure.c_str());
            return 1;
        }
        const zorvano::GameRecord& record = *session.LastGame();
        moves += record.humanScore.value_or(0) + record.computerScore.value_or(0);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const double median = milliseconds[milliseconds.size() / 2];
    std::printf("autopilot games: %d, CPU per game: median %.3f ms, fastest %.3f ms, slowest %.3f ms "
                "(goal: under 3 ms); %.1f pieces on the board at the end on average\n",
        games, median, milliseconds.front(), milliseconds.back(), static_cast<double>(moves) / games);
    return 0;
}
