// The saved game: the V and L commands of the human's turn and the restore
// that follows a load. The file "ZORVNO.GM" holds the board as 23 lines of 14
// letters, one line a column, and the grid pattern's number.
#pragma once

#include "board/game.hpp"
#include "board/step.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace zorvano {

inline constexpr std::string_view SavedGameName = "ZORVNO.GM";
// A saved game is 373 bytes; a file of more than this is none, and is
// refused without being read further.
inline constexpr std::size_t SavedGameMaxBytes = 4096;

struct SavedGame {
    BoardRowTable BoardRows {};
    int LoadedGrid = 0;
};

// The saved game a file's bytes hold, up to a character of code 26 if one is
// there: 24 lines, ended by CR LF or LF alone, the first 23 read as one text
// field each (leading and trailing blanks dropped), the 24th as a number
// (which ends at a blank or a comma). Nothing when the bytes are not a saved
// game: fewer than 24 lines, a comma or a leading quotation mark in a board
// line (either would shift the columns that follow), no number in the last
// line, or a control character anywhere but at a line's end. Letters of any
// kind and count are kept, for the board to draw as far as it can.
[[nodiscard]] std::optional<SavedGame> ReadSavedGame(std::string_view bytes);

// "SAVE THIS GAME TO DISK (Y/N)?": on Y the board is written down in
// BoardRows and the file replaced whole; "GAME SAVED..." or, when the write
// failed and the earlier file stands, "DISK ERROR - GAME NOT SAVED".
// HumanTurn next.
[[nodiscard]] Step SaveGame(Game& game);

// "LOAD PREVIOUS GAME FROM DISK (Y/N)?": on Y a missing file says "NO GAME
// SAVED ON DISK" and a file that is no saved game "SAVED GAME IS DAMAGED",
// both leaving the game as it was (HumanTurn next); a good one clears the
// board, fills BoardRows and LoadedGrid, and RestoreGame comes next.
[[nodiscard]] Step LoadGame(Game& game);

// Draws the loaded board column by column with its merged regions, recounts
// it, says "GAME RESTORED...", and gives the turn to the human with the
// cursor on cell (1, 1). The loaded grid number becomes the game's
// GridPattern (5, which has no merged regions, for any number but 1 to 5),
// and the computer's cell weights are built anew for the restored board.
// HumanTurn next.
[[nodiscard]] Step RestoreGame(Game& game);

} // namespace zorvano
