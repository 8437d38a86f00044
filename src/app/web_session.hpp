// The page's game recorded for a replay link, or played back from one: the
// recording host between the page's host and the machine, its lines handed
// to the page as they are written; or the replaying host fed from the link's
// recording, on a folder of its own so that a replay never touches the
// player's files.
#pragma once

#include "hosts/common/folder_files.hpp"
#include "hosts/session/forwarding_host.hpp"
#include "hosts/session/recording_host.hpp"
#include "hosts/session/replay_host.hpp"

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace zorvano {

// The lines of the page's recording, handed to the page (Module.zorvanoShare
// in web/share.js), which keeps them for the link.
class PageRecording final : public RecordingWriter {
public:
    [[nodiscard]] bool Append(std::string_view text) override;
};

// The page's host as the recording sees it: a game played with the keyboard
// only (the file NOMOUSE in the game's folder) is recorded with no mouse
// driver, which keeps the game on the keyboard as NOMOUSE does, so that a
// replay on an empty folder takes the same course.
class RecordedPage final : public ForwardingHost {
public:
    explicit RecordedPage(Host& page);
    int MouseButtonCount() override { return mouseButtons; }

private:
    int mouseButtons = 0;
};

// The replaying host's watcher: tells the page when the recording has been
// played out (the game waits for the player after its last input, where
// zorvano-headless ends the same recording), and keeps the game's files in
// an empty folder of its own.
class WatchedReplay final : public ForwardingHost {
public:
    // replay is the replaying host, events the number of events its
    // recording holds; folder an empty folder of the page's memory.
    WatchedReplay(Host& replay, std::size_t events, std::filesystem::path folder);

    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override;
    std::optional<HostEvent> NextEvent() override;
    std::vector<std::string> FileNames() override { return files.Names(); }
    FileRead ReadWholeFile(std::string_view name, std::size_t maxBytes) override { return files.Read(name, maxBytes); }
    bool ReplaceWholeFile(std::string_view name, std::string_view contents) override
    {
        return files.Replace(name, contents);
    }
    FileProbe ProbeFile(std::string_view name) override { return files.Probe(name); }

private:
    std::size_t eventsLeft = 0;
    bool told = false;
    FolderFiles files;
};

// The number of events a recording hands over.
[[nodiscard]] std::size_t EventCount(const Recording& recording);

} // namespace zorvano
