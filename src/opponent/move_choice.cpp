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

    for (int column = 1; column <= BoardColumns; ++column) {
        for (int row = 1; row <= BoardRowCount; ++row) {
            const int record = RecordNumber(column, row);
            const int total = At(totals, record);
            if (total > 0 && (total == choice.maxCount || total == choice.maxCount - 1))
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
