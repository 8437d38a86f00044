// Replays the fuzzing corpus of the field reader without libFuzzer: every
// file of it is read to the end as text fields, as number fields and mixed,
// and each read must move on without leaving the bytes.
#include "machine/field_reader.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace zorvano {
namespace {

    enum class Reading { Fields, Numbers, Mixed };

    // The number of reads it took to reach the end; fails the test at the
    // first read that gives nothing before the end, stands still or overruns.
    void ReadToTheEnd(const std::string& bytes, Reading reading, const std::string& name)
    {
        FieldReader reader(bytes);
        std::size_t reads = 0;
        while (!reader.AtEnd()) {
            const std::size_t before = reader.Position();
            const bool asNumber = reading == Reading::Numbers || (reading == Reading::Mixed && reads % 2 == 1);
            const bool gotValue = asNumber ? reader.ReadNumberField().has_value() : reader.ReadField().has_value();
            ++reads;
            ASSERT_TRUE(gotValue) << name << ": nothing read before the end, at " << before;
            ASSERT_GT(reader.Position(), before) << name << ": read " << reads << " did not move on";
            ASSERT_LE(reader.Position(), bytes.size()) << name << ": read past the end";
        }
        EXPECT_EQ(reader.ReadField(), std::nullopt) << name;
        EXPECT_EQ(reader.ReadNumberField(), std::nullopt) << name;
    }

    TEST(FieldReaderCorpus, EveryFileReadsToItsEnd)
    {
        const std::filesystem::path corpus = std::filesystem::path(ZORVANO_SOURCE_DIR) / "fuzz/corpus/field_reader";
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
            std::ifstream stream(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            const std::string name = entry.path().filename().string();
            for (const Reading reading : { Reading::Fields, Reading::Numbers, Reading::Mixed })
                ReadToTheEnd(bytes, reading, name);
            ++files;
        }
        EXPECT_GT(files, 0) << "no corpus in " << corpus;
    }

} // namespace
} // namespace zorvano
