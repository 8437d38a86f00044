// The window host: the machine in an SDL2 window, with the PC speaker on the
// sound card and the real keyboard, mouse and clock, and the game's folder
// the program chose.
//
// The window shows the 640 x 200 screen at 4:3 without blur, resizable, with
// Alt+Enter and F11 switching fullscreen and F12 writing the picture as a
// numbered PNG into the game's folder; F2 and F3 switch the player's aids
// (the computer's last move and the legal cells marked), remembered with
// the window's settings (those keys never reach the game).
// The window comes back at the size, place and fullscreen state it closed
// with, where those still fit the displays. Waits sleep in SDL's event wait
// until the next deadline or event. Closing
// the window, SIGINT and SIGTERM become a Quit event. Without a sound card
// the game runs on in silence. No SDL type appears here.
#pragma once

#include "hosts/common/folder_files.hpp"
#include "hosts/window/pit_clock.hpp"
#include "machine/host.hpp"

#include <memory>
#include <stdexcept>

namespace zorvano {

class SdlSpeaker;

// Thrown by the SdlHost constructor when no window can be opened (no
// display); what() says why.
struct HostStartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SdlHost final : public Host {
public:
    struct Options {
        // Start in fullscreen instead of a window.
        bool fullscreen = false;
        // Offer a mouse driver (2 buttons); false plays as on a PC without one.
        bool mouse = true;
        // The folder the game keeps its files in (F12's screenshots too); the
        // caller has made it.
        std::filesystem::path folder = ".";
        // The file the window's size, place and fullscreen state are kept
        // in between runs: read at the start (ignored when damaged), written
        // whole when the window closes. Nothing remembers nothing.
        std::optional<std::filesystem::path> settingsFile {};
    };

    // Opens the window and the sound device and takes over SIGINT and
    // SIGTERM for the rest of the process. Throws HostStartError when the
    // window cannot be opened.
    explicit SdlHost(Options options);
    SdlHost()
        : SdlHost(Options {})
    {
    }
    // Closes the window and the sound. SIGINT and SIGTERM stay caught, so
    // that one arriving while the program ends cannot change its exit code.
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    std::uint64_t NowPit() override;
    CalendarTime LocalTime() override;
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override;
    std::optional<HostEvent> NextEvent() override;
    void Present(const Frame& frame) override;
    void PlaySound(const SoundEvent& sound) override;
    void WarpPointer(int x, int y) override;
    int MouseButtonCount() override;
    // The game's files, in the folder the options name.
    std::vector<std::string> FileNames() override;
    FileRead ReadWholeFile(std::string_view name, std::size_t maxBytes) override;
    bool ReplaceWholeFile(std::string_view name, std::string_view contents) override;
    FileProbe ProbeFile(std::string_view name) override;

    // The local time of day at NowPit() 0, truncated to the second; the time
    // of day goes on from it with the clock (time_of_day.hpp).
    [[nodiscard]] CalendarTime StartTime() const { return startTime; }

private:
    // The window, its picture and its input (window_host.cpp).
    struct Window;
    PitClock clock;
    CalendarTime startTime {};
    std::unique_ptr<Window> window;
    std::unique_ptr<SdlSpeaker> speaker;
    FolderFiles files;
};

} // namespace zorvano
