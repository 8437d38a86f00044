// The computer's ranking of the cells: captures first, then weight.
#include "opponent/move_choice.hpp"

#include <algorithm>

namespace zorvano {

namespace {
    int At(const CellTable& table, int record)
    {
        return table[static_cast<std::size_t>(record)];
    }
} // namespace

MoveChoice RateCells(const CellTable& totals, const CellTable& cellWeight)
{
    MoveChoice choice;
    for (int record = 1; record < static_cast<int>(totals.size()); ++record)
        choice.maxCount = std::max(choice.maxCount, At(totals, record));

    // A total is at most maxCount, so "maxCount or maxCount - 1, and more
    // than none" is one compare; the records run in scan order, and a
    // record's cell is worked out only for the few cells shortlisted.
    const int lowest = std::max(1, choice.maxCount - 1);
    for (int record = 1; record < static_cast<int>(totals.size()); ++record) {
        if (At(totals, record) >= lowest) {
            const int column = (record - 1) / BoardRowCount + 1;
            const int row = (record - 1) % BoardRowCount + 1;
            choice.shortlist.push_back({ column, row, At(cellWeight, record) });
        }
    }

    for (const Candidate& candidate : choice.shortlist) {
        if (candidate.weight >= choice.maxWeight)
            choice.maxWeight = candidate.weight;
    }
    for (const Candidate& candidate : choice.shortlist) {
        if (candidate.weight == choice.maxWeight)
            choice.finalList.push_back(candidate);
    }
    return choice;
}

} // namespace zorvano
