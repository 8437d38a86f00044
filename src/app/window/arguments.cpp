// Reading zorvano's command line with CLI11, and finding the game's folder.
#include "app/window/arguments.hpp"

#include "app/command_line.hpp"

#include <utility>

namespace zorvano {

// Turns the argument strings into a WindowArguments and works out the default game folder from two
// environment values. CLI11 callbacks fill the result while the parse runs, and checks on empty
// values and on options that exclude each other follow it. A failure is returned as one line of
// text, and nothing here prints or touches the disk.
ParsedWindowArguments ReadWindowArguments(const std::vector<std::string>& args)
{
    ParsedWindowArguments parsed;
    // A reference into the returned object, so what the callbacks store needs no copying at the
    // end. With an error set, some fields may already be filled.
    WindowArguments& arguments = parsed.arguments;
    CLI::App app;
    PrepareCommandLine(app);
    bool emptyFolder = false;
    app.add_option("--dir")->each([&](const std::string& text) {
        // Assigned afresh with each value, whereas emptyFile below stays true once any file value
        // was empty.
        emptyFolder = text.empty();
        arguments.folder = std::filesystem::path(text);
    });
    bool emptyFile = false;
    const auto fileOption = [&app, &emptyFile](const std::string& name, std::optional<std::filesystem::path>& file) {
        app.add_option(name)->each([&emptyFile, &file](const std::string& text) {
            emptyFile = emptyFile || text.empty();
            file = std::filesystem::path(text);
        });
    };
    fileOption("--record", arguments.record);
    fileOption("--replay", arguments.replay);
    app.add_flag("--fullscreen", arguments.fullscreen);
    app.add_flag_callback("--no-mouse", [&arguments] { arguments.mouse = false; });
    app.add_flag("-h,--help", arguments.help);
    app.add_flag("--version", arguments.version);
    // A fault of the parse itself comes first; the checks after it run only on a line that parsed,
    // and the first that applies gives the message.
    if (const std::optional<CommandLineFault> fault = ParseCommandLine(app, args)) {
        switch (fault->kind) {
        case CommandLineFault::Kind::Unknown:
        case CommandLineFault::Kind::Surplus:
            parsed.error = "unknown argument '" + fault->argument + "'";
            break;
        case CommandLineFault::Kind::MissingValue:
        case CommandLineFault::Kind::EmptyValue:
            // A fault on --dir gives "--dir needs a folder", one on --record "--record needs a
            // file".
            parsed.error = fault->argument + (fault->argument == "--dir" ? " needs a folder" : " needs a file");
            break;
        }
    } else if (emptyFolder) {
        parsed.error = "--dir needs a folder";
    } else if (emptyFile) {
        // One flag serves both options, so the message names both.
        parsed.error = "--record and --replay need a file";
    } else if (arguments.record && arguments.replay) {
        parsed.error = "--record and --replay cannot go together";
    }
    return parsed;
}

std::string WindowUsageText()
{
    // Written by hand, apart from the options registered above: a new option needs its line here
    // too.
    return "Usage: zorvano [--dir DIR] [--fullscreen] [--no-mouse] [--record FILE | --replay FILE]\n"
           "               [--help] [--version]\n"
           "\n"
           "The strategy board game of 1990: red (you) against white (the computer).\n"
           "\n"
           "  --dir DIR     the folder the game keeps its files in, made when\n"
           "                missing (default $XDG_DATA_HOME/zorvano or\n"
           "                ~/.local/share/zorvano)\n"
           "  --fullscreen  start in fullscreen (Alt+Enter or F11 switch at any time)\n"
           "  --no-mouse    play with the keyboard only, as a file NOMOUSE in the\n"
           "                game's folder does\n"
           "  --record FILE write the session to FILE as it goes, a script that\n"
           "                zorvano-headless replays to the same game\n"
           "  --replay FILE play a recording back (Esc or closing the window ends)\n"
           "  --help        show this text\n"
           "  --version     show the version\n";
}

std::optional<std::filesystem::path> DefaultGameFolder(const char* xdgDataHome, const char* home)
{
    const auto absolute = [](const char* text) {
        // The null test must come first, as neither text[0] nor a path can be made from a null
        // pointer.
        return text != nullptr && text[0] != '\0' && std::filesystem::path(text).is_absolute();
    };
    if (absolute(xdgDataHome))
        return std::filesystem::path(xdgDataHome) / "zorvano";
    // With "data" and "/home/ana" the relative first value is passed over and the result is
    // /home/ana/.local/share/zorvano.
    if (absolute(home))
        return std::filesystem::path(home) / ".local" / "share" / "zorvano";
    return std::nullopt;
}

} // namespace zorvano
