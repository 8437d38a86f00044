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
// The records a recording reads of a longer file; the new one comes on top.
inline constexpr std::size_t MaxScoreRecords = 30;

// Initials, date, grid label, human score, computer score, as text, and for
// each whether it stood between quotation marks in the file.
struct ScoreRecord {
    std::array<std::string, 5> fields {};
    std::array<bool, 5> quoted {};
    friend bool operator==(const ScoreRecord&, const ScoreRecord&) = default;
};

// The records of the score file's bytes as the field reader reads them, five
// fields a record, until the end of the bytes or maxRecords.
[[nodiscard]] std::vector<ScoreRecord> ReadScoreRecords(std::string_view bytes, std::size_t maxRecords);

// The record as a line of the file: its five fields separated by commas and
// ended by CR LF, a field that stood between quotation marks between them
// again, so that the line reads back as the same record.
[[nodiscard]] std::string ScoreLine(const ScoreRecord& record);

// Orders the records by the human score, largest first, with the passes of
// a bubble sort that also exchanges equal values, so that equal scores end
// in the order those passes give them.
void SortScores(std::vector<ScoreRecord>& records);

// Asks for the initials on the message line (A to Z, up to three, Enter ends
// early) and wipes the question. They come as exactly three characters: the
// letters padded with blanks, or " ? " when none was typed.
[[nodiscard]] std::string EnterInitials(Machine& machine);

// The line a finished game adds to the table: the initials as entered,
// blanks included, the date, the grid label and the two scores, separated by
// commas and ended by CR LF.
[[nodiscard]] std::string NewScoreLine(const Game& game, std::string_view initials);

// Asks for the initials, then stores the finished game's record: the first
// 30 records of the table and the new one, sorted, the best ten written back
// whole (a shorter table filled up with placeholder records). So the file
// always holds ten records of five fields afterwards, and a result that ranks
// is always kept. False when the file could not be read or written, which
// the message line says; the earlier file then stands as it was.
[[nodiscard]] bool RecordScore(Game& game);

// Shows the first ten records in the panel over the board until a key is
// pressed, then puts the screen back. Without a score file nothing happens.
void ShowScores(Game& game);

} // namespace zorvano
