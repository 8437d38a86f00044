// zorvano-headless as a library: a session runs the game on a headless
// machine, carries out a script, lets the autopilot play and writes the
// report. The program's main is RunHeadless; tests and benchmarks use the
// same session directly.
#pragma once

#include "app/headless/autopilot.hpp"
#include "app/headless/options.hpp"
#include "app/headless/report.hpp"
#include "app/headless/script.hpp"
#include "app/headless/session_host.hpp"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorvano {

// How a session's run ended.
struct SessionEnd {
    // "program-ended", "script-ended" or "failed".
    std::string end {};
    // The program's exit code (0 when the script ended); nothing on failure.
    std::optional<int> programExitCode {};
    // The code the runner exits with.
    int runnerExitCode = 0;
    // Why the run failed, for standard error.
    std::string failure {};
};

// Puts a host of its own between the session's host and the machine (a
// recording, for one), returning it.
using HostWrapper = std::function<std::unique_ptr<Host>(Host&)>;

class Session {
public:
    // Prepares the machine, the game and the script; the report commands of
    // the script write to out. The machine runs on what wrap makes of the
    // session's host, when it is given.
    Session(const RunnerOptions& options, const std::vector<ScriptCommand>& commands, std::ostream& out,
        const HostWrapper& wrap = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs the program from its start until it ends, the script ends, or the
    // run must stop (a screenshot that cannot be written, a screen the
    // autopilot does not know, an error of the machine). Call once.
    [[nodiscard]] SessionEnd Run();

    // Writes the report of the run as it stands (end "running" before Run
    // ends) to the stream; false when it cannot be written whole, and then
    // ReportFailure says why.
    [[nodiscard]] bool WriteReport(std::ostream& to, const std::optional<SessionEnd>& end);
    [[nodiscard]] const std::string& ReportFailure() const { return report.Failure(); }
    // The same report as a text, for a short run.
    [[nodiscard]] std::string ReportOutput(const std::optional<SessionEnd>& end);

    // How many games have ended, and the last of them; the report holds
    // them all.
    [[nodiscard]] std::size_t GamesPlayed() const { return host->GamesPlayed(); }
    [[nodiscard]] const std::optional<GameRecord>& LastGame() const { return host->LastGame(); }
    [[nodiscard]] Game& GameOfRun() { return *game; }

private:
    RunnerOptions options;
    std::ostream& out;
    ReportWriter report;
    std::unique_ptr<HeadlessHost> headless;
    std::unique_ptr<SessionHost> host;
    std::unique_ptr<Host> wrapper;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<Game> game;
    std::unique_ptr<Autopilot> autopilot;

    void AddCommand(const ScriptCommand& command);
};

// The whole program: reads the options (args without the program's name)
// and the script (standard input is in), runs the session and prints the
// report to out, messages to err. Returns the exit code: the program's when
// it ends, 0 when the script ends, 1 when a screenshot cannot be written or
// the machine fails, 2 for a bad option, an unreadable script or a script
// line it cannot read, 3 when the autopilot must give up.
int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

} // namespace zorvano
