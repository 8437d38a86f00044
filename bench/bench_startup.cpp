// CPU time of the whole start-up on the headless machine: the title with its
// pauses and clicks, the cell images, the empty board and the first board's
// layout, up to the coin toss's prompt. Prints the median over many runs;
// the goal is under 5 ms. Run a Release build: bench_startup [runs]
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
    const int runs = argc > 1 ? std::max(1, std::stoi(argv[1])) : 1000;
    std::vector<double> milliseconds;
    for (int i = 0; i < runs; ++i) {
        zorvano::RunnerOptions options;
        // A different second each run, so the boards differ as they would.
        options.start.second = i % 60;
        std::ostringstream out;
        const double start = CpuSeconds();
        zorvano::Session session(options, {}, out);
        const zorvano::SessionEnd end = session.Run();
        milliseconds.push_back((CpuSeconds() - start) * 1e3);
        if (end.end != "script-ended") {
            std::fprintf(stderr, "run %d did not stop at the coin toss: %s\n", i + 1, end.end.c_str());
            return 1;
        }
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("start-up to the coin toss: %d runs, CPU median %.3f ms, fastest %.3f ms, slowest %.3f ms "
                "(goal: under 5 ms)\n",
        runs, milliseconds[milliseconds.size() / 2], milliseconds.front(), milliseconds.back());
    return 0;
}
