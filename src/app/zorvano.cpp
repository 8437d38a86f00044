// zorvano: the game in a window.
//
// Builds the window host, the machine and the game, and runs the game's
// steps until the program ends. Closing the window, Ctrl+C or SIGTERM end it
// too, with exit code 0, as the game's own end does.
#include "board/game.hpp"
#include "flow/run_program.hpp"
#include "machine/host/sdl_host.hpp"
#include "machine/machine.hpp"

#include <iostream>
#include <optional>
#include <string_view>

#ifndef ZORVANO_VERSION
#error "ZORVANO_VERSION is set by the build (src/app/CMakeLists.txt)"
#endif

namespace {

constexpr std::string_view Usage = "Usage: zorvano [--fullscreen] [--no-mouse] [--help] [--version]\n"
                                   "\n"
                                   "The strategy board game of 1990: red (you) against white (the computer).\n"
                                   "\n"
                                   "  --fullscreen  start in fullscreen (Alt+Enter or F11 switch at any time)\n"
                                   "  --no-mouse    play with the keyboard only, as a file NOMOUSE in the\n"
                                   "                current folder does\n"
                                   "  --help        show this text\n"
                                   "  --version     show the version\n"
                                   "\n"
                                   "The game keeps its saved game and its score table in the current folder.\n";

struct Arguments {
    zorvano::SdlHost::Options host {};
    bool help = false;
    bool version = false;
};

// The command line, or nothing (after saying why) when it cannot be read.
std::optional<Arguments> ReadArguments(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--fullscreen")
            arguments.host.fullscreen = true;
        else if (argument == "--no-mouse")
            arguments.host.mouse = false;
        else if (argument == "--help" || argument == "-h")
            arguments.help = true;
        else if (argument == "--version")
            arguments.version = true;
        else {
            std::cerr << "zorvano: unknown argument '" << argument << "'\n" << Usage;
            return std::nullopt;
        }
    }
    return arguments;
}

int Play(const zorvano::SdlHost::Options& options)
{
    zorvano::SdlHost host(options);
    zorvano::Machine machine(host);
    zorvano::Game game(machine);
    try {
        return zorvano::RunProgram(game);
    } catch (const zorvano::ProgramQuit&) {
        return 0;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> arguments = ReadArguments(argc, argv);
    if (!arguments)
        return 2;
    if (arguments->help) {
        std::cout << Usage;
        return 0;
    }
    if (arguments->version) {
        std::cout << "zorvano " << ZORVANO_VERSION << '\n';
        return 0;
    }
    try {
        return Play(arguments->host);
    } catch (const zorvano::HostStartError& error) {
        std::cerr << "zorvano: " << error.what() << '\n';
        return 1;
    }
}
