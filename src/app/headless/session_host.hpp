// The host a runner's session runs the game on: the headless host, with the
// runner watching every change of the screen. It notes each game's end as the
// result box and the score line show it, and hands every game and every sound
// to the report as they come, keeping none of them.
#pragma once

#include "app/headless/report.hpp"
#include "board/game.hpp"
#include "hosts/headless/headless_host.hpp"
#include "hosts/session/forwarding_host.hpp"

#include <array>
#include <optional>
#include <vector>

namespace zorvano {

// " YOU: 7     COMPUTER: 12 " read back into its two counts; nothing when the
// text is not a score line.
struct ScoreCounts {
    int humanScore = 0;
    int computerScore = 0;
};
[[nodiscard]] std::optional<ScoreCounts> ReadScoreLine(std::string_view text);

// The process's resident memory in kB (/proc/self/statm); nothing where it
// cannot be read.
[[nodiscard]] std::optional<long> ResidentKb();

class SessionHost final : public ForwardingHost {
public:
    // Games and sounds go to report, which must outlive the host.
    SessionHost(HeadlessHost& headless, ReportWriter& report);

    // Starts watching the game for its ends; until then the screen passes unseen.
    void Watch(Game& game);
    // How many games' result boxes have been seen, and the last of them.
    [[nodiscard]] std::size_t GamesPlayed() const { return gamesPlayed; }
    [[nodiscard]] const std::optional<GameRecord>& LastGame() const { return lastGame; }

    void Present(const Frame& frame) override;
    void PlaySound(const SoundEvent& sound) override;
    // Asked many times a tick: handed straight to the headless host, whose
    // class is final, so the calls need not go through the inner host's
    // table of virtual functions.
    std::uint64_t NowPit() override { return headless.NowPit(); }
    void WaitUntil(std::uint64_t deadlinePit, WaitKind kind) override { headless.WaitUntil(deadlinePit, kind); }
    std::optional<HostEvent> NextEvent() override { return headless.NextEvent(); }

private:
    HeadlessHost& headless;
    ReportWriter& report;
    // Not owned: the game lives beside this host in the session.
    Game* game = nullptr;
    // The machine's pixels, which live as long as the machine does.
    const PixelArray* screen = nullptr;
    bool resultBoxSeen = false;
    // The sample-point colours of the cells the result box covers (columns
    // 9..16 of rows 7..9, row by row), at the last change of the screen
    // before it was drawn, and where they are in the pixels.
    static constexpr std::size_t BoxColumns = 8;
    static constexpr std::size_t BoxRows = 3;
    static constexpr std::size_t BoxCells = BoxColumns * BoxRows;
    std::array<std::uint8_t, BoxCells> underBox {};
    struct BoxPlaces {
        std::array<std::uint32_t, BoxRows> rowStart {};
        std::array<std::uint32_t, BoxColumns> x {};
    };
    std::optional<BoxPlaces> underBoxPlaces {};
    std::size_t gamesPlayed = 0;
    std::optional<GameRecord> lastGame {};

    void WatchScreen();
    void RecordGame();
};

} // namespace zorvano
