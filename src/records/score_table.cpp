// The score table. Recording reads the table, adds the new record and writes
// the best ten back in one whole-file write, so a full or write-protected
// disk leaves the earlier table exactly as it was. Every field is written so
// that it reads back as it was read, so a table changed by hand stays as it
// was read however many recordings follow.
#include "records/score_table.hpp"

#include "board/places.hpp"
#include "machine/field_reader.hpp"

#include <algorithm>
#include <memory>
#include <utility>

namespace zorvano {

namespace {

    // The question and the initials typed after it, and the failure message,
    // take up to 29 cells from PromptColumn.
    constexpr int PromptWipe = 29;
    constexpr int InitialsColumn = 54;
    constexpr int EnterKey = 13;
    // What the entry acts on: a letter, or Enter to end it.
    constexpr std::string_view InitialsKeys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r";
    constexpr std::string_view PlaceholderLine = "XXX, 00/00/00, XXX, 0, 0\r\n";
    constexpr int PlaceholderLines = 10;
    constexpr std::size_t KeptRecords = 10;

    enum Field { Initials, Date, GridLabel, HumanScore, ComputerScore };

    // Where each field stands in the table, and how many cells it may take:
    // up to the next field, the last up to the panel's black inside.
    struct TableColumn {
        Field field = Initials;
        int column = 0;
        std::size_t width = 0;
    };
    constexpr std::array<TableColumn, 5> TableColumns { {
        { Initials, 13, 8 },
        { HumanScore, 21, 9 },
        { ComputerScore, 30, 7 },
        { Date, 37, 15 },
        { GridLabel, 52, 18 },
    } };

    std::string ScoreText(int score)
    {
        std::string text = NumberToText(score);
        Strip(text);
        return text;
    }

    // The table as it stands, or the ten placeholder lines a first recording
    // starts from; nothing when a file is there but cannot be read.
    std::optional<std::string> CurrentTable(Machine& machine)
    {
        if (!machine.FileExists(ScoreFileName)) {
            std::string placeholders;
            for (int line = 0; line < PlaceholderLines; ++line)
                placeholders += PlaceholderLine;
            return placeholders;
        }
        return machine.ReadWholeFile(ScoreFileName, ScoreFileMaxBytes);
    }

    bool WriteTable(Machine& machine, const std::vector<ScoreRecord>& records)
    {
        if (!machine.OpenFile(1, ScoreFileName, FileMode::Output))
            return false;
        bool written = true;
        for (std::size_t k = 0; k < records.size() && k < KeptRecords; ++k)
            written = machine.WriteItem(1, ScoreLine(records[k]), false) && written;
        return machine.CloseFile(1) && written;
    }

    void SayNotRecorded(Machine& machine)
    {
        ShowFailure(machine, PromptColumn, "DISK ERROR - SCORE NOT SAVED", PromptWipe);
    }

} // namespace

std::string EnterInitials(Machine& machine)
{
    ShowMessage(machine, PromptColumn, "INPUT INITIALS:");
    std::string initials;
    for (;;) {
        std::string key = machine.ReadKey(InitialsKeys);
        UpperCase(key);
        const auto character = static_cast<unsigned char>(key.empty() ? 0 : key[0]);
        if (character == EnterKey)
            break;
        if (character < 'A' || character > 'Z')
            continue;
        initials += static_cast<char>(character);
        machine.MoveTextCursor(MessageRow, InitialsColumn);
        machine.PrintLine(initials);
        if (initials.size() == 3) {
            machine.DelayTicks(7);
            break;
        }
    }
    initials = initials.empty() ? " ? " : initials;
    initials.resize(3, ' ');
    WipeMessage(machine, PromptColumn, PromptWipe);
    return initials;
}

std::string NewScoreLine(const Game& game, std::string_view initials)
{
    return std::string(initials) + "," + game.machine.DateText() + ",GRID " + ScoreText(game.GridPattern) + ","
        + ScoreText(game.humanScore) + "," + ScoreText(game.computerScore) + "\r\n";
}

std::vector<ScoreRecord> ReadScoreRecords(std::string_view bytes, std::size_t maxRecords)
{
    std::vector<ScoreRecord> records;
    FieldReader reader(bytes);
    while (!reader.AtEnd() && records.size() < maxRecords) {
        ScoreRecord& record = records.emplace_back();
        for (std::size_t f = 0; f < record.fields.size(); ++f) {
            record.fields[f] = reader.ReadField().value_or(std::string {});
            record.quoted[f] = reader.LastFieldQuoted();
        }
    }
    return records;
}

std::string ScoreLine(const ScoreRecord& record)
{
    // A quoted field holds no quotation mark, as the reader ends it at the
    // next; any other holds no comma, no line end and no blank at either
    // end, and does not open with a quotation mark. So both read back as
    // they are.
    std::string line;
    for (std::size_t f = 0; f < record.fields.size(); ++f) {
        if (f > 0)
            line += ',';
        line += record.quoted[f] ? '"' + record.fields[f] + '"' : record.fields[f];
    }
    return line + "\r\n";
}

void SortScores(std::vector<ScoreRecord>& records)
{
    // Indexed from 1 as the passes are written: for I = 2 to N + 1, for
    // J = N down to I.
    const std::size_t count = records.size();
    auto value = [&](std::size_t k) { return TextToNumber(records[k - 1].fields[HumanScore]); };
    for (std::size_t i = 2; i <= count + 1; ++i) {
        for (std::size_t j = count; j >= i; --j) {
            if (value(j - 1) <= value(j))
                std::swap(records[j - 2], records[j - 1]);
        }
    }
}

bool RecordScore(Game& game)
{
    Machine& machine = game.machine;
    const std::string initials = EnterInitials(machine);
    std::optional<std::string> table = CurrentTable(machine);
    if (!table) {
        SayNotRecorded(machine);
        return false;
    }
    std::vector<ScoreRecord> records = ReadScoreRecords(*table, MaxScoreRecords);
    // The new record is read from a line of its own, as the field reader
    // takes it after an append, so that nothing in the table (thirty records
    // or more, an unclosed quotation, a last line without its end) keeps it
    // out of the sort.
    records.push_back(ReadScoreRecords(NewScoreLine(game, initials), 1).front());
    SortScores(records);
    if (!WriteTable(machine, records)) {
        SayNotRecorded(machine);
        return false;
    }
    return true;
}

void ShowScores(Game& game)
{
    Machine& machine = game.machine;
    if (!machine.FileExists(ScoreFileName))
        return;
    const std::optional<std::string> bytes = machine.ReadWholeFile(ScoreFileName, ScoreFileMaxBytes);
    if (!bytes)
        return;
    // A shorter file leaves the rows it does not fill blank.
    std::vector<ScoreRecord> records = ReadScoreRecords(*bytes, KeptRecords);
    records.resize(KeptRecords);

    WithPointerHidden(machine, game.mouseActive, [&] {
        const auto screen = std::make_unique<ScreenBuffer>();
        machine.SaveScreen(*screen);
        DrawPanel(game);
        PrintAt(machine, 7, 11, " PLAYER  SCORE  COMPUTER     DATE     GRID PATTERN");
        PrintAt(machine, 8, 11, " ------  -----  --------     ----     ------------");
        for (std::size_t k = 0; k < KeptRecords; ++k) {
            const int row = 9 + static_cast<int>(k);
            for (const TableColumn& place : TableColumns)
                PrintAt(machine, row, place.column,
                    std::string_view(records[k].fields[place.field]).substr(0, place.width));
        }
        PrintAt(machine, 21, 26, ReturnToGameLine);
        machine.FlushKeyboard();
        (void)machine.ReadKey();
        machine.RestoreScreen(*screen);
    });
}

} // namespace zorvano
