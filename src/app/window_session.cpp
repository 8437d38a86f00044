// The window with a recording or a replay: the file opened or read before
// the window opens, so that a mistyped name is said at once on the terminal.
#include "app/window_session.hpp"

#include "app/player_game.hpp"
#include "app/window/recording_file.hpp"
#include "hosts/session/recording_host.hpp"
#include "hosts/session/replay_host.hpp"

#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>

namespace zorvano {

namespace {

    int Record(const SdlHost::Options& options, const std::filesystem::path& file)
    {
        RecordingFile out(file);
        if (!out.IsOpen()) {
            std::cerr << "zorvano: cannot write the recording " << file.string() << " (" << out.Failure() << ")\n";
            return 1;
        }
        // A file-size limit reached is a full disk to the game: the write
        // fails and the game goes on, where the signal would end it.
        std::signal(SIGXFSZ, SIG_IGN);
        SdlHost window(options);
        bool cut = false;
        RecordingHost host(window, window.StartTime(), out, [&] {
            cut = true;
            std::cerr << "zorvano: the recording " << file.string() << " could not be written on (" << out.Failure()
                      << "); it ends at its last whole line, and the game goes on\n";
        });
        const int exitCode = PlayerGame(host);
        return cut ? 1 : exitCode;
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
        return PlayerGame(host);
    }

} // namespace

int PlayRecorded(SdlHost::Options options, const WindowArguments& arguments)
{
    if (arguments.record)
        return Record(options, *arguments.record);
    return Replay(std::move(options), *arguments.replay);
}

} // namespace zorvano
