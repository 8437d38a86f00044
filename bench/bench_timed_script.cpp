// CPU time of a runner's script of many timed lines ("at T key x"), read,
// put in tick order and played, once with the lines in order and once in
// random order: sorted once, the random order costs about what the ordered
// one does (when each line was put in place one by one, 100,000 of them took
// seconds). Prints the median over a few runs of each. Run a Release build:
// bench_timed_script [lines] [runs]
#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "cpu_time.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using zorvano::bench::CpuSeconds;

namespace {

std::string TimedScript(int lines, bool shuffled)
{
    std::vector<int> ticks(static_cast<std::size_t>(lines));
    std::iota(ticks.begin(), ticks.end(), lines);
    if (shuffled)
        std::shuffle(ticks.begin(), ticks.end(), std::mt19937 { 1 });
    std::string script;
    for (const int tick : ticks)
        script += "at " + std::to_string(tick) + " key x\n";
    return script;
}

// The median CPU seconds of reading and playing the script; -1 when a run
// does not end as a script that has run out.
double MedianSeconds(const std::string& script, int runs, std::uint64_t& comparisons)
{
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const double start = CpuSeconds();
        const zorvano::ParsedScript parsed = zorvano::ParseScript(script);
        comparisons = zorvano::TimedInTickOrder(parsed.commands).comparisons;
        zorvano::RunnerOptions options;
        options.keepSounds = false;
        std::ostringstream out;
        zorvano::Session session(options, parsed.commands, out);
        const zorvano::SessionEnd end = session.Run();
        seconds.push_back(CpuSeconds() - start);
        if (end.end != "script-ended") {
            std::fprintf(stderr, "run %d ended as %s\n", i + 1, end.end.c_str());
            return -1;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int lines = argc > 1 ? std::max(1, std::stoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
    std::uint64_t inOrderComparisons = 0;
    std::uint64_t shuffledComparisons = 0;
    const double inOrder = MedianSeconds(TimedScript(lines, false), runs, inOrderComparisons);
    const double shuffled = MedianSeconds(TimedScript(lines, true), runs, shuffledComparisons);
    if (inOrder < 0 || shuffled < 0)
        return 1;
    std::printf("%d timed lines, CPU median of %d runs: in order %.3f s (%llu comparisons), "
                "in random order %.3f s (%llu comparisons)\n",
        lines, runs, inOrder, static_cast<unsigned long long>(inOrderComparisons), shuffled,
        static_cast<unsigned long long>(shuffledComparisons));
    return 0;
}
