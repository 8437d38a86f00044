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
// temporary folders, named after this process and removed at its end.
class CampaignFolder {
public:
    CampaignFolder()
        : path(std::filesystem::temp_directory_path() / ("zorvano-fuzz-records-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~CampaignFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    CampaignFolder(const CampaignFolder&) = delete;
    CampaignFolder& operator=(const CampaignFolder&) = delete;
    std::filesystem::path path;
};

const std::filesystem::path& Folder()
{
    static const CampaignFolder folder;
    return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zorvano::fuzzing::PlayRecordsSession(std::string_view(reinterpret_cast<const char*>(data), size), Folder());
    return 0;
}
