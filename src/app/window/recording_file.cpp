// Reading a recording with the runner's own script reader, so that the
// window and zorvano-headless read the same lines the same way; writing one
// with the system's own calls, which tell how much of a line went out.
#include "app/window/recording_file.hpp"

#include "app/headless/script.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zorvano {

RecordingRead ReadRecording(std::string_view text)
{
    const ParsedScript script = ParseScript(text);
    if (script.error)
        return { std::nullopt, "line " + std::to_string(script.error->line) + ": " + script.error->reason };
    // Without start lines, the runner's start, so that the window replays
    // as the runner does.
    Recording recording { .start = DefaultScriptStart, .mouseButtons = 0 };
    ApplyScriptStart(script.start, recording.start, recording.mouseButtons);
    for (const ScriptCommand& command : script.commands) {
        std::vector<HostEvent> events = InputEvents(command);
        if (!command.atTick || events.empty()) {
            return { std::nullopt,
                "line " + std::to_string(command.line)
                    + ": a recording holds only timed input (at T key|type|move|click|press|release)" };
        }
        recording.inputs.push_back({ *command.atTick, std::move(events) });
    }
    return { std::move(recording), {} };
}

RecordingFile::RecordingFile(const std::filesystem::path& path)
    : descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
{
    if (descriptor < 0)
        failure = std::strerror(errno);
}

RecordingFile::~RecordingFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool RecordingFile::Append(std::string_view text)
{
    if (descriptor < 0)
        return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        failure = count < 0 ? std::strerror(errno) : "nothing could be written";
        // The part of the text that went out is taken back, and the next
        // append, if any, goes where it began.
        if (written > 0
            && (::ftruncate(descriptor, static_cast<off_t>(wholeBytes)) != 0
                || ::lseek(descriptor, static_cast<off_t>(wholeBytes), SEEK_SET) < 0))
            failure += "; a part of a line is left at the end";
        return false;
    }
    wholeBytes += static_cast<long long>(written);
    return true;
}

} // namespace zorvano
