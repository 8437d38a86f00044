// The runner's report: how the run ended, what the screen shows, the board's
// letters, the game's variables, what was heard and the games played, as
// readable text or as one JSON object.
#pragma once

#include "board/board_rows.hpp"
#include "board/game.hpp"
#include "machine/host/host.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorvano {

// One finished game, as the result box and the score line showed it.
struct GameRecord {
    // The tick at which the result box was first seen.
    std::uint64_t tick = 0;
    // The two counts of the score line; nothing when it could not be read.
    std::optional<int> humanScore {};
    std::optional<int> computerScore {};
    // The result line of the box without its surrounding blanks, e.g.
    // "YOU WON BY 12" or "IT'S A TIE!".
    std::string result {};
    int GridPattern = 0;
    // The final position: the cells under the result box as they were just
    // before it was drawn.
    BoardLetterRows board {};
    // The process's resident memory when the game ended.
    std::optional<long> residentKb {};
};

// The game's variables under their own names, and the machine's soundOff.
struct GameState : GameVariables {
    int soundOff = 0;
};

struct Report {
    // "program-ended", "script-ended", "running" (a report command) or
    // "failed" (the runner stopped the run).
    std::string end {};
    // The program's exit code; nothing while it runs.
    std::optional<int> exitCode {};
    std::uint64_t ticks = 0;
    ScreenMode screen = ScreenMode::Graphics;
    // The 25 text rows of 80 characters as a player reads them, in UTF-8; a
    // cell that matches no glyph is U+2592.
    std::array<std::string, TextRows> text {};
    BoardLetterRows board {};
    GameState state {};
    // Nothing when the run kept no sound log.
    std::optional<std::vector<SoundEvent>> sounds {};
    std::vector<GameRecord> games {};
};

// Everything the report shows of the game now; end, exitCode, sounds and
// games are left for the caller.
[[nodiscard]] Report ObserveGame(Game& game, std::uint64_t ticks);

// Text row 1..25 as it reads on the screen, in UTF-8.
[[nodiscard]] std::string ScreenTextRow(const Machine& machine, int row);

// A text of the PC character set (code page 437) in UTF-8; code 0 reads as a
// blank, as the screen shows it.
[[nodiscard]] std::string PcTextToUtf8(std::string_view text);

// The report as one JSON object, on one line with a line end.
[[nodiscard]] std::string ReportJson(const Report& report);
// The report as readable text.
[[nodiscard]] std::string ReportText(const Report& report);

} // namespace zorvano
