// The player's aids (see aids.hpp). Each change of the marked cells is handed
// to the machine at once as the cells' rectangles on the screen.
#include "board/aids.hpp"

#include "board/capture_rule.hpp"
#include "board/places.hpp"

#include <utility>

namespace zorvano {

namespace {

    Mark MarkOf(const Game& game, const MarkedCell& cell)
    {
        const int x = ColumnEdge(game, cell.column);
        const int y = RowEdge(game, cell.row);
        // The grid lines on all four sides belong to the mark, so that an
        // outline sits on them evenly round the cell.
        return { cell.kind, x, y, ColumnEdge(game, cell.column + 1) - x + 1, RowEdge(game, cell.row + 1) - y + 1 };
    }

    void Publish(Game& game)
    {
        std::vector<Mark> marks;
        marks.reserve(game.aids.lastMove.size() + game.aids.legal.size());
        for (const MarkedCell& cell : game.aids.lastMove)
            marks.push_back(MarkOf(game, cell));
        for (const MarkedCell& cell : game.aids.legal)
            marks.push_back(MarkOf(game, cell));
        game.machine.SetMarks(std::move(marks));
    }

} // namespace

std::vector<MarkedCell> MoveMarks(Game& game, int column, int row, Mover mover)
{
    std::vector<MarkedCell> cells;
    if (!game.aids.enabled)
        return cells;
    cells.push_back({ column, row, MarkKind::Placed });
    for (int direction = 0; direction < static_cast<int>(Directions.size()); ++direction) {
        const int n = RunCount(game, column, row, direction, mover);
        const Direction step = Directions[static_cast<std::size_t>(direction)];
        for (int k = 1; k <= n; ++k)
            cells.push_back({ column + k * step.columnStep, row + k * step.rowStep, MarkKind::Turned });
    }
    return cells;
}

void MarkLastMove(Game& game, std::vector<MarkedCell> cells)
{
    if (!game.aids.enabled)
        return;
    game.aids.lastMove = std::move(cells);
    game.aids.legal.clear();
    Publish(game);
}

void detail::MarkLegalCellsNow(Game& game)
{
    const CellTable totals = CaptureTotals(game, Mover::Red);
    std::vector<MarkedCell> legal;
    for (int column = 1; column <= BoardColumns; ++column) {
        for (int row = 1; row <= BoardRowCount; ++row) {
            if (totals[static_cast<std::size_t>(RecordNumber(column, row))] > 0)
                legal.push_back({ column, row, MarkKind::Legal });
        }
    }
    if (legal == game.aids.legal)
        return;
    game.aids.legal = std::move(legal);
    Publish(game);
}

void ClearMarks(Game& game)
{
    if (!game.aids.enabled || (game.aids.lastMove.empty() && game.aids.legal.empty()))
        return;
    game.aids.lastMove.clear();
    game.aids.legal.clear();
    Publish(game);
}

} // namespace zorvano
