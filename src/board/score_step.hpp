// The score step after every move and after the coin toss: the count, the
// score line and the turn indicator. It sits below the turns that call it.
#pragma once

#include "board/cells.hpp"
#include "board/game.hpp"
#include "board/step.hpp"

#include <optional>
#include <string>

namespace zorvano {

// " YOU:" count "     COMPUTER:" count " ".
[[nodiscard]] std::string ScoreLine(int humanScore, int computerScore);
// Prints 28 blanks and the score line at row 2, column 5.
void PrintScoreLine(Game& game);
// Counts the cells into humanScore and computerScore and prints the score
// line; the count is returned for what else it tells.
CellCount RecountScores(Game& game);
// Counts, prints the score line and, when a blank cell is left, shows whose
// turn it is for 2 seconds and returns nothing; when the board is full it
// returns Step::GameOver at once.
[[nodiscard]] std::optional<Step> ScoreStep(Game& game);

} // namespace zorvano
