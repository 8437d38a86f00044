// The capture rule. Every read goes to the screen, and a direction is turned
// completely before the next one is read, so the player sees and hears the
// runs turn in the fixed order of Directions, nearest piece first.
#include "board/capture_rule.hpp"

#include "board/cells.hpp"

namespace zorvano {

const std::array<Direction, 8> Directions { {
    { 1, 0 },
    { -1, 0 },
    { 0, -1 },
    { 0, 1 },
    { 1, 1 },
    { 1, -1 },
    { -1, 1 },
    { -1, -1 },
} };

namespace {

    CellState OwnState(Mover mover)
    {
        return mover == Mover::Red ? CellState::Red : CellState::White;
    }
    CellState OpponentState(Mover mover)
    {
        return mover == Mover::Red ? CellState::White : CellState::Red;
    }

    const Image& NewPieceImage(const Game& game, Mover mover)
    {
        return mover == Mover::Red ? game.NewRedImage : game.NewWhiteImage;
    }

    const Image& PieceImage(const Game& game, Mover mover)
    {
        return mover == Mover::Red ? game.RedPieceImage : game.WhitePieceImage;
    }

    // The pauses and the two cues of one piece turning; about 0.4 second.
    void TurnPiece(Game& game, int column, int row, Mover mover)
    {
        Machine& machine = game.machine;
        machine.CueHigh();
        PutCell(game, column, row, game.FlipImage);
        machine.DelayTicks(5);
        PutCell(game, column, row, PieceImage(game, mover));
        machine.CueLow();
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

    bool CapturesAnything(Game& game, int column, int row, Mover mover)
    {
        for (int direction = 0; direction < static_cast<int>(Directions.size()); ++direction) {
            if (RunCount(game, column, row, direction, mover) > 0)
                return true;
        }
        return false;
    }

} // namespace

int RunCount(Game& game, int column, int row, int direction, Mover mover)
{
    const Direction step = Directions.at(static_cast<std::size_t>(direction));
    int count = 0;
    for (int k = 1;; ++k) {
        const CellState state = StateOfColour(ReadCell(game, column + k * step.columnStep, row + k * step.rowStep));
        if (state == OpponentState(mover))
            ++count;
        else if (state == OwnState(mover))
            return count;
        else
            return 0;
    }
}

int CaptureTotal(Game& game, int column, int row, Mover mover)
{
    int total = 0;
    for (int direction = 0; direction < static_cast<int>(Directions.size()); ++direction)
        total += RunCount(game, column, row, direction, mover);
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
        machine.CueBeep();
        PutCell(game, column, row, game.BlankCellImage);
        machine.CueBeep();
    }
    return total;
}

void RedCanMove(Game& game, int& result, int mouseActive)
{
    if (mouseActive != 0)
        game.machine.HideMousePointer();
    result = 0;
    for (int column = 1; column <= BoardColumns && result != 1; ++column) {
        for (int row = 1; row <= BoardRowCount; ++row) {
            if (StateOfColour(ReadCell(game, column, row)) == CellState::Blank
                && CapturesAnything(game, column, row, Mover::Red))
                result = 1;
        }
    }
    if (mouseActive != 0)
        game.machine.ShowMousePointer();
}

} // namespace zorvano
