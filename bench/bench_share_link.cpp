// The size of the page's replay link of whole autopilot games: each game,
// from the title to the answer to the last prompt, recorded as zorvano
// --record records one, and its link made as zorvano-headless --share-link
// makes it. Prints the recording's bytes and the fragment's characters,
// median and largest over the games, with the keyboard and with the mouse.
// Run: bench_share_link [games]
#include "app/headless/runner.hpp"
#include "app/headless/share_link.hpp"
#include "hosts/session/recording_host.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct KeptLines final : zorvano::RecordingWriter {
    std::string text {};
    bool Append(std::string_view more) override
    {
        text += more;
        return true;
    }
};

struct Sizes {
    std::vector<std::size_t> recordingBytes {};
    std::vector<std::size_t> fragmentChars {};
    std::vector<std::size_t> inputLines {};
};

std::size_t Median(std::vector<std::size_t> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t Largest(const std::vector<std::size_t>& values)
{
    return *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    const int games = argc > 1 ? std::max(1, std::stoi(argv[1])) : 50;
    for (const int mouseButtons : { 0, 2 }) {
        Sizes sizes;
        for (int i = 0; i < games; ++i) {
            zorvano::RunnerOptions options;
            options.autopilot = true;
            options.keepSounds = false;
            options.mouseButtons = mouseButtons;
            options.seed = static_cast<std::uint32_t>(i + 1);
            std::ostringstream out;
            KeptLines lines;
            zorvano::Session session(options, {}, out, [&](zorvano::Host& host) {
                return std::make_unique<zorvano::RecordingHost>(host, options.start, lines);
            });
            const zorvano::SessionEnd end = session.Run();
            if (end.end != "program-ended" || session.GamesPlayed() != 1) {
                std::fprintf(
                    stderr, "game %d did not end properly: %s %s\n", i + 1, end.end.c_str(), end.failure.c_str());
                return 1;
            }
            sizes.recordingBytes.push_back(lines.text.size());
            sizes.fragmentChars.push_back(zorvano::ReplayFragment(lines.text).size());
            sizes.inputLines.push_back(
                static_cast<std::size_t>(std::count(lines.text.begin(), lines.text.end(), '\n')));
        }
        std::printf("mouse %d, %d whole games: recording median %zu bytes (largest %zu), %zu lines (largest %zu); "
                    "link fragment median %zu characters (largest %zu)\n",
            mouseButtons, games, Median(sizes.recordingBytes), Largest(sizes.recordingBytes), Median(sizes.inputLines),
            Largest(sizes.inputLines), Median(sizes.fragmentChars), Largest(sizes.fragmentChars));
    }
    return 0;
}
