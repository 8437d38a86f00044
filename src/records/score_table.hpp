// The table of the ten best results in "ZORVANO.SCR": the recording at the
// end of a game with the player's initials, and the table shown over the
// board. A line of the file is one record of five comma-separated fields.
#pragma once

#include "board/game.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorvano {

inline constexpr std::string_view ScoreFileName = "ZORVANO.SCR";
// Far more than ten records can fill; a larger file is not read.
inline constexpr std::size_t ScoreFileMaxBytes = 64 * 1024;
// The records a recording reads of a longer file, the new one included.
inline constexpr std::size_t MaxScoreRecords = 30;

// Initials, date, grid label, human score, computer score, as text.
struct ScoreRecord {
    std::array<std::string, 5> fields {};
    friend bool operator==(const ScoreRecord&, const ScoreRecord&) = default;
};

// The records of the score file's bytes as the field reader reads them, five
// fields a record, until the end of the bytes or maxRecords.
[[nodiscard]] std::vector<ScoreRecord> ReadScoreRecords(std::string_view bytes, std::size_t maxRecords);

// Orders the records by the human score, largest first, with the passes of
// a bubble sort that also exchanges equal values, so that equal scores end
// in the order those passes give them.
void SortScores(std::vector<ScoreRecord>& records);

// Asks for the initials on the message line (A to Z, up to three, Enter ends
// early), then stores the finished game's record: the table read with the
// new record after it, sorted, and the best ten written back whole. False
// when the file could not be read or written, which the message line says;
// the earlier file then stands as it was.
[[nodiscard]] bool RecordScore(Game& game);

// Shows the first ten records in the panel over the board until a key is
// pressed, then puts the screen back. Without a score file nothing happens.
void ShowScores(Game& game);

} // namespace zorvano
