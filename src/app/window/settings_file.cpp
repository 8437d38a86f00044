// The window's settings file (see settings_file.hpp).
#include "app/window/settings_file.hpp"

namespace zorvano {

// Picks the path of the settings file from two environment values, the configuration folder before
// the home folder, by looking at their text alone: the disk is neither read nor changed.
std::optional<std::filesystem::path> DefaultSettingsFile(const char* xdgConfigHome, const char* home)
{
    const auto absolute = [](const char* text) {
        return text != nullptr && text[0] != '\0' && std::filesystem::path(text).is_absolute();
    };
    if (absolute(xdgConfigHome))
        return std::filesystem::path(xdgConfigHome) / "zorvano" / "window.conf";
    if (absolute(home))
        return std::filesystem::path(home) / ".config" / "zorvano" / "window.conf";
    return std::nullopt;
}

} // namespace zorvano
