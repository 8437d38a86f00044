// Where zorvano keeps the window's settings between runs: a file in the
// user's configuration folder as the XDG base directories place it.
#pragma once

#include <filesystem>
#include <optional>

namespace zorvano {

// ConfigHome/zorvano/window.conf, where ConfigHome is $XDG_CONFIG_HOME, or
// $HOME/.config when that is unset, empty or not absolute. Nothing when
// neither gives an absolute folder. Either argument may be null.
[[nodiscard]] std::optional<std::filesystem::path> DefaultSettingsFile(const char* xdgConfigHome, const char* home);

} // namespace zorvano
