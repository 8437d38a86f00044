// zorvano.js / zorvano.wasm: the game in a browser page.
//
// The page calls main when the player presses Play (or any key) on its title
// card, once the game's folder has been read from the browser's storage:
// main builds the web host, the machine and the game and runs the game's
// steps until the program ends. Two more functions serve the page's links:
// the check an uploaded saved game must pass, and the speaker's sample rule.
#include "board/game.hpp"
#include "flow/run_program.hpp"
#include "hosts/common/speaker.hpp"
#include "hosts/web/web_host.hpp"
#include "machine/machine.hpp"
#include "records/saved_game.hpp"

#include <cstddef>
#include <cstdint>
#include <emscripten.h>
#include <string_view>

#ifndef ZORVANO_VERSION
#error "ZORVANO_VERSION is set by the build (src/app/CMakeLists.txt)"
#endif

namespace {

// Tells the page that the program has ended, with its exit code.
EM_JS(void, WebProgramEnded, (int code), { Module.zorvanoHost.programEnded(code); });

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

int main()
{
    zorvano::WebHost host;
    zorvano::Machine machine(host);
    zorvano::Game game(machine);
    // The page draws the aids' marks that the player switches on.
    game.aids.enabled = true;
    int code = 0;
    try {
        code = zorvano::RunProgram(game);
    } catch (const zorvano::ProgramQuit&) {
        code = 0;
    }
    WebProgramEnded(code);
    return code;
}
