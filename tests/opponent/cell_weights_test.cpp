// The computer's positional weights as a new game builds them from the board.
#include "opponent/computer_turn.hpp"
#include "opponent/move_choice.hpp"
#include "support/scene.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using test::BlankRows;
    using test::Scene;

    // Checks the weights that BuildCellWeights stores against a table of small board layouts. Each
    // case gets a fresh scene, so no blocked cell or weight carries over from the one before. The
    // blocked cells are laid out and the grid number set before the build, and then a few telling
    // cells are looked up by record number. Columns run from 1 to 23 and rows from 1 to 14.
    struct Cell {
        int column = 0;
        int row = 0;
    };

    struct Expected {
        Cell cell;
        int weight = 0;
    };

    struct Case {
        std::string name;
        int grid = 5;
        // Cells that become 'L' on an otherwise blank board before the weights are built.
        std::vector<Cell> blocked;
        std::vector<Expected> weights;
    };

    // Many expected values are sums. Cell (2, 7) starts at -3 in the second ring and gains 1 for
    // each of two blocked neighbours, which gives -1. With grid 1, the border cell (9, 1) is 5 - 3
    // = 2 and (10, 13) is -3 + 5 = 2.
    TEST(CellWeights, TellingValuesOfTheBoard)
    {
        const std::vector<Case> cases {
            { "corners", 5, {}, { { { 1, 1 }, 10 }, { { 1, 14 }, 10 }, { { 23, 1 }, 10 }, { { 23, 14 }, 10 } } },
            { "border cells next to a corner", 5, {},
                { { { 2, 1 }, 2 }, { { 1, 2 }, 2 }, { { 22, 1 }, 2 }, { { 23, 2 }, 2 }, { { 2, 14 }, 2 },
                    { { 1, 13 }, 2 }, { { 22, 14 }, 2 }, { { 23, 13 }, 2 } } },
            { "other border cells", 5, {}, { { { 12, 1 }, 5 }, { { 1, 7 }, 5 }, { { 23, 7 }, 5 }, { { 12, 14 }, 5 } } },
            { "the corners of the second ring", 5, {},
                { { { 2, 2 }, -6 }, { { 22, 2 }, -6 }, { { 2, 13 }, -6 }, { { 22, 13 }, -6 } } },
            { "the rest of the second ring", 5, {},
                { { { 5, 2 }, -3 }, { { 2, 7 }, -3 }, { { 22, 9 }, -3 }, { { 12, 13 }, -3 } } },
            { "an inner cell", 5, {}, { { { 12, 7 }, 0 } } },
            { "blocked neighbours shelter an inner cell", 5, { { 11, 6 }, { 12, 8 }, { 14, 7 } },
                { { { 12, 7 }, 2 }, { { 13, 7 }, 2 }, { { 10, 7 }, 1 } } },
            { "a blocked cell counts itself", 5, { { 6, 6 } }, { { { 6, 6 }, 1 } } },
            { "a border cell ignores blocked neighbours", 5, { { 2, 7 }, { 2, 8 } }, { { { 1, 7 }, 5 } } },
            { "the second ring adds blocked neighbours", 5, { { 3, 7 }, { 3, 8 } }, { { { 2, 7 }, -1 } } },
            { "grid 1 lowers columns 9 and 15 and raises 10 and 14 in every row", 1, {},
                { { { 9, 7 }, -3 }, { { 10, 7 }, 5 }, { { 14, 3 }, 5 }, { { 15, 12 }, -3 }, { { 9, 1 }, 2 },
                    { { 10, 14 }, 10 }, { { 9, 2 }, -6 }, { { 10, 13 }, 2 }, { { 12, 7 }, 0 } } },
            { "no other grid moves those columns", 2, {}, { { { 9, 7 }, 0 }, { { 10, 7 }, 0 }, { { 15, 1 }, 5 } } },
        };
        for (const Case& c : cases) {
            Scene scene;
            scene.BuildBoard();
            auto rows = BlankRows();
            // The row is the outer index and both count from 0, so cell (6, 6) is written at
            // [5][5].
            for (const Cell& cell : c.blocked)
                rows[static_cast<std::size_t>(cell.row - 1)][static_cast<std::size_t>(cell.column - 1)] = 'L';
            scene.LayOut(rows);
            // Has to come before the build, which treats grid 1 differently from the others.
            scene.game.GridPattern = c.grid;
            BuildCellWeights(scene.game);
            for (const Expected& expected : c.weights) {
                // Weights are stored column by column, 14 to a column, so cell (12, 7) is read at
                // 11 * 14 + 7 = 161.
                const int record = RecordNumber(expected.cell.column, expected.cell.row);
                EXPECT_EQ(scene.game.CellWeight[static_cast<std::size_t>(record)], expected.weight)
                    << c.name << ": cell (" << expected.cell.column << ", " << expected.cell.row << ")";
            }
        }
    }

} // namespace
} // namespace zorvano
