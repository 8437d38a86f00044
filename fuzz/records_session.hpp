// One session of the records on arbitrary files: the bytes become the saved
// game and the score table in a folder of the caller's, and the game loads
// the one, shows the other and records a score into it on the headless host.
// Aborts at the first thing no file may cause: a load refused with the board,
// scores or snapshot changed, a pattern out of range after a load, or a
// table of more than ten records written back from one without quotes.
#pragma once

#include "board/board_rows.hpp"
#include "board/cells.hpp"
#include "hosts/headless/headless_host.hpp"
#include "records/saved_game.hpp"
#include "records/score_table.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace zorvano::fuzzing {

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// The first two bytes give the length of the saved game's part; the rest is
// the score table, which is absent when empty.
inline void PlayRecordsSession(std::string_view bytes, const std::filesystem::path& folder)
{
    const std::size_t head = bytes.size() < 2
        ? 0
        : (static_cast<unsigned char>(bytes[0]) | static_cast<std::size_t>(static_cast<unsigned char>(bytes[1])) << 8);
    bytes.remove_prefix(std::min<std::size_t>(bytes.size(), 2));
    const std::string_view saved = bytes.substr(0, std::min(head, bytes.size()));
    const std::string_view scores = bytes.substr(saved.size());
    WriteFile(folder / SavedGameName, saved);
    std::error_code ignored;
    std::filesystem::remove(folder / ScoreFileName, ignored);
    if (!scores.empty())
        WriteFile(folder / ScoreFileName, scores);

    HeadlessHost host(HeadlessHost::Options { .folder = folder });
    Machine machine(host);
    Game game(machine);
    machine.SetGraphicsScreen();
    machine.SetColours(13, 1);
    machine.ClearScreen();
    BuildBlankAndBlockedImages(game);
    BuildBoardAndPieceImages(game);
    BoardLetterRows position;
    position.fill(std::string(BoardColumns, 'B'));
    position[6].replace(10, 3, "RWR");
    position[7].replace(10, 3, "WLW");
    DrawBoardLetters(game, position);
    game.GridPattern = 2;
    game.humanScore = 2;
    game.computerScore = 3;
    game.BoardRows.fill("snapshot");
    const GameVariables before = game;
    // Keys for every wait of the three, with some to spare: the answer to
    // the load, the key that closes the table, Enter for no initials.
    host.AddText("Y \r\r");

    try {
        if (LoadGame(game) == Step::RestoreGame) {
            (void)RestoreGame(game);
            Require(game.GridPattern >= 1 && game.GridPattern <= 5);
        } else {
            Require(BoardLetters(game) == position);
            Require(game.humanScore == before.humanScore && game.computerScore == before.computerScore);
            Require(game.BoardRows == before.BoardRows && game.GridPattern == before.GridPattern);
            Require(game.cursorColumn == before.cursorColumn && game.cursorShown == before.cursorShown);
        }
        ShowScores(game);
        if (RecordScore(game)) {
            const std::optional<std::string> table = machine.ReadWholeFile(ScoreFileName, ScoreFileMaxBytes);
            Require(table.has_value());
            // A quoted field may hold commas and line ends, which the rewrite
            // keeps as they were read, as the game always did; without one,
            // the table reads back as at most ten records.
            if (scores.find('"') == std::string_view::npos)
                Require(ReadScoreRecords(*table, MaxScoreRecords).size() <= 10);
        }
    } catch (const ScriptEnded&) {
        // Every wait had its key; running out means a wait too many.
        std::abort();
    }
}

} // namespace zorvano::fuzzing
