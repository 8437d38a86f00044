// The capture rule. Every read goes to the screen, and a direction is turned
// completely before the next one is read, so the player sees and hears the
// runs turn in the fixed order of Directions, nearest piece first.
#include "board/capture_rule.hpp"

#include "board/cells.hpp"
#include "board/cues.hpp"

#include <bit>
#include <cstddef>

namespace zorvano {

namespace {

    // The pauses and the two cues of one piece turning; about 0.4 second.
    void TurnPiece(Game& game, int column, int row, Mover mover)
    {
        Machine& machine = game.machine;
        CueHigh(machine);
        PutCell(game, column, row, game.FlipImage);
        machine.DelayTicks(5);
        PutCell(game, column, row, PieceImage(game, mover));
        CueLow(machine);
        machine.DelayTicks(2);
    }

    void ShowNewPiece(Game& game, int column, int row, Mover mover)
    {
        Machine& machine = game.machine;
        PutCell(game, column, row, NewPieceImage(game, mover));
        if (mover == Mover::Red) {
            machine.DelayTicks(5);
        } else {
            // The computer's piece is announced and left a full second, so the
            // player can see where it went before anything turns.
            machine.Sound(400, 0.3);
            machine.DelaySeconds(1);
        }
    }

    // The opponent's pieces in a straight line from the cell, if the mover's
    // own piece closes it; 0 otherwise. Only one colour is each side's piece,
    // so the colours are compared straight away: the computer walks
    // thousands of these a move.
    inline int Run(const Game& game, int column, int row, Direction step, Mover mover)
    {
        const int own = PieceColour(mover);
        const int opponent = PieceColour(Opponent(mover));
        int count = 0;
        // Off the grid every read lands on one pixel beside the board, which
        // is never a piece's colour; the walk is bounded all the same, as no
        // straight line of the board is longer than a row.
        for (int k = 1; k <= BoardColumns; ++k) {
            const int colour = ReadCell(game, column + k * step.columnStep, row + k * step.rowStep);
            if (colour == opponent)
                ++count;
            else if (colour == own)
                return count;
            else
                return 0;
        }
        return 0;
    }

    // One bit for each direction (bit d for Directions[d]) whose neighbour
    // is an opponent piece, read without a branch between them: most blank
    // cells touch no opponent piece at all, and on a board laid out at random
    // a branch per direction would be guessed wrong again and again.
    unsigned TowardsOpponent(const Game& game, int column, int row, Mover mover)
    {
        const int opponent = PieceColour(Opponent(mover));
        unsigned towards = 0;
        for (std::size_t direction = 0; direction < Directions.size(); ++direction) {
            const Direction step = Directions[direction];
            const bool next = ReadCell(game, column + step.columnStep, row + step.rowStep) == opponent;
            towards |= static_cast<unsigned>(next) << direction;
        }
        return towards;
    }

    // The direction of the lowest bit set.
    Direction DirectionOfBit(unsigned towards)
    {
        return Directions[static_cast<std::size_t>(std::countr_zero(towards))];
    }

    bool CapturesAnything(Game& game, int column, int row, Mover mover)
    {
        for (unsigned towards = TowardsOpponent(game, column, row, mover); towards != 0; towards &= towards - 1) {
            if (Run(game, column, row, DirectionOfBit(towards), mover) > 0)
                return true;
        }
        return false;
    }

} // namespace

int RunCount(Game& game, int column, int row, int direction, Mover mover)
{
    return Run(game, column, row, Directions.at(static_cast<std::size_t>(direction)), mover);
}

int CaptureTotal(Game& game, int column, int row, Mover mover)
{
    int total = 0;
    for (unsigned towards = TowardsOpponent(game, column, row, mover); towards != 0; towards &= towards - 1)
        total += Run(game, column, row, DirectionOfBit(towards), mover);
    return total;
}

int PlayMove(Game& game, int column, int row, Mover mover)
{
    return PlayMove(game, column, row, mover, {});
}

int PlayMove(Game& game, int column, int row, Mover mover, const std::function<void()>& afterNewPiece)
{
    Machine& machine = game.machine;
    ShowNewPiece(game, column, row, mover);
    if (afterNewPiece)
        afterNewPiece();

    int total = 0;
    for (int direction = 0; direction < static_cast<int>(Directions.size()); ++direction) {
        const int n = RunCount(game, column, row, direction, mover);
        total += n;
        const Direction step = Directions[static_cast<std::size_t>(direction)];
        for (int k = 1; k <= n; ++k)
            TurnPiece(game, column + k * step.columnStep, row + k * step.rowStep, mover);
    }

    machine.Sound(400, 0.5);
    machine.DelayTicks(10);
    PutCell(game, column, row, PieceImage(game, mover));
    machine.DelayTicks(3);

    if (mover == Mover::Red && total == 0) {
        // Refused after its animation: the piece is taken away between two beeps.
        CueBeep(machine);
        PutCell(game, column, row, game.BlankCellImage);
        CueBeep(machine);
    }
    return total;
}

void RedCanMove(Game& game, int& result, int mouseActive)
{
    WithPointerHidden(game.machine, mouseActive, [&] {
        result = 0;
        for (int column = 1; column <= BoardColumns && result != 1; ++column) {
            for (int row = 1; row <= BoardRowCount; ++row) {
                if (StateOfColour(ReadCell(game, column, row)) == CellState::Blank
                    && CapturesAnything(game, column, row, Mover::Red))
                    result = 1;
            }
        }
    });
}

} // namespace zorvano
