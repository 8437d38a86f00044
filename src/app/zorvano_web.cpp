// zorvano.js / zorvano.wasm: the game in a browser page.
//
// The page calls main when the player presses Play (or any key) on its title
// card, once the game's folder has been read from the browser's storage:
// main builds the web host, the machine and the game and runs the game's
// steps until the program ends. Two more functions serve the page's links:
// the check an uploaded saved game must pass, and the speaker's sample rule.
//
// main "--record" records the game for a replay link (web/share.js keeps the
// lines); main "--replay FILE" plays the recording in FILE (of the page's
// memory, written there from the link) back at the clock's pace.
#include "app/player_game.hpp"
#include "app/web_session.hpp"
#include "app/window/recording_file.hpp"
#include "hosts/common/speaker.hpp"
#include "hosts/web/web_host.hpp"
#include "records/saved_game.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <emscripten.h>
#include <string>
#include <string_view>
#include <sys/stat.h>

#ifndef ZORVANO_VERSION
#error "ZORVANO_VERSION is set by the build (src/app/CMakeLists.txt)"
#endif

namespace {

// Tells the page that the program has ended, with its exit code.
EM_JS(void, WebProgramEnded, (int code), { Module.zorvanoHost.programEnded(code); });

// Tells the page why the replay's recording cannot be played.
EM_JS(void, WebReplayRefused, (const char* why), { Module.zorvanoShare.refused(UTF8ToString(why)); });

int Record(zorvano::WebHost& page)
{
    zorvano::RecordedPage played(page);
    zorvano::PageRecording lines;
    // The page's clock starts with its host, so its time of day now is the
    // one at the recording's tick 0.
    zorvano::RecordingHost host(played, page.LocalTime(), lines);
    return zorvano::PlayerGame(host);
}

int Replay(zorvano::WebHost& page, const std::string& file)
{
    // Read with the C library: the C++ streams would double the page's size.
    std::string text;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    bool arrived = in != nullptr;
    if (in != nullptr) {
        char block[4096];
        std::size_t got = 0;
        while ((got = std::fread(block, 1, sizeof block, in)) > 0)
            text.append(block, got);
        arrived = std::ferror(in) == 0;
        std::fclose(in);
    }
    zorvano::RecordingRead read = zorvano::ReadRecording(text);
    if (!arrived || !read.recording) {
        WebReplayRefused(arrived ? read.error.c_str() : "the recording did not arrive");
        return 2;
    }
    // The replay's files, apart from the player's, start from none, as a
    // fresh folder does for zorvano-headless: the folder is made, and
    // emptied should it hold files already (the game writes plain files
    // only). With the C library's calls: std::filesystem's operations would
    // make the page's code near a tenth larger.
    const std::string folder = "/replay-folder";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        WebReplayRefused("the replay's folder could not be made");
        return 2;
    }
    for (const std::string& name : zorvano::FolderFiles(folder).Names())
        std::remove((folder + "/" + name).c_str());
    const std::size_t events = zorvano::EventCount(*read.recording);
    zorvano::ReplayHost replay(page, std::move(*read.recording));
    zorvano::WatchedReplay host(replay, events, folder);
    return zorvano::PlayerGame(host);
}

} // namespace

extern "C" {

// 1 when length bytes at bytes are a saved game the L command would load:
// no larger than a saved game may be and read whole by the same reader.
EMSCRIPTEN_KEEPALIVE int ZorvanoSavedGameAccepted(const char* bytes, int length)
{
    if (bytes == nullptr || length < 0 || static_cast<std::size_t>(length) > zorvano::SavedGameMaxBytes)
        return 0;
    return zorvano::ReadSavedGame(std::string_view(bytes, static_cast<std::size_t>(length))) ? 1 : 0;
}

// The samples of the page's audio stream (48 kHz) that pit PIT counts from
// the stream's start take, by the speaker's own rule.
EMSCRIPTEN_KEEPALIVE double ZorvanoSamplesOfPit(double pit)
{
    return static_cast<double>(zorvano::PitToSamples(static_cast<std::uint64_t>(pit)));
}

} // extern "C"

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    zorvano::WebHost host;
    int code = 0;
    if (mode == "--replay" && argc > 2)
        code = Replay(host, argv[2]);
    else if (mode == "--record")
        code = Record(host);
    else
        code = zorvano::PlayerGame(host);
    WebProgramEnded(code);
    return code;
}
