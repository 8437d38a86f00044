// The saved game. The board lives on the screen, so saving reads every cell
// back into BoardRows and restoring draws every cell again from it.
#include "records/saved_game.hpp"

#include "board/board_rows.hpp"
#include "board/cells.hpp"
#include "board/cues.hpp"
#include "board/places.hpp"
#include "board/score_step.hpp"
#include "machine/field_reader.hpp"
#include "opponent/computer_turn.hpp"

#include <string>
#include <vector>

namespace zorvano {

namespace {

    constexpr int BoardLines = 23;
    // The answers' messages take up to 34 cells; the restore's wipe starts
    // one cell early, as it always did.
    constexpr int AnswerWipe = 34;
    constexpr int RestoredWipeColumn = 45;
    constexpr int LoadQuestionWipe = 40;

    bool IsLineEnd(std::string_view bytes, std::size_t at)
    {
        return bytes[at] == '\n' || (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n');
    }

    // The lines of the bytes without their CR LF or LF; a last line without
    // an ending counts too. Nothing when a control character stands anywhere
    // but at a line's end (a NUL, a lone CR, a tab).
    std::optional<std::vector<std::string_view>> TextLines(std::string_view bytes)
    {
        std::vector<std::string_view> lines;
        std::size_t start = 0;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            if (byte >= 32 && byte != 127)
                continue;
            if (!IsLineEnd(bytes, at))
                return std::nullopt;
            lines.push_back(bytes.substr(start, at - start));
            if (bytes[at] == '\r')
                ++at;
            start = at + 1;
        }
        if (start < bytes.size())
            lines.push_back(bytes.substr(start));
        return lines;
    }

    std::string_view WithoutBlanks(std::string_view text)
    {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string_view::npos)
            return {};
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    }

    // The number a line holds as the number field reader takes it: blanks
    // skipped, an optional sign, at least one digit.
    std::optional<int> NumberOfLine(std::string_view line)
    {
        std::string_view field = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
        field = field.substr(0, field.find_first_of(" ,"));
        const std::size_t digits = !field.empty() && (field[0] == '-' || field[0] == '+') ? 1 : 0;
        if (field.size() == digits || field.find_first_not_of("0123456789", digits) != std::string_view::npos)
            return std::nullopt;
        return TextToNumber(field);
    }

    // Asks on the message line; y, Y, n and N answer, every other key is
    // ignored. A no wipes the question with wipe blanks.
    bool Confirmed(Machine& machine, std::string_view question, int wipe)
    {
        ShowMessage(machine, QuestionColumn, question);
        if (machine.WaitKeyInSet("yYnN") == 'Y')
            return true;
        WipeMessage(machine, QuestionColumn, wipe);
        return false;
    }

    // The failure of a load or a save: the question goes, the failure is
    // shown as an answer; the board is not touched.
    void Fail(Game& game, int wipe, std::string_view message)
    {
        WipeMessage(game.machine, QuestionColumn, wipe);
        ShowFailure(game.machine, AnswerColumn, message, AnswerWipe);
    }

    bool WriteSavedGame(Game& game)
    {
        Machine& machine = game.machine;
        if (!machine.OpenFile(1, SavedGameName, FileMode::Output))
            return false;
        bool written = true;
        for (int column = 1; column <= BoardColumns; ++column)
            written = machine.WriteItem(1, game.BoardRows[static_cast<std::size_t>(column)], true) && written;
        written = machine.WriteNumberLine(1, game.GridPattern) && written;
        // Closed in any case: an unfinished file is never put in place.
        return machine.CloseFile(1) && written;
    }

} // namespace

std::optional<SavedGame> ReadSavedGame(std::string_view bytes)
{
    // A file copied or edited with old tools may end in the PC's end-of-file
    // mark; reading stops there, as it does for every text file.
    const std::optional<std::vector<std::string_view>> lines = TextLines(BeforeEndOfFileMark(bytes));
    if (!lines || lines->size() < BoardLines + 1)
        return std::nullopt;
    SavedGame saved;
    for (int column = 1; column <= BoardLines; ++column) {
        const std::string_view letters = WithoutBlanks((*lines)[static_cast<std::size_t>(column - 1)]);
        if (letters.find(',') != std::string_view::npos || letters.starts_with('"'))
            return std::nullopt;
        saved.BoardRows[static_cast<std::size_t>(column)] = std::string(letters);
    }
    const std::optional<int> grid = NumberOfLine((*lines)[BoardLines]);
    if (!grid)
        return std::nullopt;
    saved.LoadedGrid = *grid;
    return saved;
}

Step SaveGame(Game& game)
{
    Machine& machine = game.machine;
    if (!Confirmed(machine, "SAVE THIS GAME TO DISK (Y/N)?", ShortQuestionWipe))
        return Step::HumanTurn;
    WithPointerHidden(machine, game.mouseActive, [&] { CaptureBoardRows(game); });
    if (!WriteSavedGame(game)) {
        Fail(game, AnswerWipe, "DISK ERROR - GAME NOT SAVED");
        return Step::HumanTurn;
    }
    WipeMessage(machine, QuestionColumn, AnswerWipe);
    ShowMessage(machine, AnswerColumn, "GAME SAVED...");
    machine.Sound(800, 0.7);
    machine.DelaySeconds(2);
    WipeMessage(machine, AnswerColumn, AnswerWipe);
    return Step::HumanTurn;
}

Step LoadGame(Game& game)
{
    Machine& machine = game.machine;
    if (!Confirmed(machine, "LOAD PREVIOUS GAME FROM DISK (Y/N)?", LoadQuestionWipe))
        return Step::HumanTurn;
    // Only nothing at all by that name is no saved game; a folder or a file
    // that cannot be read stands where the game should be, and is damaged.
    if (!machine.NameTaken(SavedGameName)) {
        Fail(game, LoadQuestionWipe, "NO GAME SAVED ON DISK");
        return Step::HumanTurn;
    }
    // The whole file is read and checked before the board is cleared, so a
    // damaged one costs nothing of the game in progress.
    const std::optional<std::string> bytes = machine.ReadWholeFile(SavedGameName, SavedGameMaxBytes);
    const std::optional<SavedGame> saved = bytes ? ReadSavedGame(*bytes) : std::nullopt;
    if (!saved) {
        Fail(game, LoadQuestionWipe, "SAVED GAME IS DAMAGED");
        return Step::HumanTurn;
    }
    // Hidden until the restore puts the pointer home on the redrawn board.
    if (game.mouseActive != 0)
        machine.HideMousePointer();
    DrawEmptyBoard(game);
    game.BoardRows = saved->BoardRows;
    game.LoadedGrid = saved->LoadedGrid;
    WipeMessage(machine, QuestionColumn, LoadQuestionWipe);
    return Step::RestoreGame;
}

Step RestoreGame(Game& game)
{
    Machine& machine = game.machine;
    DrawBoardRows(game, game.LoadedGrid);
    RecountScores(game);
    machine.DelayTicks(8);
    ShowMessage(machine, AnswerColumn, "GAME RESTORED...");
    machine.Sound(1000, 1);
    machine.DelaySeconds(2);
    machine.FlushKeyboard();
    WipeMessage(machine, RestoredWipeColumn, AnswerWipe);
    if (game.mouseActive != 0)
        PointerToHome(machine, PointerHomeOnEdge);
    CueClosing(machine);
    game.cursorColumn = 1;
    game.cursorRow = 1;
    game.cursorShown = 0;
    // The game goes on as the loaded one: its next save, its score record
    // and the computer's weights follow the loaded pattern, and the weights
    // are built for the board it now plays on.
    game.GridPattern = game.LoadedGrid >= 1 && game.LoadedGrid <= 5 ? game.LoadedGrid : 5;
    BuildCellWeights(game);
    return Step::HumanTurn;
}

} // namespace zorvano
