// A session of zorvano-headless: the machine on the watching host, the game
// on the machine, the script handed to the headless host line by line, and
// the autopilot where the script ends. Everything that stops a run early
// unwinds it by an exception from inside a wait, as ScriptEnded does, so the
// game's code never needs to know it runs under a script.
#include "app/headless/runner.hpp"

#include "flow/run_program.hpp"

#include <fstream>
#include <iterator>
#include <ostream>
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

    HostEvent KeyEvent(const KeyPress& key)
    {
        return { .kind = HostEvent::Kind::Key, .key = key };
    }

    std::vector<HostEvent> PointerEvents(const ScriptCommand& command)
    {
        std::vector<HostEvent> events { { .kind = HostEvent::Kind::PointerMoved, .x = command.x, .y = command.y } };
        if (command.kind == CommandKind::Click) {
            for (const HostEvent::Kind kind : { HostEvent::Kind::ButtonPressed, HostEvent::Kind::ButtonReleased })
                events.push_back({ .kind = kind, .x = command.x, .y = command.y, .button = command.button });
        }
        return events;
    }

    std::optional<std::string> ReadWhole(std::istream& in)
    {
        std::string text { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        if (in.bad())
            return std::nullopt;
        return text;
    }

} // namespace

Session::Session(const RunnerOptions& o, const std::vector<ScriptCommand>& commands, std::ostream& output)
    : options(o)
    , out(output)
    , headless(std::make_unique<HeadlessHost>(HostOptions(o)))
    , host(std::make_unique<SessionHost>(*headless, o.keepSounds))
    , machine(std::make_unique<Machine>(*host))
    , game(std::make_unique<Game>(*machine))
{
    host->Watch(*game);
    for (const ScriptCommand& command : commands)
        AddCommand(command);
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
        for (const KeyPress& key : command.keys)
            input.events.push_back(KeyEvent(key));
        break;
    case CommandKind::Move:
    case CommandKind::Click:
        input.events = PointerEvents(command);
        break;
    case CommandKind::Wait:
        input.waitTicks = command.waitTicks;
        break;
    case CommandKind::Screenshot:
        input.action = [this, file = command.file, line = command.line] {
            if (!HeadlessHost::WritePng(machine->CurrentFrame(), file))
                throw RunStopped { 1, "line " + std::to_string(line) + ": cannot write the screenshot " + file };
        };
        break;
    case CommandKind::Report:
        input.action = [this] { out << ReportOutput(std::nullopt) << std::flush; };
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

Report Session::MakeReport(const std::optional<SessionEnd>& end) const
{
    Report report = ObserveGame(*game, headless->Ticks());
    report.end = end ? end->end : "running";
    report.exitCode = end ? end->programExitCode : std::nullopt;
    if (options.keepSounds)
        report.sounds = headless->Sounds();
    report.games = host->Games();
    return report;
}

std::string Session::ReportOutput(const std::optional<SessionEnd>& end) const
{
    const Report report = MakeReport(end);
    return options.json ? ReportJson(report) : ReportText(report);
}

int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err)
{
    const ParsedOptions parsed = ParseOptions(args);
    if (parsed.error) {
        err << "zorvano-headless: " << *parsed.error << " (--help lists the options)\n";
        return 2;
    }
    const RunnerOptions& options = parsed.options;
    if (options.help) {
        out << UsageText();
        return 0;
    }
    std::error_code folderError;
    if (!std::filesystem::is_directory(options.folder, folderError)) {
        err << "zorvano-headless: --dir " << options.folder.string() << " is not a folder\n";
        return 2;
    }

    std::string scriptName = "-";
    std::optional<std::string> text = std::string {};
    if (options.script && *options.script == "-") {
        text = ReadWhole(in);
    } else if (options.script) {
        scriptName = *options.script;
        std::ifstream file(scriptName, std::ios::binary);
        text = file ? ReadWhole(file) : std::nullopt;
    }
    if (!text) {
        err << "zorvano-headless: cannot read the script " << scriptName << "\n";
        return 2;
    }
    const ParsedScript script = ParseScript(*text);
    if (script.error) {
        err << scriptName << ":" << script.error->line << ": " << script.error->reason << "\n";
        return 2;
    }

    Session session(options, script.commands, out);
    const SessionEnd end = session.Run();
    if (!end.failure.empty())
        err << "zorvano-headless: " << end.failure << "\n";
    out << session.ReportOutput(end);
    return end.runnerExitCode;
}

} // namespace zorvano
