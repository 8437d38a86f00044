// The command line of zorvano, the game in a window, and the folder it keeps
// the game's files in: the one --dir names, or the user's data folder as the
// XDG base directories place it, so that a game started from anywhere (the
// source tree too) finds its files in one place and writes nowhere else.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorvano {

struct WindowArguments {
    bool fullscreen = false;
    bool mouse = true;
    // The folder --dir names; nothing for the default one.
    std::optional<std::filesystem::path> folder {};
    // The file --record writes the session's script to, and the one
    // --replay plays back (hosts/session/recording_host.hpp, replay_host.hpp).
    std::optional<std::filesystem::path> record {};
    std::optional<std::filesystem::path> replay {};
    bool help = false;
    bool version = false;
};

struct ParsedWindowArguments {
    WindowArguments arguments {};
    // Set when the arguments cannot be read: the line to print before the usage.
    std::optional<std::string> error {};
};

// Reads the arguments that follow the program's name.
[[nodiscard]] ParsedWindowArguments ReadWindowArguments(const std::vector<std::string>& args);

// The text --help prints.
[[nodiscard]] std::string WindowUsageText();

// The game's folder when --dir names none: DataHome/zorvano, where DataHome
// is $XDG_DATA_HOME, or $HOME/.local/share when that is unset, empty or not
// absolute (the base directory rules ignore a relative one). Nothing when
// neither gives an absolute folder. Either argument may be null. The folder
// is made with MakeGameFolder (app/game_folder.hpp).
[[nodiscard]] std::optional<std::filesystem::path> DefaultGameFolder(const char* xdgDataHome, const char* home);

} // namespace zorvano
