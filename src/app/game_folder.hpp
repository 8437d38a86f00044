// Making the folder the game keeps its files in, for both programs: the one
// --dir names and the window's default one are made alike when missing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zorvano {

// Makes folder, and every folder above it that is missing, readable by its
// owner only (mode 0700, as the base directory rules ask); a folder already
// there is left as it is. Nothing when the folder is there afterwards;
// otherwise why not, in a sentence.
[[nodiscard]] std::optional<std::string> MakeGameFolder(const std::filesystem::path& folder);

} // namespace zorvano
