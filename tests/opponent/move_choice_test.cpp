// The computer's narrowing down of the cells, checked without a board: the
// captures decide the shortlist, the weights the final list.
#include "opponent/move_choice.hpp"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace zorvano {

// Feeds hand-made capture totals and weights to RateCells and compares the two maxima and two
// lists it returns. Rate first spreads the few cells a case names over full tables. RateCells then
// shortlists the capturing cells within one of the highest total and keeps those of the highest
// weight among them. This printer, used in failure messages, stands outside the unnamed namespace
// because GoogleTest finds it by argument-dependent lookup in Candidate's own namespace.
static void PrintTo(const Candidate& candidate, std::ostream* out)
{
    *out << "(" << candidate.column << ", " << candidate.row << ") weight " << candidate.weight;
}

namespace {

    // A cell's entries for both tables: total is its number of captures, the figure that maxCount
    // is taken from.
    struct Rated {
        int column = 0;
        int row = 0;
        int total = 0;
        int weight = 0;
    };

    struct Case {
        std::string name;
        std::vector<Rated> cells;
        int maxCount = 0;
        // Order matters in both lists, as they are compared element by element: they follow the
        // record number, not the order in which cells names them.
        std::vector<Candidate> shortlist;
        int maxWeight = 0;
        std::vector<Candidate> finalList;
    };

    // Every cell not named captures nothing and carries the best weight there
    // is, so a cell that slips onto a list by its weight alone shows.
    MoveChoice Rate(const std::vector<Rated>& cells)
    {
        // When maxCount is 1, a limit of maxCount - 1 alone would admit every cell with a total of
        // 0. Their weight of 13, above the 10 that is the highest in the cases, would then turn up
        // in maxWeight as well.
        CellTable totals {};
        CellTable weights {};
        weights.fill(13);
        for (const Rated& cell : cells) {
            totals[static_cast<std::size_t>(RecordNumber(cell.column, cell.row))] = cell.total;
            weights[static_cast<std::size_t>(RecordNumber(cell.column, cell.row))] = cell.weight;
        }
        return RateCells(totals, weights);
    }

    TEST(MoveChoice, CapturesShortlistAndWeightsDecide)
    {
        // In the case of captures 4, 3 and 2, the totals 4 and 3 pass and the 2 drops out despite
        // its weight of 10; of the weights 0 and 5 left, the 5 wins. With only negative weights -3
        // has to beat -6, so the search for the maximum cannot start from 0.
        const std::vector<Case> cases {
            { "a corner one capture short beats the best capture on weight 0", { { 10, 8, 2, 0 }, { 1, 1, 1, 10 } }, 2,
                { { 1, 1, 10 }, { 10, 8, 0 } }, 10, { { 1, 1, 10 } } },
            { "a corner two captures short is left out", { { 1, 1, 1, 10 }, { 10, 8, 3, 0 }, { 12, 5, 2, 0 } }, 3,
                { { 10, 8, 0 }, { 12, 5, 0 } }, 0, { { 10, 8, 0 }, { 12, 5, 0 } } },
            { "captures 4, 3 and 2 with weights 0, 5 and 10: the 3",
                { { 5, 3, 4, 0 }, { 5, 6, 3, 5 }, { 5, 9, 2, 10 } }, 4, { { 5, 3, 0 }, { 5, 6, 5 } }, 5,
                { { 5, 6, 5 } } },
            { "with maxCount 1 only single captures are compared", { { 3, 3, 1, -3 }, { 7, 7, 1, 0 } }, 1,
                { { 3, 3, -3 }, { 7, 7, 0 } }, 0, { { 7, 7, 0 } } },
            { "equal best weights are all kept, in scan order", { { 20, 1, 2, 5 }, { 4, 14, 2, 5 }, { 9, 9, 2, 0 } }, 2,
                { { 4, 14, 5 }, { 9, 9, 0 }, { 20, 1, 5 } }, 5, { { 4, 14, 5 }, { 20, 1, 5 } } },
            { "all weights negative: the least bad", { { 2, 2, 1, -6 }, { 3, 2, 1, -3 } }, 1,
                { { 2, 2, -6 }, { 3, 2, -3 } }, -3, { { 3, 2, -3 } } },
            { "the last cell of the board counts", { { 23, 14, 1, 10 }, { 1, 1, 1, 10 } }, 1,
                { { 1, 1, 10 }, { 23, 14, 10 } }, 10, { { 1, 1, 10 }, { 23, 14, 10 } } },
            { "nothing captures anywhere", {}, 0, {}, LowestWeight, {} },
        };
        for (const Case& c : cases) {
            const MoveChoice choice = Rate(c.cells);
            EXPECT_EQ(choice.maxCount, c.maxCount) << c.name;
            EXPECT_EQ(choice.shortlist, c.shortlist) << c.name;
            EXPECT_EQ(choice.maxWeight, c.maxWeight) << c.name;
            EXPECT_EQ(choice.finalList, c.finalList) << c.name;
        }
    }

    // A column holds 14 records, so the number is (column - 1) * 14 + row: (23, 1) gives 22 * 14 +
    // 1 = 309. Numbering starts at 1, so element 0 of a table belongs to no cell.
    TEST(MoveChoice, RecordNumbersFollowTheScanOrder)
    {
        EXPECT_EQ(RecordNumber(1, 1), 1);
        EXPECT_EQ(RecordNumber(1, 14), 14);
        EXPECT_EQ(RecordNumber(2, 1), 15);
        EXPECT_EQ(RecordNumber(23, 1), 309);
        EXPECT_EQ(RecordNumber(23, 14), 322);
    }

} // namespace
} // namespace zorvano
