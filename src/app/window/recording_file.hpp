// The recording's file: written by zorvano --record line by line, never
// ending in a part of a line, and read back for zorvano --replay, the script
// a recording is turned into the timed input the replaying host hands over.
#pragma once

#include "hosts/session/recording_host.hpp"
#include "hosts/session/replay_host.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zorvano {

struct RecordingRead {
    std::optional<Recording> recording {};
    // Why the text is no recording: "line N: reason".
    std::string error {};
};

// Reads a script of clock, date and mouse lines and timed input lines
// ("at T key|type|move|click|press|release ..."), as zorvano --record writes
// them. Missing clock, date or mouse lines mean what zorvano-headless takes
// without them (12:00:00, 1990-03-15, no mouse driver); any other line is
// refused, as the window has nothing to carry it out with.
[[nodiscard]] RecordingRead ReadRecording(std::string_view text);

// The file zorvano --record writes. Every append is written whole or not
// at all: what a failed write left of a line (a full disk takes part of it)
// is cut off again, so that the file ends in its last whole line.
class RecordingFile final : public RecordingWriter {
public:
    // Makes the file, or empties the one there.
    explicit RecordingFile(const std::filesystem::path& path);
    ~RecordingFile() override;
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Whether the file could be made.
    [[nodiscard]] bool IsOpen() const { return descriptor >= 0; }
    // Why the file could not be made or the last append failed, as the
    // system says it; empty while nothing failed.
    [[nodiscard]] const std::string& Failure() const { return failure; }
    [[nodiscard]] bool Append(std::string_view text) override;

private:
    int descriptor = -1;
    // The bytes of the whole appends, where a failed one is cut back to.
    long long wholeBytes = 0;
    std::string failure {};
};

} // namespace zorvano
