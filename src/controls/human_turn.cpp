// The human's turn: the wait for a key or a mouse press, the keyboard cursor,
// the one-letter commands and the placement of a red piece. The wait starts
// afresh after everything that leaves the turn with the human.
#include "controls/human_turn.hpp"

#include "board/aids.hpp"
#include "board/board_rows.hpp"
#include "board/capture_rule.hpp"
#include "board/cells.hpp"
#include "board/cues.hpp"
#include "board/cursor_box.hpp"
#include "board/score_step.hpp"
#include "controls/command_keys.hpp"
#include "controls/covering_commands.hpp"
#include "records/score_table.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace zorvano {

namespace {

    struct Cell {
        int column = 0;
        int row = 0;
    };

    // After the redrawn board has covered the old box, the keyboard cursor
    // starts again from cell (1, 1), drawn afresh by the next wait.
    void TakeBackCommand(Game& game)
    {
        TakeBack(game);
        if (game.mouseActive == 0) {
            game.cursorShown = 0;
            game.cursorColumn = 1;
            game.cursorRow = 1;
        }
    }

    // The start of every wait: the keyboard is flushed, the cursor box drawn
    // on its cell in keyboard play if it is not there yet, and the turn then
    // waits for a key or a mouse press. Keys typed during the computer's move
    // or an animation are lost here; mouse presses are counted by the driver
    // and survive until they are read.
    InputEvent AwaitInput(Game& game)
    {
        Machine& machine = game.machine;
        machine.FlushKeyboard();
        if (game.mouseActive == 0 && game.cursorShown == 0) {
            game.cursorUnderColour = ColourUnderCursorBox(game, game.cursorColumn, game.cursorRow);
            DrawCursorBox(game, game.cursorColumn, game.cursorRow, CursorBoxColour);
        }
        game.cursorShown = 1;
        MarkLegalCells(game);
        return machine.WaitKeyOrMouse(game.mouseActive);
    }

    // The cell strictly inside whose edges the point lies; a point on a grid
    // line, on the frame or off the board is in none.
    std::optional<Cell> CellAtPoint(const Game& game, int x, int y)
    {
        std::optional<Cell> cell;
        int column = 0;
        int row = 0;
        for (int a = 1; a <= BoardColumns; ++a) {
            if (ColumnEdge(game, a) < x && x < ColumnEdge(game, a + 1))
                column = a;
        }
        for (int b = 1; b <= BoardRowCount; ++b) {
            if (RowEdge(game, b) < y && y < RowEdge(game, b + 1))
                row = b;
        }
        if (column != 0 && row != 0)
            cell = Cell { column, row };
        return cell;
    }

    // Red, White, Blocked and the frame's cyan; any other colour is taken as
    // a blank cell.
    bool IsRefusedColour(int colour)
    {
        return colour == RedPieceColour || colour == WhitePieceColour || colour == BlockedColour
            || colour == FrameColour;
    }

    // A refused point or cell: a beep, and the wait goes on with the cursor
    // box where it was.
    void Refuse(Game& game)
    {
        CueBeep(game.machine);
        if (game.mouseActive != 0)
            game.machine.ShowMousePointer();
    }

    std::optional<Step> Place(Game& game, int x, int y)
    {
        const std::optional<Cell> cell = CellAtPoint(game, x, y);
        if (!cell || IsRefusedColour(ReadCell(game, cell->column, cell->row))) {
            Refuse(game);
            return std::nullopt;
        }
        // The take-back snapshot is replaced by every attempt on an accepted
        // cell, before it is known whether the placement captures anything.
        CaptureBoardRows(game);
        // The marks go with the placement; a refused one gives the
        // computer's last move its marks back, as the board is as it was.
        std::vector<MarkedCell> lastMove = game.aids.lastMove;
        ClearMarks(game);
        if (PlayMove(game, cell->column, cell->row, Mover::Red) == 0) {
            MarkLastMove(game, std::move(lastMove));
            if (game.mouseActive != 0) {
                game.machine.ShowMousePointer();
            } else {
                // The cell images have covered the old box.
                game.cursorShown = 0;
                game.cursorColumn = 1;
                game.cursorRow = 1;
            }
            return std::nullopt;
        }
        if (const auto next = ScoreStep(game))
            return *next;
        game.takeBackAvailable = 1;
        return Step::ComputerTurn;
    }

    std::optional<Step> PlaceWithMouse(Game& game)
    {
        const MousePosition point = game.machine.GetMousePosition();
        game.machine.HideMousePointer();
        return Place(game, point.x, point.y);
    }

    std::optional<Step> PlaceAtCursor(Game& game)
    {
        return Place(game, ColumnEdge(game, game.cursorColumn) + 5, RowEdge(game, game.cursorRow) + 5);
    }

    // An arrow inside its limit erases the box and moves the cursor; the next
    // wait draws the box on the new cell. At the edge nothing changes.
    void MoveCursor(Game& game, Command arrow)
    {
        int column = game.cursorColumn;
        int row = game.cursorRow;
        if (arrow == Command::CursorRight && column < BoardColumns)
            ++column;
        if (arrow == Command::CursorLeft && column > 1)
            --column;
        if (arrow == Command::CursorDown && row < BoardRowCount)
            ++row;
        if (arrow == Command::CursorUp && row > 1)
            --row;
        if (column == game.cursorColumn && row == game.cursorRow)
            return;
        DrawCursorBox(game, game.cursorColumn, game.cursorRow, game.cursorUnderColour);
        game.cursorColumn = column;
        game.cursorRow = row;
        game.cursorShown = 0;
    }

    // The letter commands work in both modes; nothing means the wait goes on.
    std::optional<Step> LetterCommand(Game& game, Command command)
    {
        switch (command) {
        case Command::TakeBack:
            if (game.takeBackAvailable == 1)
                TakeBackCommand(game);
            return std::nullopt;
        case Command::OptionMenu:
            OptionMenu(game);
            return std::nullopt;
        case Command::BossKey:
            BossKey(game);
            return std::nullopt;
        case Command::StartOver:
            return Step::ConfirmStartOver;
        case Command::SaveGame:
            return Step::SaveGame;
        case Command::LoadGame:
            return Step::LoadGame;
        case Command::Quit:
            return Step::ConfirmQuit;
        case Command::ToggleSound:
            ToggleSound(game.machine);
            return std::nullopt;
        case Command::ShowScores:
            ShowScores(game);
            return std::nullopt;
        case Command::None:
        case Command::Place:
        case Command::CursorRight:
        case Command::CursorLeft:
        case Command::CursorDown:
        case Command::CursorUp:
            return std::nullopt;
        }
        return std::nullopt;
    }

    bool IsCursorKey(Command command)
    {
        return command == Command::Place || command == Command::CursorRight || command == Command::CursorLeft
            || command == Command::CursorDown || command == Command::CursorUp;
    }

    // What one input leads to: a step to hand control to, or nothing when the
    // wait starts again.
    std::optional<Step> Answer(Game& game, const InputEvent& event)
    {
        if (game.mouseActive != 0 && (event.leftPresses > 0 || event.rightPresses > 0))
            return PlaceWithMouse(game);
        const Command command = CommandOfKey(event.character, event.scanCode);
        if (!IsCursorKey(command))
            return LetterCommand(game, command);
        // The space bar and the arrows belong to keyboard play only.
        if (game.mouseActive != 0)
            return std::nullopt;
        if (command == Command::Place)
            return PlaceAtCursor(game);
        MoveCursor(game, command);
        return std::nullopt;
    }

} // namespace

Step HumanTurn(Game& game)
{
    for (;;) {
        const InputEvent event = AwaitInput(game);
        if (const auto next = Answer(game, event))
            return *next;
    }
}

} // namespace zorvano
