// Fuzz target for a whole headless session: the input's first byte chooses
// the options (bits 0-1 the mouse buttons, bit 2 the autopilot for one game,
// bit 3 no sound log), the rest is the script. Scripts that cannot be read
// or that take screenshots are passed over. A session must end as the
// runner's ends are defined, never by a fault of the machine, and its report
// must be a JSON object that shows the whole screen and board.
#include "app/headless/runner.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

namespace {

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// The game's folder: one of its own for the process, removed at its end.
class SessionFolder {
public:
    SessionFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvano-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        path = pattern;
    }
    ~SessionFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;
    std::filesystem::path path;
};

std::size_t Utf8Length(std::string_view text)
{
    std::size_t characters = 0;
    for (const char ch : text)
        characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    return characters;
}

void CheckReport(const std::string& json)
{
    const nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
    Check(!report.is_discarded() && report.is_object());
    const nlohmann::json& text = report.at("text");
    Check(text.size() == 25);
    for (const nlohmann::json& row : text)
        Check(Utf8Length(row.get<std::string>()) == 80);
    const nlohmann::json& board = report.at("board");
    Check(board.size() == 14);
    for (const nlohmann::json& row : board)
        Check(row.get<std::string>().size() == 23);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static SessionFolder folder;
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const zorvano::ParsedScript script
        = zorvano::ParseScript(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (script.error)
        return 0;
    for (const zorvano::ScriptCommand& command : script.commands) {
        if (command.kind == zorvano::CommandKind::Screenshot)
            return 0;
    }
    zorvano::RunnerOptions options;
    options.folder = folder.path;
    options.mouseButtons = choice & 3;
    options.autopilot = (choice & 4) != 0;
    options.keepSounds = (choice & 8) == 0;
    options.json = true;
    options.seed = choice;
    std::ostringstream reports;
    zorvano::Session session(options, script.commands, reports);
    const zorvano::SessionEnd end = session.Run();
    // 1 is a fault of the machine or the host; 3 only where the autopilot plays.
    Check(end.runnerExitCode == 0 || (end.runnerExitCode == 3 && options.autopilot));
    Check(end.end == "program-ended" || end.end == "script-ended" || (end.end == "failed" && options.autopilot));
    CheckReport(session.ReportOutput(end));
    return 0;
}
