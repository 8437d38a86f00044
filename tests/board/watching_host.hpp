// A host for watching the board while the game pauses: its clock moves only
// when the game waits, and at every wait it first lets the test look at the
// screen. The order in which pieces turn, the turn indicator during its two
// seconds and the pointer below a redrawn column are seen this way.
#pragma once

#include "board/cells.hpp"
#include "board/game.hpp"
#include "machine/host.hpp"
#include "machine/machine.hpp"
#include "support/no_files_host.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace zorvano::test {

class WatchingHost final : public NoFilesHost {
public:
    // Called at the start of every wait, with the screen as the pause shows it.
    std::function<void()> onWait;

    std::uint64_t NowPit() override { return nowPit; }
    CalendarTime LocalTime() override { return { 1990, 3, 15, 12, 0, 0 }; }
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override
    {
        // Nothing here ever asks for input; a wait for it would never end.
        if (kind == WaitKind::Input)
            throw std::logic_error("the watched code waited for input");
        if (onWait)
            onWait();
        nowPit = std::max(nowPit, deadlinePit);
    }
    std::optional<HostEvent> NextEvent() override { return std::nullopt; }
    void Present(const Frame&) override { }
    void PlaySound(const SoundEvent&) override { }
    void WarpPointer(int, int) override { }
    int MouseButtonCount() override { return 2; }

private:
    std::uint64_t nowPit = 0;
};

// A machine and a game on the watching host, with the board built as
// start-up leaves it.
struct Watch {
    Watch()
    {
        machine.SetGraphicsScreen();
        machine.SetColours(13, 1);
        machine.ClearScreen();
        BuildBlankAndBlockedImages(game);
        BuildBoardAndPieceImages(game);
    }

    WatchingHost host;
    Machine machine { host };
    Game game { machine };
};

} // namespace zorvano::test
