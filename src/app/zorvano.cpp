// zorvano: the game in a window.
//
// Builds the window host, the machine and the game, and runs the game's
// steps until the program ends. Closing the window, Ctrl+C or SIGTERM end it
// too, with exit code 0, as the game's own end does.
#include "app/game_folder.hpp"
#include "app/player_game.hpp"
#include "app/window/arguments.hpp"
#include "app/window/settings_file.hpp"
#include "app/window_session.hpp"
#include "hosts/window/window_host.hpp"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#if !defined(ZORVANO_VERSION) || !defined(ZORVANO_APP_ID) || !defined(ZORVANO_COPYRIGHT) || !defined(ZORVANO_LICENSE)
#error "the version, id, copyright and licence are set by the build (src/app/CMakeLists.txt)"
#endif

namespace {

int Play(const zorvano::SdlHost::Options& options)
{
    zorvano::SdlHost host(options);
    return zorvano::PlayerGame(host);
}

} // namespace

int main(int argc, char** argv)
{
    const zorvano::ParsedWindowArguments parsed
        = zorvano::ReadWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.error) {
        std::cerr << "zorvano: " << *parsed.error << "\n" << zorvano::WindowUsageText();
        return 2;
    }
    const zorvano::WindowArguments& arguments = parsed.arguments;
    if (arguments.help) {
        std::cout << zorvano::WindowUsageText();
        return 0;
    }
    if (arguments.version) {
        std::cout << "zorvano " << ZORVANO_VERSION << "\nCopyright " << ZORVANO_COPYRIGHT << "\nLicence "
                  << ZORVANO_LICENSE << ": you may use, copy, change and share it. There is NO WARRANTY.\n";
        return 0;
    }

    zorvano::SdlHost::Options options { .fullscreen = arguments.fullscreen, .mouse = arguments.mouse };
    if (arguments.folder) {
        // A folder --dir names is made when missing, as the default one is.
        if (const std::optional<std::string> problem = zorvano::MakeGameFolder(*arguments.folder)) {
            std::cerr << "zorvano: --dir: " << *problem << "\n";
            return 2;
        }
        options.folder = *arguments.folder;
    } else {
        const std::optional<std::filesystem::path> folder
            = zorvano::DefaultGameFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (!folder) {
            std::cerr << "zorvano: no folder for the game's files: HOME is not set (--dir DIR names one)\n";
            return 1;
        }
        if (const std::optional<std::string> problem = zorvano::MakeGameFolder(*folder)) {
            std::cerr << "zorvano: the game's folder: " << *problem << "\n";
            return 1;
        }
        options.folder = *folder;
    }
    // The window's settings are a comfort: without a folder for them the
    // game runs on and remembers nothing.
    if (const std::optional<std::filesystem::path> settings
        = zorvano::DefaultSettingsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))) {
        if (!zorvano::MakeGameFolder(settings->parent_path()))
            options.settingsFile = *settings;
    }
    // The window's class is the application's id, which the desktop entry
    // names as its StartupWMClass, so that a dock groups the running game
    // with its launcher. SDL 2 reads it from the environment as its video
    // starts (X11's WM_CLASS, Wayland's app id); one the user set stands.
    setenv("SDL_VIDEO_X11_WMCLASS", ZORVANO_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZORVANO_APP_ID, 0);
    try {
        if (arguments.record || arguments.replay)
            return zorvano::PlayRecorded(options, arguments);
        return Play(options);
    } catch (const zorvano::HostStartError& error) {
        std::cerr << "zorvano: " << error.what() << '\n';
        return 1;
    }
}
