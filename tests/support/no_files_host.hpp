// A base for the tests' own hosts that watch something other than files:
// they keep no files, so nothing is found and nothing can be written.
#pragma once

#include "machine/host.hpp"

namespace zorvano::test {

class NoFilesHost : public Host {
public:
    std::vector<std::string> FileNames() override { return {}; }
    FileRead ReadWholeFile(std::string_view, std::size_t) override { return { .failure = ReadFailure::Missing }; }
    bool ReplaceWholeFile(std::string_view, std::string_view) override { return false; }
    FileProbe ProbeFile(std::string_view) override { return {}; }
};

} // namespace zorvano::test
