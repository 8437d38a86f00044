// The autopilot reads the screen the way a player does: the prompt line, the
// options label, the game-over box, the board's colours and the cursor box.
// It works out for itself where a red piece captures; of the program it knows
// only the board's geometry and the eight directions a run may take, never
// the game's variables. Every answer must show on the screen; when one does
// not, it stops the run instead of trying again for ever.
#include "app/headless/autopilot.hpp"

#include "board/cells.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zorvano {

namespace {

    constexpr int CursorColour = 12;
    constexpr int BoxEdgeColour = 10;

    constexpr std::string_view CoinPrompt = " FLIP COIN?  <H>eads <T>ails";
    constexpr std::string_view SavePrompt = "SAVE SCORE TO DISK (Y/N)?";
    constexpr std::string_view AnotherPrompt = "ANOTHER GAME (Y/N) ?";
    constexpr std::string_view InitialsPrompt = "INPUT INITIALS:";
    constexpr std::string_view TableLine = ReturnToGameLine;
    // Every third game's score is saved, so that long sessions keep the
    // score file busy.
    constexpr int SaveScoreEvery = 3;
    constexpr KeyPress EnterKey { .scanCode = 28 };
    constexpr std::string_view OptionsLabel = "<O>PTIONS";
    // Text row 1 from this column.
    constexpr int OptionsColumn = 70;
    // The message line as read from column 36: prompts start at 38, 40, 46.
    constexpr int MessageFirstColumn = 36;

    PaddedBoard Padded(const BoardLetterRows& board)
    {
        PaddedBoard padded;
        padded.fill(' ');
        for (std::size_t row = 0; row < board.size(); ++row) {
            const std::size_t length = std::min<std::size_t>(board[row].size(), BoardColumns);
            std::copy_n(board[row].begin(), length, padded.begin() + (row + 1) * PaddedColumns + 1);
        }
        return padded;
    }

    // The field of BoardMasks for each letter, and the field's bit for the
    // colour of each pixel value (none for colours of no letter).
    constexpr int RedField = 0;
    constexpr int WhiteField = 16;
    constexpr int BlankField = 32;
    constexpr int BlockedField = 48;
    constexpr int FieldOfLetter(char letter)
    {
        switch (letter) {
        case 'R':
            return RedField;
        case 'W':
            return WhiteField;
        case 'B':
            return BlankField;
        case 'L':
            return BlockedField;
        default:
            return -1;
        }
    }

    constexpr std::array<std::uint64_t, 256> FieldBitOfColour = [] {
        std::array<std::uint64_t, 256> bits {};
        for (std::size_t colour = 0; colour < bits.size(); ++colour) {
            const int field = FieldOfLetter(LetterOfColour(static_cast<int>(colour)));
            bits[colour] = field < 0 ? 0 : std::uint64_t { 1 } << field;
        }
        return bits;
    }();

    BoardMasks MasksOfPadded(const PaddedBoard& board)
    {
        BoardMasks masks;
        for (int column = 1; column <= BoardColumns; ++column) {
            for (int row = 1; row <= BoardRowCount; ++row) {
                const int field = FieldOfLetter(board[static_cast<std::size_t>(row * PaddedColumns + column)]);
                if (field >= 0)
                    masks.columns[static_cast<std::size_t>(column)] |= std::uint64_t { 1 } << (field + row);
            }
        }
        return masks;
    }

    // Whether every sample point and cursor box corner lies on the screen,
    // so that ReadBoardMasks may index the pixels without ReadPixel's checks.
    bool SamplePointsOnScreen(const Game& game)
    {
        for (int column = 1; column <= BoardColumns; ++column) {
            const int x = ColumnEdge(game, column);
            if (x + 1 < 0 || x + 2 >= ScreenWidth)
                return false;
        }
        for (int row = 1; row <= BoardRowCount; ++row) {
            const int y = RowEdge(game, row);
            if (y + 1 < 0 || y + 2 >= ScreenHeight)
                return false;
        }
        return true;
    }

    // The board as one bit mask a column (bit r for row r), with the border's
    // empty columns 0 and 24 round it: one letter's cells, or the blanks.
    using ColumnMasks = std::array<std::uint32_t, static_cast<std::size_t>(PaddedColumns)>;

    ColumnMasks FieldMasks(const BoardMasks& board, int field)
    {
        ColumnMasks masks {};
        for (std::size_t column = 1; column <= BoardColumns; ++column)
            masks[column] = static_cast<std::uint32_t>(board.columns[column] >> field) & 0xFFFFu;
        return masks;
    }

    // One row up or down within a column's mask (bit r for row r).
    constexpr std::uint32_t RowUp(std::uint32_t cells)
    {
        return cells >> 1;
    }
    constexpr std::uint32_t RowDown(std::uint32_t cells)
    {
        return cells << 1;
    }

    // The blank cells where mover captures, all the board at once. A run
    // starts at one of the mover's pieces and goes on over opponent pieces;
    // a blank cell one step past a run is where a piece closes it. So for
    // each of the eight directions the cells that all the runs reach are
    // found, and a step on from them onto the blanks.
    //
    // Runs in a direction that changes column are found in a sweep over the
    // columns in that direction's order: the runs that reach a column are
    // those that reached the column before it, or start from the mover's
    // pieces there, stepped one on onto opponent pieces. Every step of
    // every run is thereby taken once, so the result is that of following
    // each run step by step. The three directions of one column step (up,
    // level, down) share a sweep, the masks of each column read once for
    // them. Runs straight up or down stay in their column, and are followed
    // there until they grow no more (at most one row a step).
    ColumnMasks CapturingMasks(const BoardMasks& board, char mover)
    {
        const ColumnMasks own = FieldMasks(board, FieldOfLetter(mover));
        const ColumnMasks opponent = FieldMasks(board, FieldOfLetter(mover == 'R' ? 'W' : 'R'));
        const ColumnMasks blank = FieldMasks(board, BlankField);
        ColumnMasks capturing {};
        for (std::size_t column = 1; column <= BoardColumns; ++column) {
            const std::uint32_t from = own[column];
            const std::uint32_t over = opponent[column];
            std::uint32_t up = 0;
            for (std::uint32_t grown = RowUp(from) & over; grown != up; grown = RowUp(from | up) & over)
                up = grown;
            std::uint32_t down = 0;
            for (std::uint32_t grown = RowDown(from) & over; grown != down; grown = RowDown(from | down) & over)
                down = grown;
            capturing[column] = (RowUp(up) | RowDown(down)) & blank[column];
        }
        // From the border column on the side the runs come from; the
        // border's masks are empty.
        for (const int step : { 1, -1 }) {
            std::uint32_t up = 0;
            std::uint32_t level = 0;
            std::uint32_t down = 0;
            for (int column = step > 0 ? 1 : BoardColumns; column >= 1 && column <= BoardColumns; column += step) {
                const auto here = static_cast<std::size_t>(column);
                const std::uint32_t from = own[static_cast<std::size_t>(column - step)];
                const std::uint32_t over = opponent[here];
                capturing[here] |= (RowUp(up) | level | RowDown(down)) & blank[here];
                up = RowUp(from | up) & over;
                level = (from | level) & over;
                down = RowDown(from | down) & over;
            }
        }
        return capturing;
    }

    bool AllBlank(std::string_view text)
    {
        return std::all_of(text.begin(), text.end(), [](char ch) { return ch == ' '; });
    }

    bool HasAt(std::string_view line, std::size_t offset, std::string_view text)
    {
        return line.size() >= offset + text.size() && line.substr(offset, text.size()) == text;
    }

    bool BoxOutlineAt(const Machine& machine, int x0, int y0, int x1, int y1)
    {
        for (int x = x0; x <= x1; ++x) {
            if (machine.ReadPixel(x, y0) != CursorColour || machine.ReadPixel(x, y1) != CursorColour)
                return false;
        }
        for (int y = y0; y <= y1; ++y) {
            if (machine.ReadPixel(x0, y) != CursorColour || machine.ReadPixel(x1, y) != CursorColour)
                return false;
        }
        return true;
    }

    // Every pixel of the text cells is colour 0: they read as blanks. Each
    // of the cells' pixel rows is one stretch of the screen, compared whole
    // with zeros by the library rather than searched.
    bool CellsCleared(const Machine& machine, int row, int first, int count)
    {
        static constexpr std::array<std::uint8_t, static_cast<std::size_t>(TextColumns * 8)> Zeros {};
        const PixelArray& pixels = machine.Pixels();
        const auto length = static_cast<std::size_t>(count * 8);
        for (int y = (row - 1) * 8; y < row * 8; ++y) {
            if (std::memcmp(&pixels[static_cast<std::size_t>(y * ScreenWidth + (first - 1) * 8)], Zeros.data(), length)
                != 0)
                return false;
        }
        return true;
    }

    // Every pixel of text cell (row, column) is of the colour of its first.
    bool CellOfOneColour(const PixelArray& pixels, int row, int column)
    {
        const std::uint8_t* const corner
            = &pixels[static_cast<std::size_t>((row - 1) * 8 * ScreenWidth + (column - 1) * 8)];
        const std::uint64_t same = std::uint64_t { *corner } * 0x0101'0101'0101'0101u;
        for (int y = 0; y < 8; ++y) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, corner + y * ScreenWidth, sizeof eight);
            if (eight != same)
                return false;
        }
        return true;
    }

    void AppendCursorKeys(Cell from, Cell to, std::vector<KeyPress>& keys)
    {
        const KeyPress right { .scanCode = 77, .grey = true };
        const KeyPress left { .scanCode = 75, .grey = true };
        const KeyPress down { .scanCode = 80, .grey = true };
        const KeyPress up { .scanCode = 72, .grey = true };
        for (int column = from.column; column != to.column; column += column < to.column ? 1 : -1)
            keys.push_back(column < to.column ? right : left);
        for (int row = from.row; row != to.row; row += row < to.row ? 1 : -1)
            keys.push_back(row < to.row ? down : up);
        keys.push_back({ .scanCode = 57 });
    }

} // namespace

std::vector<Cell> CapturingCells(const BoardLetterRows& board, char mover)
{
    return CapturingCells(Padded(board), mover);
}

std::vector<Cell> CapturingCells(const PaddedBoard& padded, char mover)
{
    std::vector<Cell> cells;
    CollectCapturingCells(MasksOfPadded(padded), mover, cells);
    return cells;
}

void CollectCapturingCells(const BoardMasks& board, char mover, std::vector<Cell>& cells)
{
    const ColumnMasks capturing = CapturingMasks(board, mover);
    cells.clear();
    for (int column = 1; column <= BoardColumns; ++column) {
        for (std::uint32_t rows = capturing[static_cast<std::size_t>(column)]; rows != 0; rows &= rows - 1)
            cells.push_back({ column, std::countr_zero(rows) });
    }
}

BoardMasks MasksOfLetters(const BoardLetterRows& board)
{
    return MasksOfPadded(Padded(board));
}

BoardMasks ReadBoardMasks(const Game& game, CornerMasks& corners)
{
    corners = {};
    if (!SamplePointsOnScreen(game)) {
        // Tables that reach off the screen read as ReadCell reads them.
        BoardLetterRows letters;
        for (int row = 1; row <= BoardRowCount; ++row) {
            std::string& line = letters[static_cast<std::size_t>(row - 1)];
            line.assign(BoardColumns, ' ');
            for (int column = 1; column <= BoardColumns; ++column) {
                line[static_cast<std::size_t>(column - 1)] = LetterOfColour(ReadCell(game, column, row));
                const int corner = game.machine.ReadPixel(ColumnEdge(game, column) + 2, RowEdge(game, row) + 2);
                corners[static_cast<std::size_t>(column)]
                    |= static_cast<std::uint16_t>(static_cast<unsigned>(corner == CursorColour) << row);
            }
        }
        return MasksOfLetters(letters);
    }
    // The autopilot reads the board at every wait for the player: each
    // row's place in the pixels is found once, and every sample point then
    // read straight from them, its letter's bit taken from a table; the
    // corner one pixel down and right of it is read on the way.
    const PixelArray& pixels = game.machine.Pixels();
    std::array<std::size_t, static_cast<std::size_t>(BoardRowCount + 1)> rowStart {};
    for (int row = 1; row <= BoardRowCount; ++row)
        rowStart[static_cast<std::size_t>(row)] = static_cast<std::size_t>((RowEdge(game, row) + 1) * ScreenWidth);
    BoardMasks masks;
    for (int column = 1; column <= BoardColumns; ++column) {
        const auto x = static_cast<std::size_t>(ColumnEdge(game, column) + 1);
        // From the last row up, each row's bits shifted in at the bottom of
        // every field at once (a field's 16 bits hold the 14 rows and more),
        // and one shift at the end puts row r at bit r.
        std::uint64_t cells = 0;
        unsigned corner = 0;
        for (int row = BoardRowCount; row >= 1; --row) {
            const std::uint8_t* point = &pixels[rowStart[static_cast<std::size_t>(row)] + x];
            cells = cells << 1 | FieldBitOfColour[*point];
            corner = corner << 1 | static_cast<unsigned>(point[ScreenWidth + 1] == CursorColour);
        }
        masks.columns[static_cast<std::size_t>(column)] = cells << 1;
        corners[static_cast<std::size_t>(column)] = static_cast<std::uint16_t>(corner << 1);
    }
    return masks;
}

Prompt ClassifyScreen(const ScreenLook& look)
{
    if (!look.graphics)
        return Prompt::Unknown;
    const std::string_view message = look.messageLine;
    if (HasAt(message, 40 - MessageFirstColumn, CoinPrompt))
        return Prompt::CoinToss;
    if (HasAt(message, 38 - MessageFirstColumn, SavePrompt))
        return Prompt::SaveScore;
    if (HasAt(message, 38 - MessageFirstColumn, InitialsPrompt))
        return Prompt::InitialsEntry;
    if (!AllBlank(message))
        return Prompt::Unknown;
    if (look.tableLine == TableLine)
        return Prompt::ScoreTable;
    if (look.resultBox)
        return look.anotherGameLine == AnotherPrompt ? Prompt::AnotherGame : Prompt::Unknown;
    return look.optionsLabel == OptionsLabel ? Prompt::HumanToMove : Prompt::Unknown;
}

std::vector<KeyPress> CursorKeys(Cell from, Cell to)
{
    std::vector<KeyPress> keys;
    AppendCursorKeys(from, to, keys);
    return keys;
}

std::string ScreenText(const Machine& machine, int row, int first, int count)
{
    // A cell of one colour reads as a blank, as ReadTextCell says; most of a
    // prompt line's cells are, and their pixels say so without the font.
    const bool graphics = machine.Mode() == ScreenMode::Graphics && row >= 1 && row <= TextRows;
    const PixelArray& pixels = machine.Pixels();
    std::string text;
    for (int column = first; column < first + count && column <= TextColumns; ++column) {
        if (graphics && column >= 1 && CellOfOneColour(pixels, row, column)) {
            text += ' ';
            continue;
        }
        const int code = machine.ReadTextCell(row, column);
        text += code < 0 ? '?' : static_cast<char>(code);
    }
    return text;
}

const std::string& ScreenTextMemo::Read(const Machine& machine, int row, int first, int count)
{
    if (machine.Mode() != ScreenMode::Graphics || row < 1 || row > TextRows || first < 1 || count < 1
        || first + count - 1 > TextColumns) {
        unkept = ScreenText(machine, row, first, count);
        return unkept;
    }
    const PixelArray& pixels = machine.Pixels();
    const auto width = static_cast<std::size_t>(count * 8);
    const auto start = static_cast<std::size_t>((row - 1) * 8 * ScreenWidth + (first - 1) * 8);
    for (const Line& line : lines) {
        if (line.row != row || line.first != first || line.count != count)
            continue;
        bool same = true;
        for (std::size_t y = 0; y < 8 && same; ++y)
            same = std::memcmp(&pixels[start + y * ScreenWidth], &line.pixels[y * width], width) == 0;
        if (same)
            return line.text;
    }
    // A new line takes the place of the one kept longest.
    Line& line = lines[linesMet++ % LinesKept];
    line.row = row;
    line.first = first;
    line.count = count;
    line.pixels.resize(8 * width);
    for (std::size_t y = 0; y < 8; ++y)
        std::memcpy(&line.pixels[y * width], &pixels[start + y * ScreenWidth], width);
    line.text = ScreenText(machine, row, first, count);
    return line.text;
}

bool ResultBoxShown(const Machine& machine)
{
    // Corners of the green edge: no cell image ever has colour 10 there.
    return machine.Mode() == ScreenMode::Graphics && machine.ReadPixel(209, 84) == BoxEdgeColour
        && machine.ReadPixel(426, 120) == BoxEdgeColour && machine.ReadPixel(209, 120) == BoxEdgeColour
        && machine.ReadPixel(426, 84) == BoxEdgeColour;
}

std::optional<Cell> FindCursorBox(const Game& game)
{
    std::optional<Cell> found;
    for (int column = 1; column <= BoardColumns; ++column) {
        for (int row = 1; row <= BoardRowCount; ++row) {
            const auto c = static_cast<std::size_t>(column);
            const auto r = static_cast<std::size_t>(row);
            // The outline from (+2, +2) to (+22, +9) inside the cell. Its
            // top-left corner alone turns away almost every cell.
            const int x0 = game.ColumnX[c] + 2;
            const int y0 = game.RowY[r] + 2;
            if (game.machine.ReadPixel(x0, y0) != CursorColour
                || !BoxOutlineAt(game.machine, x0, y0, game.ColumnX[c + 1] - 3, game.RowY[r + 1] - 2))
                continue;
            if (found)
                return std::nullopt;
            found = Cell { column, row };
        }
    }
    return found;
}

std::optional<Cell> FindCursorBox(const Game& game, const CornerMasks& corners)
{
    // The cells in the same order as the whole search, so the answer is
    // the same: a cell whose corner is not in the box's colour is turned
    // away there by that corner alone.
    std::optional<Cell> found;
    for (int column = 1; column <= BoardColumns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        for (unsigned rows = corners[c]; rows != 0; rows &= rows - 1) {
            const int row = std::countr_zero(rows);
            const auto r = static_cast<std::size_t>(row);
            if (!BoxOutlineAt(
                    game.machine, game.ColumnX[c] + 2, game.RowY[r] + 2, game.ColumnX[c + 1] - 3, game.RowY[r + 1] - 2))
                continue;
            if (found)
                return std::nullopt;
            found = Cell { column, row };
        }
    }
    return found;
}

Autopilot::Autopilot(Game& g, HeadlessHost& h, AutopilotOptions o)
    : game(g)
    , host(h)
    , options(o)
    , random(o.seed)
    , initialsRandom(o.seed ^ 0x1A17u)
{
}

const std::string& Autopilot::OptionsLabelText()
{
    // The label stands unchanged for a whole game, so the memo of lines by
    // their pixels reads it through the font again only when it changes.
    return lineTexts.Read(game.machine, 1, OptionsColumn, static_cast<int>(OptionsLabel.size()));
}

ScreenLook Autopilot::Look()
{
    ScreenLook look;
    LookInto(look);
    return look;
}

void Autopilot::LookInto(ScreenLook& look)
{
    // Every field is set as a new look would have it, the strings assigned
    // into the memory they already hold.
    const Machine& machine = game.machine;
    look.graphics = machine.Mode() == ScreenMode::Graphics;
    look.resultBox = false;
    look.tableLine.clear();
    look.anotherGameLine.clear();
    if (!look.graphics) {
        look.optionsLabel.clear();
        look.messageLine.clear();
        return;
    }
    look.optionsLabel = OptionsLabelText();
    const int messageLength = TextColumns - MessageFirstColumn + 1;
    // Most waits find the line empty; its pixels say so faster than the font.
    if (CellsCleared(machine, 2, MessageFirstColumn, messageLength))
        look.messageLine.assign(static_cast<std::size_t>(messageLength), ' ');
    else
        look.messageLine = lineTexts.Read(machine, 2, MessageFirstColumn, messageLength);
    look.resultBox = ResultBoxShown(machine);
    // The panel's cyan edge and black inside at its top-left corner.
    if (machine.ReadPixel(55, 36) == 3 && machine.ReadPixel(80, 47) == 0)
        look.tableLine = lineTexts.Read(machine, 21, 26, static_cast<int>(TableLine.size()));
    if (look.resultBox)
        look.anotherGameLine = lineTexts.Read(machine, 13, 31, static_cast<int>(AnotherPrompt.size()));
}

void Autopilot::OnIdle()
{
    LookInto(current);
    const ScreenLook& look = current;
    const BoardMasks board = ReadBoardMasks(game, corners);
    CheckProgress(look, board);
    switch (ClassifyScreen(look)) {
    case Prompt::CoinToss:
        Type('H');
        return;
    case Prompt::SaveScore:
        Type((gamesEnded + 1) % SaveScoreEvery == 0 ? 'Y' : 'N');
        return;
    case Prompt::InitialsEntry:
        TypeInitials();
        return;
    case Prompt::ScoreTable:
        Type(' ');
        return;
    case Prompt::AnotherGame:
        ++gamesEnded;
        Type(gamesEnded < options.games ? 'Y' : 'N');
        return;
    case Prompt::HumanToMove:
        PlaceRedPiece(board);
        return;
    case Prompt::Unknown:
        break;
    }
    Fail("the screen asks for something the autopilot does not know", look);
}

void Autopilot::CheckProgress(const ScreenLook& look, const BoardMasks& board)
{
    // The same screen at the same tick means the last answer changed nothing.
    const std::uint64_t tick = host.Ticks();
    if (lastTick == tick && look == lastLook && board == lastBoard)
        Fail("the program did not take the autopilot's last answer", look);
    lastTick = tick;
    lastLook = look;
    lastBoard = board;
}

void Autopilot::Type(char character)
{
    if (const std::optional<KeyPress> key = KeyForCharacter(character))
        host.AddKey(*key);
}

void Autopilot::TypeInitials()
{
    // None to three letters; fewer than three end with Enter.
    const unsigned letters = initialsRandom() % 4;
    for (unsigned n = 0; n < letters; ++n)
        Type(static_cast<char>('A' + initialsRandom() % 26));
    if (letters < 3)
        host.AddKey(EnterKey);
}

void Autopilot::PlaceRedPiece(const BoardMasks& board)
{
    // Every move that takes adds a piece, so the same board at the next turn
    // means the placement was refused.
    if (board == lastMoveBoard)
        Fail("the program refused the autopilot's placement", Look());
    lastMoveBoard = board;

    CollectCapturingCells(board, 'R', choices);
    if (choices.empty())
        Fail("it is the human's turn but no cell captures", Look());
    const Cell target = Choose(choices);
    if (const std::optional<Cell> cursor = FindCursorBox(game, corners)) {
        keys.clear();
        AppendCursorKeys(*cursor, target, keys);
        for (const KeyPress& key : keys)
            host.AddKey(key);
        return;
    }
    // The pointer may be hidden at the human's turn (a game's end hides it
    // more often than the next game shows it), but the driver still counts
    // the presses, so a player with a mouse clicks all the same.
    if (!options.mouseDriver)
        Fail("there is no cursor box on the screen and no mouse to click with", Look());
    const auto c = static_cast<std::size_t>(target.column);
    const auto r = static_cast<std::size_t>(target.row);
    host.AddClick((game.ColumnX[c] + game.ColumnX[c + 1]) / 2, (game.RowY[r] + game.RowY[r + 1]) / 2);
}

Cell Autopilot::Choose(const std::vector<Cell>& cells)
{
    if (options.policy == AutopilotPolicy::First)
        return cells.front();
    // The generator's numbers are the same on every library; a distribution's
    // are not, so the pick is reduced by hand.
    return cells[random() % cells.size()];
}

void Autopilot::Fail(const std::string& what, const ScreenLook& look) const
{
    std::string message = "autopilot: " + what + " (tick " + std::to_string(host.Ticks()) + ")";
    if (!look.graphics) {
        message += "; the text screen is shown";
    } else {
        message += "; row 2 from column 36: \"" + look.messageLine + "\"";
        message += "; row 1 from column 70: \"" + look.optionsLabel + "\"";
        if (look.resultBox)
            message += "; row 13 from column 31: \"" + look.anotherGameLine + "\"";
    }
    throw AutopilotFailure { message };
}

} // namespace zorvano
