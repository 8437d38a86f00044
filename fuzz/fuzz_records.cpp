// Fuzz target for the saved game and the score table: arbitrary bytes as
// the two files, loaded, shown and recorded into on the headless host.
#include "records_session.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// One folder for the whole campaign, made beside the system's other
// temporary folders and named after this process.
const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path path
            = std::filesystem::temp_directory_path() / ("zorvano-fuzz-records-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zorvano::fuzzing::PlayRecordsSession(std::string_view(reinterpret_cast<const char*>(data), size), Folder());
    return 0;
}
