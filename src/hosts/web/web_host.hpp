// The browser host: the machine in a web page, compiled with Emscripten.
//
// The page (web/index.html, web/web_host.js) holds a 640 x 200 canvas shown
// at 4:3 with sharp pixels, the pointer drawn over it, the keyboard and
// pointer handlers, the speaker's audio thread and the game's files in the
// browser's persistent storage. This host is the C++ side of it: the clock
// from performance.now(), waits that are real waits of the page's event loop
// (through Asyncify: the game's blocking calls sleep in the browser until
// their deadline or the next input event), the frames, the sounds. Nothing
// but this host and the page's entry knows it runs in a browser.
#pragma once

#include "hosts/common/folder_files.hpp"
#include "hosts/common/picture.hpp"
#include "hosts/web/web_speaker.hpp"
#include "machine/host.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano {

class WebHost final : public Host {
public:
    // Takes over the page's canvas, whose handlers are already installed.
    WebHost();

    std::uint64_t NowPit() override;
    CalendarTime LocalTime() override;
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override;
    // Passed to the page's Module.zorvanoHost.inputWanted(kind, keys), kind
    // 'keys', 'any', 'turn' or 'none', when the page has it.
    void InputWanted(const WantedInput& wanted) override;
    std::optional<HostEvent> NextEvent() override;
    void Present(const Frame& frame) override;
    void PlaySound(const SoundEvent& sound) override;
    void WarpPointer(int x, int y) override;
    int MouseButtonCount() override;
    // The game's files live in a folder of Emscripten's file system that
    // mirrors the page's IndexedDB (read in before the game starts); a file
    // replaced there is then written back to IndexedDB.
    std::vector<std::string> FileNames() override;
    FileRead ReadWholeFile(std::string_view name, std::size_t maxBytes) override;
    bool ReplaceWholeFile(std::string_view name, std::string_view contents) override;
    FileProbe ProbeFile(std::string_view name) override;

private:
    // Puts the picture on the canvas again when the blinking glyphs of the
    // text screen appear or vanish.
    void RefreshBlink(std::uint64_t nowPit);
    [[nodiscard]] bool Blinking() const { return kept.Blinking(); }
    void PutPicture();

    double startMs = 0.0;
    std::uint64_t lastPit = 0;
    WebSpeaker speaker;
    FolderFiles files;

    // The frame shown last, kept so that blinking can redraw it.
    ShownPicture kept;
    bool pointerVisible = false;
    MousePosition pointer {};
    std::vector<std::uint32_t> picture;
    // The aids' marks handed to the page last; the page draws those of
    // the aids the player switched on.
    std::vector<Mark> marks;
};

// The frame's colours (0xAARRGGBB, as the window's picture has them) in the
// byte order of a canvas's image data: red, green, blue, alpha.
void ToCanvasOrder(std::vector<std::uint32_t>& picture);

} // namespace zorvano
