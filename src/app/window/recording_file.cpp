// Reading a recording with the runner's own script reader, so that the
// window and zorvano-headless read the same lines the same way.
#include "app/window/recording_file.hpp"

#include "app/headless/script.hpp"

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
        recording.steps.push_back({ *command.atTick, std::move(events) });
    }
    return { std::move(recording), {} };
}

} // namespace zorvano
