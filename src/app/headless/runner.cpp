// A session of zorvano-headless: the machine on the watching host, the game
// on the machine, the script handed to the headless host line by line, and
// the autopilot where the script ends. Everything that stops a run early
// unwinds it by an exception from inside a wait, as ScriptEnded does, so the
// game's code never needs to know it runs under a script.
#include "app/headless/runner.hpp"

#include "app/game_folder.hpp"
#include "app/headless/share_link.hpp"
#include "app/window/recording_file.hpp"
#include "flow/run_program.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace zorvano {

namespace {

    // Thrown by a script's action when the run cannot go on.
    struct RunStopped {
        int exitCode = 1;
        std::string message;
    };

    HeadlessHost::Options HostOptions(const RunnerOptions& options)
    {
        return { .folder = options.folder,
            .start = options.start,
            .mouseButtons = options.mouseButtons,
            .failWrites = options.failWrites };
    }

    // No script anybody writes comes near this; a file larger is refused
    // unread, and a stream without an end is read no further.
    constexpr std::size_t LargestScriptBytes = std::size_t { 16 } << 20;
    constexpr std::string_view LargestScriptText = "it is larger than 16 MiB";

    struct ScriptText {
        std::optional<std::string> text {};
        // Why the text could not be had.
        std::string reason {};
    };

    ScriptText ReadScript(std::istream& in)
    {
        std::string text;
        std::array<char, 64 * 1024> chunk {};
        while (in) {
            // read() catches what the stream buffer throws on a failed read
            // (a folder, an I/O error) and sets badbit instead.
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
            if (text.size() > LargestScriptBytes)
                return { std::nullopt, std::string(LargestScriptText) };
        }
        if (in.bad())
            return { std::nullopt, "a read failed" };
        return { std::move(text), {} };
    }

    ScriptText ReadScriptFile(const std::filesystem::path& file)
    {
        std::error_code error;
        if (std::filesystem::is_directory(file, error))
            return { std::nullopt, "it is a folder" };
        if (std::filesystem::is_regular_file(file, error)) {
            const std::uintmax_t bytes = std::filesystem::file_size(file, error);
            if (!error && bytes > LargestScriptBytes)
                return { std::nullopt, std::string(LargestScriptText) };
        }
        std::ifstream stream(file, std::ios::binary);
        if (!stream)
            return { std::nullopt, "it cannot be opened" };
        return ReadScript(stream);
    }

    // The cells marked on the screen now by the aids asked for: none while
    // a panel or the text screen covers the board.
    std::vector<MarkedCell> ShownMarks(const Game& game, MarkFilter aids)
    {
        std::vector<MarkedCell> shown;
        if (game.machine.MarksCovered())
            return shown;
        for (const auto* cells : { &game.aids.lastMove, &game.aids.legal }) {
            for (const MarkedCell& cell : *cells) {
                if (aids.Shows(cell.kind))
                    shown.push_back(cell);
            }
        }
        return shown;
    }

} // namespace

Session::Session(
    const RunnerOptions& o, const std::vector<ScriptCommand>& commands, std::ostream& output, const HostWrapper& wrap)
    : options(o)
    , out(output)
    , report(o.json, o.keepSounds)
    , headless(std::make_unique<HeadlessHost>(HostOptions(o)))
    , host(std::make_unique<SessionHost>(*headless, report))
    , wrapper(wrap ? wrap(*host) : nullptr)
    , machine(std::make_unique<Machine>(wrapper ? *wrapper : static_cast<Host&>(*host)))
    , game(std::make_unique<Game>(*machine))
{
    host->Watch(*game);
    // Without --aids no cell is read for the marks.
    game->aids.enabled = options.aids.has_value();
    // The host keeps its timed steps in the order of their ticks: handed
    // them in that order, it takes each at its end.
    for (const ScriptCommand& command : commands) {
        if (!command.atTick)
            AddCommand(command);
    }
    for (const ScriptCommand* command : TimedInTickOrder(commands).commands)
        AddCommand(*command);
    if (options.autopilot) {
        autopilot = std::make_unique<Autopilot>(*game, *headless,
            AutopilotOptions {
                .seed = o.seed, .policy = o.policy, .games = o.games, .mouseDriver = o.mouseButtons > 0 });
        headless->onIdle = [this] { autopilot->OnIdle(); };
    }
}

Session::~Session() = default;

void Session::AddCommand(const ScriptCommand& command)
{
    HeadlessHost::ScriptedInput input { .atTick = command.atTick };
    switch (command.kind) {
    case CommandKind::Key:
    case CommandKind::Type:
        if (!command.atTick) {
            // One key at each wait, as a player types them.
            for (const KeyPress& key : command.keys)
                headless->AddKey(key);
            return;
        }
        // At a tick the keys go into the buffer together, as typed ahead.
        input.events = InputEvents(command);
        break;
    case CommandKind::Move:
    case CommandKind::Click:
    case CommandKind::Press:
    case CommandKind::Release:
        input.events = InputEvents(command);
        break;
    case CommandKind::Wait:
        input.waitTicks = command.waitTicks;
        break;
    case CommandKind::Screenshot:
        input.action = [this, file = command.file, line = command.line] {
            if (!HeadlessHost::WritePng(machine->CurrentFrame(), file, options.aids.value_or(MarkFilter {})))
                throw RunStopped { 1, "line " + std::to_string(line) + ": cannot write the screenshot " + file };
        };
        break;
    case CommandKind::Report:
        input.action = [this] { static_cast<void>(WriteReport(out, std::nullopt)); };
        break;
    }
    headless->Add(std::move(input));
}

SessionEnd Session::Run()
{
    try {
        const int exitCode = RunProgram(*game);
        return { "program-ended", exitCode, exitCode, {} };
    } catch (const ScriptEnded&) {
        return { "script-ended", 0, 0, {} };
    } catch (const ProgramQuit&) {
        return { "program-ended", 0, 0, {} };
    } catch (const AutopilotFailure& failure) {
        return { "failed", std::nullopt, 3, failure.message };
    } catch (const RunStopped& stopped) {
        return { "failed", std::nullopt, stopped.exitCode, stopped.message };
    } catch (const std::exception& error) {
        // A fault of the machine or the host: said as such, with a report.
        return { "failed", std::nullopt, 1, std::string("the run stopped: ") + error.what() };
    }
}

bool Session::WriteReport(std::ostream& to, const std::optional<SessionEnd>& end)
{
    Report head = ObserveGame(*game, headless->Ticks());
    head.end = end ? end->end : "running";
    head.exitCode = end ? end->programExitCode : std::nullopt;
    if (options.aids)
        head.marks = ShownMarks(*game, *options.aids);
    return report.Write(to, head);
}

std::string Session::ReportOutput(const std::optional<SessionEnd>& end)
{
    std::ostringstream text;
    static_cast<void>(WriteReport(text, end));
    return text.str();
}

namespace {

    // The replay link of a recording; the recording must read as the page
    // and the window read one, or no link is made.
    int PrintShareLink(const std::string& name, std::istream& in, std::ostream& out, std::ostream& err)
    {
        const ScriptText read = name == "-" ? ReadScript(in) : ReadScriptFile(name);
        if (!read.text) {
            err << "zorvano-headless: cannot read the recording " << name << ": " << read.reason << "\n";
            return 2;
        }
        const RecordingRead recording = ReadRecording(*read.text);
        if (!recording.recording) {
            err << name << ": " << recording.error << "\n";
            return 2;
        }
        out << ReplayLink(*read.text) << "\n";
        return out.flush() ? 0 : 1;
    }

} // namespace

int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    const ParsedOptions parsed = ParseOptions(args);
    if (parsed.error) {
        err << "zorvano-headless: " << *parsed.error << " (--help lists the options)\n";
        return 2;
    }
    RunnerOptions options = parsed.options;
    if (options.help) {
        out << UsageText();
        return 0;
    }
    if (options.shareLink)
        return PrintShareLink(*options.shareLink, in, out, err);
    if (const std::optional<std::string> problem = MakeGameFolder(options.folder)) {
        err << "zorvano-headless: --dir: " << *problem << "\n";
        return 2;
    }

    std::string scriptName = "-";
    ScriptText read { std::string {}, {} };
    if (options.script && *options.script == "-") {
        read = ReadScript(in);
    } else if (options.script) {
        scriptName = *options.script;
        read = ReadScriptFile(scriptName);
    }
    if (!read.text) {
        err << "zorvano-headless: cannot read the script " << scriptName << ": " << read.reason << "\n";
        return 2;
    }
    const ParsedScript script = ParseScript(*read.text);
    if (script.error) {
        err << scriptName << ":" << script.error->line << ": " << script.error->reason << "\n";
        return 2;
    }

    // The script's start lines stand for the options, over the command line.
    ApplyScriptStart(script.start, options.start, options.mouseButtons);
    Session session(options, script.commands, out);
    const SessionEnd end = session.Run();
    if (!end.failure.empty())
        err << "zorvano-headless: " << end.failure << "\n";
    if (!session.WriteReport(out, end)) {
        err << "zorvano-headless: " << session.ReportFailure() << "\n";
        return 1;
    }
    return end.runnerExitCode;
}

} // namespace zorvano
