// The command line of zorvano-headless: where the game keeps its files, the
// clock and date it starts from, the mouse driver it finds, how the report is
// written, the script, and the autopilot that plays the human's side.
#pragma once

#include "app/headless/script.hpp"
#include "hosts/common/picture.hpp"
#include "machine/host.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorvano {

// How the autopilot picks among the cells that capture: at random with the
// seed, or the first in column-by-column order.
enum class AutopilotPolicy { Random, First };

struct RunnerOptions {
    std::filesystem::path folder = ".";
    CalendarTime start = DefaultScriptStart;
    int mouseButtons = 0;
    bool json = false;
    // Whether the report lists the sounds; without it the runner keeps no
    // sound log, so a long session's memory stays flat.
    bool keepSounds = true;
    // Every write of the game's files fails and leaves the file as it was,
    // as on a full disk; screenshots are still written.
    bool failWrites = false;
    bool autopilot = false;
    std::uint32_t seed = 1;
    AutopilotPolicy policy = AutopilotPolicy::Random;
    int games = 1;
    // The aids whose marks the screenshots draw and the report lists
    // (--aids); nothing leaves them off and the report without its marks.
    std::optional<MarkFilter> aids {};
    // The script's file, "-" for standard input, nothing for no script.
    std::optional<std::string> script {};
    // A recording file ("-" for standard input) whose replay link is printed
    // in place of a run.
    std::optional<std::string> shareLink {};
    bool help = false;
};

struct ParsedOptions {
    RunnerOptions options {};
    // Set when the arguments cannot be read: what is wrong, in a sentence.
    std::optional<std::string> error {};
};

// Reads the arguments that follow the program's name. Every value is
// checked (a clock of 24:00:00 or a date of February 30 is an error), and
// the autopilot's options are errors without --autopilot.
[[nodiscard]] ParsedOptions ParseOptions(const std::vector<std::string>& args);

// The text --help prints.
[[nodiscard]] std::string UsageText();

} // namespace zorvano
