// The computer's ranking of the cells: captures first, then weight.
#include "opponent/move_choice.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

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
    // The highest total of each column, found in one pass over the table
    // (a loop without a branch, which the compiler does several records at
    // a time); the highest of all is the highest of these.
    std::array<int, BoardColumns> columnMax {};
    for (int column = 1; column <= BoardColumns; ++column) {
        const int first = RecordNumber(column, 1);
        int highest = 0;
        for (int row = 0; row < BoardRowCount; ++row)
            highest = std::max(highest, At(totals, first + row));
        columnMax[static_cast<std::size_t>(column - 1)] = highest;
        choice.maxCount = std::max(choice.maxCount, highest);
    }

    // A total is at most maxCount, so "maxCount or maxCount - 1, and more
    // than none" is one compare. Most columns hold no such cell, which their
    // highest total shows, and only a column that holds one is walked in
    // scan order.
    const int lowest = std::max(1, choice.maxCount - 1);
    for (int column = 1; column <= BoardColumns; ++column) {
        if (columnMax[static_cast<std::size_t>(column - 1)] < lowest)
            continue;
        // Room for a column's cells at once, so the list grows seldom: it is
        // built at every turn of the computer's.
        if (choice.shortlist.empty())
            choice.shortlist.reserve(BoardRowCount);
        for (int row = 1; row <= BoardRowCount; ++row) {
            const int record = RecordNumber(column, row);
            if (At(totals, record) >= lowest)
                choice.shortlist.push_back({ column, row, At(cellWeight, record) });
        }
    }

    for (const Candidate& candidate : choice.shortlist) {
        if (candidate.weight >= choice.maxWeight)
            choice.maxWeight = candidate.weight;
    }
    if (!choice.shortlist.empty())
        choice.finalList.reserve(choice.shortlist.size());
    for (const Candidate& candidate : choice.shortlist) {
        if (candidate.weight == choice.maxWeight)
            choice.finalList.push_back(candidate);
    }
    return choice;
}

} // namespace zorvano
