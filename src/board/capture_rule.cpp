// The capture rule. Every read goes to the screen, and a direction is turned
// completely before the next one is read, so the player sees and hears the
// runs turn in the fixed order of Directions, nearest piece first. The tests
// of every blank cell at once change nothing, and read the board's colours
// from the screen into column masks, each column once; they go back to
// reading the screen cell by cell where the ring around the board shows a
// piece's colour.
#include "board/capture_rule.hpp"

#include "board/cells.hpp"
#include "board/cues.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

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
    // thousands of these a move. colourAt(c, r) is the colour ReadCell finds
    // there, from the screen or from a copy of the board.
    template <typename ColourAt>
    inline int Run(const ColourAt& colourAt, int column, int row, Direction step, Mover mover)
    {
        const int own = PieceColour(mover);
        const int opponent = PieceColour(Opponent(mover));
        int count = 0;
        // Off the grid every read lands on one pixel beside the board, which
        // is never a piece's colour; the walk is bounded all the same, as no
        // straight line of the board is longer than a row.
        for (int k = 1; k <= BoardColumns; ++k) {
            const int colour = colourAt(column + k * step.columnStep, row + k * step.rowStep);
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
    template <typename ColourAt> unsigned TowardsOpponent(const ColourAt& colourAt, int column, int row, Mover mover)
    {
        const int opponent = PieceColour(Opponent(mover));
        unsigned towards = 0;
        for (std::size_t direction = 0; direction < Directions.size(); ++direction) {
            const Direction step = Directions[direction];
            const bool next = colourAt(column + step.columnStep, row + step.rowStep) == opponent;
            towards |= static_cast<unsigned>(next) << direction;
        }
        return towards;
    }

    // The direction of the lowest bit set.
    Direction DirectionOfBit(unsigned towards)
    {
        return Directions[static_cast<std::size_t>(std::countr_zero(towards))];
    }

    template <typename ColourAt> int TotalOf(const ColourAt& colourAt, int column, int row, Mover mover)
    {
        int total = 0;
        for (unsigned towards = TowardsOpponent(colourAt, column, row, mover); towards != 0; towards &= towards - 1)
            total += Run(colourAt, column, row, DirectionOfBit(towards), mover);
        return total;
    }

    template <typename ColourAt> bool CapturesAnything(const ColourAt& colourAt, int column, int row, Mover mover)
    {
        for (unsigned towards = TowardsOpponent(colourAt, column, row, mover); towards != 0; towards &= towards - 1) {
            if (Run(colourAt, column, row, DirectionOfBit(towards), mover) > 0)
                return true;
        }
        return false;
    }

    // The colours of the cells as ReadCell finds them on the screen.
    struct ScreenColours {
        const Game& game;
        int operator()(int column, int row) const { return ReadCell(game, column, row); }
    };

    // The sample points of the board's cells and of the ring of cells just
    // off it (columns 0 and 24, rows 0 and 15), read once as ReadCell reads
    // them, kept as one mask a column for each of the Blank, red and white
    // colours: bit r of a column's mask for row r. A rating of every blank
    // cell, which changes nothing, then follows the runs of a whole column
    // at once with a few shifts and ands instead of reading each cell again
    // for every run that passes it. A run goes on only over the opponent's
    // pieces, so while no cell of the ring shows a piece's colour every run
    // ends inside the copy, and every colour it meets is the one the screen
    // holds.
    class ColumnMasks {
    public:
        static constexpr int RingColumns = BoardColumns + 2;
        static constexpr int RingRows = BoardRowCount + 2;
        using Masks = std::array<std::uint32_t, RingColumns>;

        // Reads no column yet: Load reads one, LoadAll all of them.
        explicit ColumnMasks(const Game& game)
            : board(game)
        {
            // ReadCell's sample points, each row's looked up once, and where
            // each row starts in the pixel array.
            const std::uint8_t* const pixels = game.machine.Pixels().data();
            for (int row = 0; row < RingRows; ++row) {
                const int y = RowEdge(game, row) + 1;
                const auto at = static_cast<std::size_t>(row);
                sampleY[at] = y;
                rowsOnScreen = rowsOnScreen && static_cast<unsigned>(y) < unsigned { ScreenHeight };
                rowStart[at] = rowsOnScreen ? pixels + static_cast<std::ptrdiff_t>(y) * ScreenWidth : pixels;
            }
        }
        void LoadAll()
        {
            for (int column = 0; column < RingColumns; ++column)
                Load(static_cast<std::size_t>(column));
        }
        // Reads the column unless it has been read already.
        void LoadOnce(std::size_t column)
        {
            if ((loaded >> column & 1U) == 0)
                Load(column);
        }
        // False when some run might have to be read beyond the columns read.
        [[nodiscard]] bool RunsStayInside() const { return ringPieces == 0; }
        // Rows 1..14: the ring's own Blank cells start no run.
        static constexpr std::uint32_t BoardRowBits = ((std::uint32_t { 1 } << BoardRowCount) - 1) << 1;
        Masks blank {};
        Masks red {};
        Masks white {};

    private:
        void Load(std::size_t column)
        {
            const int x = ColumnEdge(board, static_cast<int>(column)) + 1;
            // The three masks side by side in one word, each row's colour
            // added with one look-up and no branch.
            std::uint64_t lanes = 0;
            if (rowsOnScreen && static_cast<unsigned>(x) < unsigned { ScreenWidth }) {
                // Every sample point of the column lies on the screen, where
                // ReadPixel is the byte of the pixel array at y x ScreenWidth
                // + x: the bytes are read straight from the array, without
                // ReadPixel's test of the bounds at every cell.
                for (int row = 0; row < RingRows; ++row)
                    lanes |= LanesOfColour(rowStart[static_cast<std::size_t>(row)][x]) << row;
            } else {
                for (int row = 0; row < RingRows; ++row)
                    lanes |= LanesOfColour(board.machine.ReadPixel(x, sampleY[static_cast<std::size_t>(row)])) << row;
            }
            const auto redMask = static_cast<std::uint32_t>(lanes >> RedLane) & LaneBits;
            const auto whiteMask = static_cast<std::uint32_t>(lanes >> WhiteLane) & LaneBits;
            blank[column] = static_cast<std::uint32_t>(lanes) & BoardRowBits;
            red[column] = redMask;
            white[column] = whiteMask;
            loaded |= std::uint32_t { 1 } << column;
            // Of columns 0 and 24 every row is the ring's, of the others rows
            // 0 and 15.
            const bool ringColumn = column == 0 || column == RingColumns - 1;
            ringPieces |= (redMask | whiteMask) & (ringColumn ? LaneBits : ~BoardRowBits);
        }
        // Bit 0 of a lane for row 0: Blank's lane first, then red's, then
        // white's.
        static constexpr std::uint32_t LaneBits = (std::uint32_t { 1 } << RingRows) - 1;
        const Game& board;
        std::array<int, RingRows> sampleY {};
        // Where each row's sample points lie in the pixel array, while every
        // row's lies on the screen.
        std::array<const std::uint8_t*, RingRows> rowStart {};
        bool rowsOnScreen = true;
        // Bit c for column c read.
        std::uint32_t loaded = 0;
        // The piece colours shown on the ring of the columns read.
        std::uint32_t ringPieces = 0;
    };

    // The mask of the cells one step away in a direction of rows: bit r
    // moves to bit r + rowStep.
    template <int RowStep> constexpr std::uint32_t StepRows(std::uint32_t mask)
    {
        if constexpr (RowStep > 0)
            return mask << RowStep;
        else if constexpr (RowStep < 0)
            return mask >> -RowStep;
        else
            return mask;
    }

    // Adds to totals, for every Blank cell, what a placement there captures
    // in one direction. The runs starting in a column are followed together:
    // after k steps the mask front holds the cells k steps away from those
    // Blank cells whose k - 1 nearest cells that way are all the opponent's;
    // where the cell reached is the mover's own, the k - 1 between are
    // captured, and only where it is the opponent's does the run go on. The
    // copy's ring holds no piece, so every run has ended by the time it
    // would step out of the copy.
    template <int ColumnStep, int RowStep>
    void AddRunsOf(
        const ColumnMasks& masks, const ColumnMasks::Masks& own, const ColumnMasks::Masks& opponent, CellTable& totals)
    {
        for (int column = 1; column <= BoardColumns; ++column) {
            auto at = static_cast<std::size_t>(column + ColumnStep);
            std::uint32_t front = StepRows<RowStep>(masks.blank[static_cast<std::size_t>(column)]) & opponent[at];
            for (int k = 2; front != 0; ++k) {
                front = StepRows<RowStep>(front);
                at += ColumnStep;
                // Bit r of front stands for the Blank cell k rows back.
                const int record = RecordNumber(column, -k * RowStep);
                for (std::uint32_t closed = front & own[at]; closed != 0; closed &= closed - 1)
                    totals[static_cast<std::size_t>(record + std::countr_zero(closed))] += k - 1;
                front &= opponent[at];
            }
        }
    }

    // The order of the directions does not matter to a sum; they are
    // written out so that each is followed with steps known in advance.
    CellTable TotalsOf(const ColumnMasks& masks, Mover mover)
    {
        const ColumnMasks::Masks& own = mover == Mover::Red ? masks.red : masks.white;
        const ColumnMasks::Masks& opponent = mover == Mover::Red ? masks.white : masks.red;
        CellTable totals {};
        AddRunsOf<1, 0>(masks, own, opponent, totals);
        AddRunsOf<-1, 0>(masks, own, opponent, totals);
        AddRunsOf<0, -1>(masks, own, opponent, totals);
        AddRunsOf<0, 1>(masks, own, opponent, totals);
        AddRunsOf<1, 1>(masks, own, opponent, totals);
        AddRunsOf<1, -1>(masks, own, opponent, totals);
        AddRunsOf<-1, 1>(masks, own, opponent, totals);
        AddRunsOf<-1, -1>(masks, own, opponent, totals);
        return totals;
    }

    // Whether some Blank cell of the column captures in one direction, the
    // runs followed as in AddRunsOf and the columns read as they are
    // reached. False also as soon as a column read shows a piece on the
    // ring, where the masks are no longer the whole story.
    template <int ColumnStep, int RowStep>
    bool CaptureFrom(ColumnMasks& masks, const ColumnMasks::Masks& own, const ColumnMasks::Masks& opponent, int column)
    {
        auto at = static_cast<std::size_t>(column + ColumnStep);
        masks.LoadOnce(at);
        if (!masks.RunsStayInside())
            return false;
        std::uint32_t front = StepRows<RowStep>(masks.blank[static_cast<std::size_t>(column)]) & opponent[at];
        while (front != 0) {
            front = StepRows<RowStep>(front);
            at += ColumnStep;
            masks.LoadOnce(at);
            if (!masks.RunsStayInside())
                return false;
            if ((front & own[at]) != 0)
                return true;
            front &= opponent[at];
        }
        return false;
    }

    // Whether some Blank cell captures, column by column, a column read only
    // when a run reaches it: the search mostly ends within the first few
    // columns. Exact while RunsStayInside() holds afterwards; which cell is
    // found first does not matter.
    bool AnyCaptureOf(ColumnMasks& masks, Mover mover)
    {
        const ColumnMasks::Masks& own = mover == Mover::Red ? masks.red : masks.white;
        const ColumnMasks::Masks& opponent = mover == Mover::Red ? masks.white : masks.red;
        for (int column = 1; column <= BoardColumns && masks.RunsStayInside(); ++column) {
            masks.LoadOnce(static_cast<std::size_t>(column));
            if (masks.blank[static_cast<std::size_t>(column)] == 0)
                continue;
            if (CaptureFrom<1, 0>(masks, own, opponent, column) || CaptureFrom<-1, 0>(masks, own, opponent, column)
                || CaptureFrom<0, -1>(masks, own, opponent, column) || CaptureFrom<0, 1>(masks, own, opponent, column)
                || CaptureFrom<1, 1>(masks, own, opponent, column) || CaptureFrom<1, -1>(masks, own, opponent, column)
                || CaptureFrom<-1, 1>(masks, own, opponent, column)
                || CaptureFrom<-1, -1>(masks, own, opponent, column))
                return masks.RunsStayInside();
        }
        return false;
    }

    template <typename ColourAt> CellTable TotalsOf(const ColourAt& colourAt, Mover mover)
    {
        CellTable totals {};
        for (int column = 1; column <= BoardColumns; ++column) {
            for (int row = 1; row <= BoardRowCount; ++row) {
                if (StateOfColour(colourAt(column, row)) == CellState::Blank)
                    totals[static_cast<std::size_t>(RecordNumber(column, row))] = TotalOf(colourAt, column, row, mover);
            }
        }
        return totals;
    }

    template <typename ColourAt> bool AnyCaptureOf(const ColourAt& colourAt, Mover mover)
    {
        for (int column = 1; column <= BoardColumns; ++column) {
            for (int row = 1; row <= BoardRowCount; ++row) {
                if (StateOfColour(colourAt(column, row)) == CellState::Blank
                    && CapturesAnything(colourAt, column, row, mover))
                    return true;
            }
        }
        return false;
    }

} // namespace

int RunCount(Game& game, int column, int row, int direction, Mover mover)
{
    return Run(ScreenColours { game }, column, row, Directions.at(static_cast<std::size_t>(direction)), mover);
}

int CaptureTotal(Game& game, int column, int row, Mover mover)
{
    return TotalOf(ScreenColours { game }, column, row, mover);
}

CellTable CaptureTotals(Game& game, Mover mover)
{
    ColumnMasks masks(game);
    masks.LoadAll();
    return masks.RunsStayInside() ? TotalsOf(masks, mover) : TotalsOf(ScreenColours { game }, mover);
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
        ColumnMasks masks(game);
        const bool found = AnyCaptureOf(masks, Mover::Red);
        result = (masks.RunsStayInside() ? found : AnyCaptureOf(ScreenColours { game }, Mover::Red)) ? 1 : 0;
    });
}

} // namespace zorvano
