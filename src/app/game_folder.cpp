// Making the game's folder with mkdir, so that each folder made is its
// owner's only from the moment it exists.
#include "app/game_folder.hpp"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace zorvano {

std::optional<std::string> MakeGameFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return std::nullopt;
    if (std::filesystem::exists(folder, error))
        return folder.string() + " is not a folder";
    // From the top down, so that each missing folder gets the owner-only
    // mode rather than what the umask would leave of 0777.
    std::filesystem::path made;
    for (const std::filesystem::path& step : folder.lexically_normal()) {
        made /= step;
        if (step.empty() || std::filesystem::is_directory(made, error))
            continue;
        if (::mkdir(made.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            return "cannot make the folder " + made.string() + ": " + std::strerror(errno);
    }
    if (!std::filesystem::is_directory(folder, error))
        return folder.string() + " is not a folder";
    return std::nullopt;
}

} // namespace zorvano
