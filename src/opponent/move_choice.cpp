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
    // than none" is one compare. Most columns hold no such cell: a whole
    // column is tested at once (a loop without a branch, which the compiler
    // does several records at a time), and only a column that holds one is
    // walked in scan order.
    const int lowest = std::max(1, choice.maxCount - 1);
    for (int column = 1; column <= BoardColumns; ++column) {
        const int first = RecordNumber(column, 1);
        bool any = false;
        for (int row = 0; row < BoardRowCount; ++row)
            any |= At(totals, first + row) >= lowest;
        if (!any)
            continue;
        for (int row = 1; row <= BoardRowCount; ++row) {
            const int record = first + row - 1;
            if (At(totals, record) >= lowest)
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
