// A recording read back for zorvano --replay: the script a recording is,
// turned into the steps the replaying host hands over.
#pragma once

#include "machine/host/replay_host.hpp"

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

} // namespace zorvano
