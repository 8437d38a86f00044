// Reading zorvano-headless's command line. Every option takes "--name value"
// or "--name=value"; a bad value is reported with the option's name so the
// caller can say exactly what to fix.
#include "app/headless/options.hpp"

#include "app/headless/read_number.hpp"

#include <chrono>
#include <functional>
#include <map>

namespace zorvano {

namespace {

    // "HH:MM:SS" with two digits each.
    bool ReadClock(std::string_view text, CalendarTime& time)
    {
        if (text.size() != 8 || text[2] != ':' || text[5] != ':')
            return false;
        const auto hour = ReadNumber(text.substr(0, 2), 0, 23);
        const auto minute = ReadNumber(text.substr(3, 2), 0, 59);
        const auto second = ReadNumber(text.substr(6, 2), 0, 59);
        if (!hour || !minute || !second)
            return false;
        time.hour = *hour;
        time.minute = *minute;
        time.second = *second;
        return true;
    }

    // "YYYY-MM-DD", a real day within the years a DOS clock can hold.
    bool ReadDate(std::string_view text, CalendarTime& time)
    {
        if (text.size() != 10 || text[4] != '-' || text[7] != '-')
            return false;
        const auto year = ReadNumber(text.substr(0, 4), 1980, 2099);
        const auto month = ReadNumber(text.substr(5, 2), 1, 12);
        const auto day = ReadNumber(text.substr(8, 2), 1, 31);
        if (!year || !month || !day)
            return false;
        const std::chrono::year_month_day date { std::chrono::year { *year },
            std::chrono::month { static_cast<unsigned>(*month) }, std::chrono::day { static_cast<unsigned>(*day) } };
        if (!date.ok())
            return false;
        time.year = *year;
        time.month = *month;
        time.day = *day;
        return true;
    }

    using ValueReader = std::function<bool(std::string_view, RunnerOptions&)>;

    const std::map<std::string, ValueReader, std::less<>>& ValueOptions()
    {
        static const std::map<std::string, ValueReader, std::less<>> readers {
            { "--dir",
                [](std::string_view value, RunnerOptions& options) {
                    options.folder = std::filesystem::path(std::string(value));
                    return !value.empty();
                } },
            { "--clock",
                [](std::string_view value, RunnerOptions& options) { return ReadClock(value, options.start); } },
            { "--date", [](std::string_view value, RunnerOptions& options) { return ReadDate(value, options.start); } },
            { "--mouse",
                [](std::string_view value, RunnerOptions& options) {
                    const auto buttons = ReadNumber(value, 0, 3);
                    options.mouseButtons = buttons.value_or(0);
                    return buttons.has_value();
                } },
            { "--seed",
                [](std::string_view value, RunnerOptions& options) {
                    const auto seed = ReadNumber<std::uint32_t>(value, 0, UINT32_MAX);
                    options.seed = seed.value_or(0);
                    return seed.has_value();
                } },
            { "--policy",
                [](std::string_view value, RunnerOptions& options) {
                    options.policy = value == "first" ? AutopilotPolicy::First : AutopilotPolicy::Random;
                    return value == "first" || value == "random";
                } },
            { "--games",
                [](std::string_view value, RunnerOptions& options) {
                    const auto games = ReadNumber(value, 1, 1000000);
                    options.games = games.value_or(1);
                    return games.has_value();
                } },
        };
        return readers;
    }

    const std::map<std::string, std::function<void(RunnerOptions&)>, std::less<>>& FlagOptions()
    {
        static const std::map<std::string, std::function<void(RunnerOptions&)>, std::less<>> flags {
            { "--json", [](RunnerOptions& options) { options.json = true; } },
            { "--no-sounds", [](RunnerOptions& options) { options.keepSounds = false; } },
            { "--fail-writes", [](RunnerOptions& options) { options.failWrites = true; } },
            { "--autopilot", [](RunnerOptions& options) { options.autopilot = true; } },
            { "--help", [](RunnerOptions& options) { options.help = true; } },
        };
        return flags;
    }

    bool IsAutopilotOption(std::string_view name)
    {
        return name == "--seed" || name == "--policy" || name == "--games";
    }

} // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args)
{
    ParsedOptions parsed;
    RunnerOptions& options = parsed.options;
    bool autopilotOptionGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-" || !arg.starts_with('-')) {
            if (options.script) {
                parsed.error = "only one script can be given";
                return parsed;
            }
            options.script = std::string(arg);
            continue;
        }
        if (!arg.starts_with("--")) {
            parsed.error = "unknown option " + std::string(arg);
            return parsed;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (const auto flag = FlagOptions().find(name);
            flag != FlagOptions().end() && equals == std::string_view::npos) {
            flag->second(options);
            continue;
        }
        const auto reader = ValueOptions().find(name);
        if (reader == ValueOptions().end()) {
            parsed.error = "unknown option " + std::string(arg);
            return parsed;
        }
        std::string_view value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            parsed.error = std::string(name) + " needs a value";
            return parsed;
        }
        if (!reader->second(value, options)) {
            parsed.error = "bad value for " + std::string(name) + ": \"" + std::string(value) + "\"";
            return parsed;
        }
        autopilotOptionGiven = autopilotOptionGiven || IsAutopilotOption(name);
    }
    if (autopilotOptionGiven && !options.autopilot)
        parsed.error = "--seed, --policy and --games need --autopilot";
    return parsed;
}

std::string UsageText()
{
    return "Usage: zorvano-headless [OPTIONS] [SCRIPT]\n"
           "Runs the game on a headless machine with virtual time, carries out the\n"
           "script (a file, or - for standard input) and prints a report.\n"
           "\n"
           "  --dir DIR            the folder the game keeps its files in (default .)\n"
           "  --clock HH:MM:SS     the time of day at the start (default 12:00:00)\n"
           "  --date YYYY-MM-DD    the date at the start (default 1990-03-15)\n"
           "  --mouse BUTTONS      the mouse driver's buttons, 0 for none (default 0)\n"
           "  --json               the report as one JSON object\n"
           "  --no-sounds          keep no sound log and leave it out of the report\n"
           "  --fail-writes        every write of the game's files fails, as on a full disk\n"
           "  --autopilot          play the human's side when the script has ended\n"
           "  --seed N             the autopilot's random seed (default 1)\n"
           "  --policy first|random  the first capturing cell, or one at random\n"
           "  --games N            games the autopilot plays before it answers N (default 1)\n"
           "  --help               this text\n"
           "\n"
           "Script commands, one a line (# starts a comment):\n"
           "  key NAME, type TEXT, move X Y, click X Y [left|right], wait N,\n"
           "  screenshot FILE.png, report; \"at T COMMAND\" runs COMMAND at tick T.\n"
           "\n"
           "Exit code: the program's when it ends, 0 when the script ends, 1 when a\n"
           "screenshot cannot be written, 2 for a bad option or script (the line and\n"
           "the reason go to standard error), 3 when the autopilot meets a screen it\n"
           "does not know.\n";
}

} // namespace zorvano
