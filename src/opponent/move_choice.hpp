// How the computer narrows the blank cells down to the ones it picks among:
// by the pieces each would capture, then by its positional weight. Pure, so
// that a table of cases can check it without a board.
#pragma once

#include "board/cells.hpp"

#include <array>
#include <vector>

namespace zorvano {

// Below every weight BuildCellWeights can give, so the first shortlisted cell
// always raises it.
inline constexpr int LowestWeight = -30;

struct Candidate {
    int column = 0;
    int row = 0;
    int weight = 0;
    friend bool operator==(const Candidate&, const Candidate&) = default;
};

struct MoveChoice {
    // The highest total of all cells; 0 when white has no move.
    int maxCount = 0;
    // The cells capturing maxCount or maxCount - 1 (and more than none), in
    // scan order, with their weights.
    std::vector<Candidate> shortlist;
    // The highest shortlisted weight; LowestWeight when nothing is shortlisted.
    int maxWeight = LowestWeight;
    // The shortlisted cells of weight maxWeight, in scan order: the random pick
    // is made among these.
    std::vector<Candidate> finalList;
};

// The maximum, shortlist and final list for the capture totals of a turn and
// the weights of the game. A cell one capture short of the best can win on
// its weight; one two short never does.
[[nodiscard]] MoveChoice RateCells(const CellTable& totals, const CellTable& cellWeight);

} // namespace zorvano
