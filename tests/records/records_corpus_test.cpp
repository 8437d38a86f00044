// Replays the records' fuzzing corpus without libFuzzer: each file becomes a
// saved game and a score table that the game loads, shows and records into;
// the session aborts on anything no file may cause.
#include "records_session.hpp"
#include "support/scene.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace zorvano {
namespace {

    TEST(RecordsCorpus, EveryFilePlaysThroughLoadTableAndRecording)
    {
        const std::filesystem::path corpus = std::filesystem::path(ZORVANO_SOURCE_DIR) / "fuzz/corpus/records";
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            test::TempFolder folder;
            SCOPED_TRACE(entry.path().filename().string());
            fuzzing::PlayRecordsSession(bytes, folder.Path());
            ++files;
        }
        EXPECT_GT(files, 0) << "the corpus is empty";
    }

} // namespace
} // namespace zorvano
