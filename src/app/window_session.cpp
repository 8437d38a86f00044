// The window with a recording or a replay: the file opened or read before
// the window opens, so that a mistyped name is said at once on the terminal.
#include "app/window_session.hpp"

#include "app/window/recording_file.hpp"
#include "board/game.hpp"
#include "flow/run_program.hpp"
#include "machine/host/recording_host.hpp"
#include "machine/host/replay_host.hpp"
#include "machine/machine.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

namespace zorvano {

namespace {

    int RunGame(Host& host)
    {
        Machine machine(host);
        Game game(machine);
        try {
            return RunProgram(game);
        } catch (const ProgramQuit&) {
            return 0;
        }
    }

    int Record(const SdlHost::Options& options, const std::filesystem::path& file)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::cerr << "zorvano: cannot write the recording " << file.string() << "\n";
            return 1;
        }
        SdlHost window(options);
        RecordingHost host(window, window.StartTime(), out);
        const int exitCode = RunGame(host);
        if (!out) {
            std::cerr << "zorvano: the recording " << file.string() << " could not be written whole\n";
            return 1;
        }
        return exitCode;
    }

    int Replay(SdlHost::Options options, const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        if (in)
            text << in.rdbuf();
        if (!in || in.bad()) {
            std::cerr << "zorvano: cannot read the recording " << file.string() << "\n";
            return 2;
        }
        RecordingRead read = ReadRecording(text.str());
        if (!read.recording) {
            std::cerr << "zorvano: " << file.string() << ": " << read.error << "\n";
            return 2;
        }
        // The window offers a mouse only when the recording had one.
        options.mouse = read.recording->mouseButtons > 0;
        SdlHost window(options);
        ReplayHost host(window, std::move(*read.recording));
        return RunGame(host);
    }

} // namespace

int PlayRecorded(SdlHost::Options options, const WindowArguments& arguments)
{
    if (arguments.record)
        return Record(options, *arguments.record);
    return Replay(std::move(options), *arguments.replay);
}

} // namespace zorvano
