// Reading zorvano-headless's command line with CLI11. Every option takes
// "--name value" or "--name=value"; a bad value is reported with the
// option's name so the caller can say exactly what to fix.
#include "app/headless/options.hpp"

#include "app/command_line.hpp"
#include "app/headless/read_number.hpp"
#include "app/headless/script.hpp"

#include <algorithm>
#include <functional>

namespace zorvano {

// Registers each option with a callback that writes straight into the result, lets
// ParseCommandLine run them, then checks in turn for a malformed command line, a refused value and
// options that don't go together. The first problem found becomes parsed.error; the options then
// hold whatever was read so far, so a caller must look at error first.
ParsedOptions ParseOptions(const std::vector<std::string>& args)
{
    ParsedOptions parsed;
    RunnerOptions& options = parsed.options;
    // A value's check runs on each value in turn; the first refusal stands.
    std::optional<std::string> refused;
    // Registers an option whose text goes through read, which stores the value and says whether it
    // was good. A refusal is only noted in refused, so parsing goes on, and read still runs for
    // later values because it stands before the test of refused. The callbacks hold references to
    // this function's locals, so app must not outlive the call.
    const auto value = [&](CLI::App& app, const std::string& name, std::function<bool(std::string_view)> read) {
        app.add_option(name)->each([&refused, name, read](const std::string& text) {
            if (!read(text) && !refused)
                refused = "bad value for " + name + ": \"" + text + "\"";
        });
    };

    CLI::App app;
    PrepareCommandLine(app);
    value(app, "--dir", [&](std::string_view text) {
        options.folder = std::filesystem::path(std::string(text));
        return !text.empty();
    });
    // Both readers are handed the same options.start, which begins as DefaultScriptStart.
    value(app, "--clock", [&](std::string_view text) { return ReadClock(text, options.start); });
    value(app, "--date", [&](std::string_view text) { return ReadDate(text, options.start); });
    value(app, "--mouse", [&](std::string_view text) {
        // For "4" ReadNumber gives nothing: the field falls back to 0 and the false returned turns
        // the value into an error.
        const auto buttons = ReadNumber(text, 0, 3);
        options.mouseButtons = buttons.value_or(0);
        return buttons.has_value();
    });
    value(app, "--seed", [&](std::string_view text) {
        // The type is spelled out because 0 and UINT32_MAX differ in type and the template could
        // not deduce one Number from them.
        const auto seed = ReadNumber<std::uint32_t>(text, 0, UINT32_MAX);
        options.seed = seed.value_or(0);
        return seed.has_value();
    });
    value(app, "--policy", [&](std::string_view text) {
        // Any word but "first" is stored as Random here; the return below is what refuses a
        // misspelling.
        options.policy = text == "first" ? AutopilotPolicy::First : AutopilotPolicy::Random;
        return text == "first" || text == "random";
    });
    value(app, "--games", [&](std::string_view text) {
        const auto games = ReadNumber(text, 1, 1000000);
        options.games = games.value_or(1);
        return games.has_value();
    });
    value(app, "--aids", [&](std::string_view text) {
        // Filled apart and stored only once the whole list is good, since an engaged options.aids
        // is itself what turns the marks on.
        MarkFilter aids;
        while (true) {
            // Without a comma find gives npos, which min cuts to the text's length, so the last
            // name is the whole rest. "last-move,legal-cells" gives 9, then 11 for the remaining
            // "legal-cells", which ends the loop.
            const std::size_t comma = std::min(text.find(','), text.size());
            const std::string_view name = text.substr(0, comma);
            if (name == "last-move")
                aids.lastMove = true;
            else if (name == "legal-cells")
                aids.legalCells = true;
            else
                return false;
            if (comma == text.size())
                break;
            // A trailing comma leaves an empty text, and the next round refuses it as an unknown
            // name.
            text.remove_prefix(comma + 1);
        }
        options.aids = aids;
        return true;
    });
    app.add_flag("--json", options.json);
    // This flag clears a field that starts true, so it needs a callback where the other flags bind
    // their bool directly.
    app.add_flag_callback("--no-sounds", [&options] { options.keepSounds = false; });
    app.add_flag("--fail-writes", options.failWrites);
    app.add_flag("--autopilot", options.autopilot);
    value(app, "--share-link", [&](std::string_view text) {
        options.shareLink = std::string(text);
        return !text.empty();
    });
    app.add_flag("--help", options.help);
    // A name without dashes makes this the positional argument. Its text is not checked here, and
    // "-" is kept as it stands.
    app.add_option("script")->each([&options](const std::string& text) { options.script = text; });

    // The callbacks run inside this call, so refused and the counts below mean something only
    // after it. A fault found here is reported ahead of any refused value.
    if (const std::optional<CommandLineFault> fault = ParseCommandLine(app, args)) {
        switch (fault->kind) {
        case CommandLineFault::Kind::Unknown:
            parsed.error = "unknown option " + fault->argument;
            break;
        case CommandLineFault::Kind::Surplus:
            parsed.error = "only one script can be given";
            break;
        case CommandLineFault::Kind::MissingValue:
            parsed.error = fault->argument + " needs a value";
            break;
        // Worded as the value helper words a refusal, so an empty value reads the same wherever it
        // is caught.
        case CommandLineFault::Kind::EmptyValue:
            parsed.error = "bad value for " + fault->argument + ": \"\"";
            break;
        }
        return parsed;
    }
    if (refused) {
        parsed.error = refused;
        return parsed;
    }
    // Counts what was typed instead of comparing values: "--seed 1" equals the default and must
    // still be an error without --autopilot.
    const bool autopilotOptionGiven = app.count("--seed") + app.count("--policy") + app.count("--games") > 0;
    if (autopilotOptionGiven && !options.autopilot)
        parsed.error = "--seed, --policy and --games need --autopilot";
    else if (options.shareLink && (options.script || options.autopilot))
        parsed.error = "--share-link runs no game: it takes no script and no --autopilot";
    return parsed;
}

// The defaults and option names are written out by hand, so a change to RunnerOptions or to the
// options registered in ParseOptions has to be repeated here.
std::string UsageText()
{
    return "Usage: zorvano-headless [OPTIONS] [SCRIPT]\n"
           "Runs the game on a headless machine with virtual time, carries out the\n"
           "script (a file, or - for standard input) and prints a report.\n"
           "\n"
           "  --dir DIR            the folder the game keeps its files in, made when\n"
           "                       missing (default .)\n"
           "  --clock HH:MM:SS     the time of day at the start (default 12:00:00)\n"
           "  --date YYYY-MM-DD    the date at the start (default 1990-03-15)\n"
           "  --mouse BUTTONS      the mouse driver's buttons, 0 for none (default 0)\n"
           "  --aids LIST          mark the computer's last move (last-move) and the\n"
           "                       cells where the human may place (legal-cells), a\n"
           "                       list with commas, in the screenshots and the report\n"
           "  --json               the report as one JSON object\n"
           "  --no-sounds          keep no sound log and leave it out of the report\n"
           "  --fail-writes        every write of the game's files fails, as on a full disk\n"
           "  --autopilot          play the human's side when the script has ended\n"
           "  --seed N             the autopilot's random seed (default 1)\n"
           "  --policy first|random  the first capturing cell, or one at random\n"
           "  --games N            games the autopilot plays before it answers N (default 1)\n"
           "  --share-link FILE    print the page's replay link of the recording in FILE\n"
           "                       (- for standard input), index.html#replay=..., and\n"
           "                       run no game\n"
           "  --help               this text\n"
           "\n"
           "Script commands, one a line (# starts a comment):\n"
           "  key NAME, type TEXT, move X Y, click X Y [left|right], press X Y\n"
           "  [left|right], release X Y [left|right], wait N, screenshot FILE.png,\n"
           "  report; \"at T COMMAND\" runs COMMAND at tick T. Before the first\n"
           "  command, clock HH:MM:SS, date YYYY-MM-DD and mouse N stand for the\n"
           "  options of those names (a recording of zorvano --record begins so).\n"
           "  A key NAME is a character, a key's name (space, enter, left, f1...)\n"
           "  or, for another layout's character, PLACE:CODE: the US key there and\n"
           "  its code page 437 code (y:122 is a German Z).\n"
           "\n"
           "Exit code: the program's when it ends, 0 when the script ends, 1 when a\n"
           "screenshot cannot be written, 2 for a bad option or script (the line and\n"
           "the reason go to standard error), 3 when the autopilot meets a screen it\n"
           "does not know.\n";
}

} // namespace zorvano
