// The autopilot: where a red piece captures, what the screen asks, how the
// cursor gets to a cell, and whole games played to their end in keyboard and
// mouse mode, each checked against the board the game ended on.
#include "app/runner_support.hpp"
#include "board/capture_rule.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace zorvano {
namespace {

    using test::Json;
    using test::RunRunner;

    // Tests the autopilot in layers, from its rules up to whole games. Boards written as rows of
    // letters go either straight to the capture search or, through a Scene, onto a drawn screen,
    // where the autopilot's quick pixel readers must agree with the slower cell-by-cell ones.
    // Screen looks put together by hand then check the prompt it recognises, and single OnIdle
    // calls on a laid-out human turn check the keys or the click it answers with. The last layer
    // runs the program through RunRunner and judges its exit code and JSON report. Tests with a
    // Scene call BuildBoard before they lay out pieces or use the grid coordinates.
    struct CaptureCase {
        const char* what;
        std::vector<std::pair<Cell, char>> pieces;
        char mover;
        std::vector<Cell> expected;
    };

    // Fills all 14 rows of 23 letters with rest, then writes the pieces over it in their order, so
    // a cell named twice keeps its last letter. Cells count from 1 and name the column first,
    // while the rows are indexed from 0 and row first: Cell { 5, 3 } lands in board[2][4]. Nothing
    // checks the range, so a cell must lie within columns 1 to 23 and rows 1 to 14.
    BoardLetterRows BoardWith(const std::vector<std::pair<Cell, char>>& pieces, char rest)
    {
        BoardLetterRows board;
        board.fill(std::string(23, rest));
        for (const auto& [cell, letter] : pieces)
            board[static_cast<std::size_t>(cell.row - 1)][static_cast<std::size_t>(cell.column - 1)] = letter;
        return board;
    }

    TEST(AutopilotChoice, CapturingCellsFollowTheCaptureRule)
    {
        // Every case fills the rest of the board with blocked cells, so only
        // the cells named can be blank.
        const CaptureCase cases[] = {
            { "one white between", { { { 1, 1 }, 'B' }, { { 2, 1 }, 'W' }, { { 3, 1 }, 'R' } }, 'R', { { 1, 1 } } },
            { "a long run",
                { { { 1, 1 }, 'B' }, { { 2, 1 }, 'W' }, { { 3, 1 }, 'W' }, { { 4, 1 }, 'W' }, { { 5, 1 }, 'R' } }, 'R',
                { { 1, 1 } } },
            { "run ends at a blank", { { { 1, 1 }, 'B' }, { { 2, 1 }, 'W' }, { { 3, 1 }, 'B' } }, 'R', {} },
            { "run ends at a blocked cell",
                { { { 1, 1 }, 'B' }, { { 2, 1 }, 'W' }, { { 3, 1 }, 'L' }, { { 4, 1 }, 'R' } }, 'R', {} },
            { "run ends at an unknown colour",
                { { { 1, 1 }, 'B' }, { { 2, 1 }, 'W' }, { { 3, 1 }, 'N' }, { { 4, 1 }, 'R' } }, 'R', {} },
            { "run ends at the edge", { { { 21, 1 }, 'B' }, { { 22, 1 }, 'W' }, { { 23, 1 }, 'W' } }, 'R', {} },
            { "own piece next to it", { { { 1, 1 }, 'B' }, { { 2, 1 }, 'R' }, { { 3, 1 }, 'W' } }, 'R', {} },
            { "up", { { { 5, 3 }, 'B' }, { { 5, 2 }, 'W' }, { { 5, 1 }, 'R' } }, 'R', { { 5, 3 } } },
            { "down-left", { { { 5, 3 }, 'B' }, { { 4, 4 }, 'W' }, { { 3, 5 }, 'R' } }, 'R', { { 5, 3 } } },
            { "up-left to the corner", { { { 3, 3 }, 'B' }, { { 2, 2 }, 'W' }, { { 1, 1 }, 'R' } }, 'R', { { 3, 3 } } },
            { "nothing to trap", { { { 1, 14 }, 'B' }, { { 23, 14 }, 'R' } }, 'R', {} },
            { "white's view", { { { 1, 1 }, 'B' }, { { 2, 1 }, 'R' }, { { 3, 1 }, 'W' } }, 'W', { { 1, 1 } } },
            { "column by column",
                { { { 3, 1 }, 'B' }, { { 4, 1 }, 'W' }, { { 5, 1 }, 'R' }, { { 1, 5 }, 'B' }, { { 1, 6 }, 'W' },
                    { { 1, 7 }, 'R' } },
                'R', { { 1, 5 }, { 3, 1 } } },
        };
        // The vectors are compared in order, not as sets, so the search must go down column 1
        // before it turns to column 2. The "column by column" case pins this: (1, 5) has to come
        // before (3, 1), although it lies in a lower row.
        for (const CaptureCase& test : cases)
            EXPECT_EQ(CapturingCells(BoardWith(test.pieces, 'L'), test.mover), test.expected) << test.what;
    }

    TEST(AutopilotChoice, ALongRunAcrossTheBoardCaptures)
    {
        // Row 14 becomes a blank in column 1, white in columns 2 to 22 and red in column 23. The
        // indexes 1 to 21 of the loop are those 21 white cells, the longest run that still leaves
        // room for a cell at either end. The rest of the board is blank here, so the test only
        // asks that (1, 14) is among the cells found.
        BoardLetterRows board = BoardWith({ { { 1, 14 }, 'B' }, { { 23, 14 }, 'R' } }, 'B');
        for (std::size_t column = 1; column < 22; ++column)
            board[13][column] = 'W';
        const std::vector<Cell> cells = CapturingCells(board, 'R');
        EXPECT_NE(std::find(cells.begin(), cells.end(), Cell { 1, 14 }), cells.end());
    }

    TEST(AutopilotChoice, AgreesWithTheGamesCaptureRuleOnRandomBoards)
    {
        // The autopilot works the rule out for itself from the board's
        // letters, as a player does; on every board the cells it finds must
        // be the ones where the game's own rule captures, for either side.
        test::Scene scene;
        scene.BuildBoard();
        // A fixed seed gives the same boards on every run with the same standard library, so the
        // board number in a failure message is enough to find the board again.
        std::mt19937 random { 1990 };
        // Also the bar for the check at the end: more capturing cells than boards must turn up,
        // counted over both sides.
        constexpr int Boards = 300;
        int capturingCells = 0;
        for (int board = 0; board < Boards; ++board) {
            // Boards from nearly empty to nearly full, some with many blocked cells.
            const std::array<int, 4> weights { 2 + board % 9, 1 + board % 4, 3, 3 };
            // The weights stand in the order of the letters "BLRW", which the drawn number
            // indexes. Board 0 has the weights 2, 1, 3, 3, so about 2 cells in 9 are blank; board
            // 8 has 10, 1, 3, 3, about 10 in 17. Since 9 and 4 share no factor, the blank and
            // blocked weights go through all their 36 pairings before they repeat.
            std::discrete_distribution<int> letter(weights.begin(), weights.end());
            BoardLetterRows rows;
            for (std::string& row : rows) {
                row.clear();
                for (int column = 0; column < BoardColumns; ++column)
                    row += "BLRW"[letter(random)];
            }
            // The board goes onto the screen and is read back before either rule is asked. If the
            // two differed, the game's rule would judge another board than the one written, and a
            // mismatch further down would say nothing about the autopilot.
            scene.LayOut(rows);
            const BoardLetterRows seen = scene.Letters();
            ASSERT_EQ(seen, rows) << "board " << board << " was not laid out as written";
            for (const auto& [letterOfMover, mover] :
                { std::pair { 'R', Mover::Red }, std::pair { 'W', Mover::White } }) {
                // Built column by column and from the top row down, the order CapturingCells
                // keeps, because the two lists are compared element by element. Only blank cells
                // are put to CaptureTotal: a cell that is taken is no place for a piece, whatever
                // its lines would capture.
                std::vector<Cell> byTheRule;
                for (int column = 1; column <= BoardColumns; ++column) {
                    for (int row = 1; row <= BoardRowCount; ++row) {
                        if (seen[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] == 'B'
                            && CaptureTotal(scene.game, column, row, mover) > 0)
                            byTheRule.push_back({ column, row });
                    }
                }
                capturingCells += static_cast<int>(byTheRule.size());
                ASSERT_EQ(CapturingCells(seen, letterOfMover), byTheRule)
                    << "board " << board << ", " << letterOfMover << " to move:\n"
                    << testing::PrintToString(seen);
            }
        }
        // Guards against a hollow pass: if hardly a board allowed a capture, the comparisons above
        // would mostly hold empty lists against empty lists and agree whatever the rule said.
        EXPECT_GT(capturingCells, Boards) << "the boards hardly ever allow a capture";
    }

    TEST(AutopilotChoice, MasksHoldEveryLetterOfAColumn)
    {
        // Column 1: red, white, blank, a colour of no letter, then blocked
        // cells; column 2 blocked throughout.
        const BoardMasks masks = MasksOfLetters(
            BoardWith({ { { 1, 1 }, 'R' }, { { 1, 2 }, 'W' }, { { 1, 3 }, 'B' }, { { 1, 4 }, 'N' } }, 'L'));
        // A column is four lanes of 16 bits, from the lowest up red, white, blank and blocked,
        // with row r at bit r of its lane. In column 1, red in row 1 gives 0x0002, white in row 2
        // gives 0x0004, blank in row 3 gives 0x0008, and blocked rows 5 to 14 give 0x7FE0; row 4,
        // of no letter, sets no bit at all. A column blocked throughout has bits 1 to 14, 0x7FFE.
        // Columns 0 and 24 lie outside the board and stay empty.
        EXPECT_EQ(masks.columns[0], 0u);
        EXPECT_EQ(masks.columns[1], 0x7FE0'0008'0004'0002u);
        EXPECT_EQ(masks.columns[2], 0x7FFE'0000'0000'0000u);
        EXPECT_EQ(masks.columns[24], 0u);
    }

    TEST(AutopilotScreen, ReadsTheBoardAndTheCursorBoxAsTheCellByCellReads)
    {
        // The autopilot reads the sample points and the box corners straight
        // from the pixels; on real screens it must see what ReadCell and the
        // whole search for the box see, box or no box, one or two, a lone
        // corner in the box's colour, and cells of a colour of no letter.
        test::Scene scene;
        scene.BuildBoard();
        Game& game = scene.game;
        Machine& machine = scene.machine;
        std::mt19937 random { 2024 };
        // Draws the frame in colour 12, inset from the grid lines of its cell. The right and
        // bottom edges are measured back from the next grid lines, so ColumnX and RowY are needed
        // one place beyond the cell, up to index 24 and 15.
        const auto drawBox = [&](Cell cell) {
            const auto c = static_cast<std::size_t>(cell.column);
            const auto r = static_cast<std::size_t>(cell.row);
            machine.DrawBox(game.ColumnX[c] + 2, game.RowY[r] + 2, game.ColumnX[c + 1] - 3, game.RowY[r + 1] - 2, 12);
        };
        // The column is drawn before the row, since a braced list is evaluated from left to right;
        // with the fixed seed the cells therefore repeat from run to run.
        const auto anyCell = [&] {
            return Cell { static_cast<int>(random() % 23) + 1, static_cast<int>(random() % 14) + 1 };
        };
        // One row of the table: what is drawn over the board and whether a cursor must then be
        // found. Only a single whole box counts. Two boxes leave it open which one is the cursor,
        // so the answer there is none, as it is for a corner on its own.
        struct BoxCase {
            const char* what;
            int boxes;
            bool loneCorner;
            bool found;
        };
        const BoxCase cases[] = {
            { "no box", 0, false, false },
            { "one box", 1, false, true },
            { "a lone corner", 0, true, false },
            { "one box and a lone corner", 1, true, true },
            { "two boxes", 2, false, false },
        };
        for (int round = 0; round < 8; ++round) {
            for (const BoxCase& test : cases) {
                BoardLetterRows rows;
                for (std::string& row : rows) {
                    row.clear();
                    for (int column = 0; column < BoardColumns; ++column)
                        row += "BLRW"[random() % 4];
                }
                scene.LayOut(rows);
                // A line from a point to itself sets one pixel, which is enough to make the cell
                // read as a colour of no letter. It sits one pixel inside the grid lines and the
                // box begins two inside, so a box drawn later on the same cell does not cover it.
                // The three cells may coincide.
                for (int odd = 0; odd < 3; ++odd) {
                    const Cell cell = anyCell();
                    const int x = game.ColumnX[static_cast<std::size_t>(cell.column)] + 1;
                    const int y = game.RowY[static_cast<std::size_t>(cell.row)] + 1;
                    machine.DrawLine(x, y, x, y, 13);
                }
                // Holds the cell of the box drawn last. While it is empty it equals no cell, so
                // the first box is never drawn anew; after that the loops pick again until a
                // second box, or the lone corner, falls on a different cell.
                std::optional<Cell> box;
                for (int n = 0; n < test.boxes; ++n) {
                    Cell cell = anyCell();
                    while (box == cell)
                        cell = anyCell();
                    drawBox(cell);
                    box = cell;
                }
                if (test.loneCorner) {
                    Cell cell = anyCell();
                    while (box == cell)
                        cell = anyCell();
                    // The same place and colour as the top left corner of a box in this cell, with
                    // the other three corners missing. A search that trusted one corner would
                    // report a cursor here.
                    const int x = game.ColumnX[static_cast<std::size_t>(cell.column)] + 2;
                    const int y = game.RowY[static_cast<std::size_t>(cell.row)] + 2;
                    machine.DrawLine(x, y, x, y, 12);
                }
                // ReadBoardMasks gathers the box corners in the same pass as the pieces, and
                // FindCursorBox then works from them, so the two calls belong together and in this
                // order, on an unchanged screen.
                CornerMasks corners {};
                const BoardMasks read = ReadBoardMasks(game, corners);
                // The expected masks come from the screen, not from rows: the odd pixels have
                // changed up to three cells since rows was laid out.
                EXPECT_EQ(read, MasksOfLetters(scene.Letters())) << test.what << ", round " << round;
                const std::optional<Cell> found = FindCursorBox(game, corners);
                EXPECT_EQ(found, FindCursorBox(game)) << test.what << ", round " << round;
                // Agreement with the whole search is not enough, as both could be wrong in the
                // same way; the table and the cell drawn settle it independently. An EXPECT goes
                // on after a failure, so found is tested again before it is dereferenced.
                EXPECT_EQ(found.has_value(), test.found) << test.what << ", round " << round;
                if (test.found && found) {
                    EXPECT_EQ(*found, *box) << test.what << ", round " << round;
                }
            }
        }
    }

    TEST(AutopilotScreen, ScreenTextReadsEveryCellAsTheMachineDoes)
    {
        // Cells of one colour are read from their pixels alone, the others
        // through the font: on a real screen every cell must read as
        // ReadTextCell reads it, in any colours, on the board or off it.
        test::Scene scene;
        scene.BuildBoard();
        Machine& machine = scene.machine;
        BoardLetterRows rows = test::BlankRows();
        rows[3][4] = 'R';
        rows[6][10] = 'W';
        rows[8][12] = 'L';
        scene.LayOut(rows);
        machine.SetColours(14, 0);
        machine.MoveTextCursor(2, 40);
        machine.PrintLine(" FLIP COIN?  <H>eads <T>ails");
        machine.SetColours(15, 4);
        machine.MoveTextCursor(13, 31);
        machine.PrintLine("ANOTHER GAME (Y/N) ?");
        machine.SetColours(2, 0);
        machine.MoveTextCursor(25, 1);
        machine.PrintLine("| ALL 80 COLUMNS |");
        // Right of the board: a cell of one colour other than 0, and one of
        // two colours over 0.
        machine.FillBox(8 * 77, 8 * 21, 8 * 77 + 7, 8 * 21 + 7, 5);
        // The upper four pixel rows in colour 5 and the lower four in 6 make a cell with two
        // colours and no background 0. It matches no character and must read as '?', whereas the
        // solid cell to its left reads as a blank.
        machine.FillBox(8 * 78, 8 * 21, 8 * 78 + 7, 8 * 21 + 3, 5);
        machine.FillBox(8 * 78, 8 * 21 + 4, 8 * 78 + 7, 8 * 21 + 7, 6);
        for (int row = 1; row <= TextRows; ++row) {
            std::string byCell;
            for (int column = 1; column <= TextColumns; ++column) {
                const int code = machine.ReadTextCell(row, column);
                byCell += code < 0 ? '?' : static_cast<char>(code);
            }
            EXPECT_EQ(ScreenText(machine, row, 1, TextColumns), byCell) << "row " << row;
        }
        // The prompt was printed from column 40 and itself starts with a blank, so reading from
        // column 36 gives five blanks, the ten characters of "FLIP COIN?" and one blank more, 16
        // in all. These fixed texts also catch an error that ScreenText and ReadTextCell might
        // share.
        EXPECT_EQ(ScreenText(machine, 2, 36, 16), "     FLIP COIN? ");
        EXPECT_EQ(ScreenText(machine, 13, 31, 20), "ANOTHER GAME (Y/N) ?");
        EXPECT_EQ(ScreenText(machine, 22, 77, 4), "  ? ");
        EXPECT_EQ(ScreenText(machine, 25, 1, 4), "| AL");
    }

    TEST(AutopilotScreen, ScreenTextMemoReadsAsScreenTextDoes)
    {
        // The memo answers from the lines it kept only while their pixels
        // stay the same: after every change below, on the lines the
        // autopilot reads and others, it must read what ScreenText reads,
        // and see a change in any pixel row of any cell.
        test::Scene scene;
        scene.BuildBoard();
        Machine& machine = scene.machine;
        // One memo serves the whole test. A new one for each change would have no older lines to
        // answer from, and a stale answer could not show.
        ScreenTextMemo memo;
        struct Change {
            const char* what;
            std::function<void()> apply;
        };
        const auto print = [&machine](int foreground, int background, int row, int column, const char* text) {
            machine.SetColours(foreground, background);
            machine.MoveTextCursor(row, column);
            machine.PrintLine(text);
        };
        // The order matters, for each change is applied to the screen the one before it left. The
        // prompt comes back after another has replaced it, the same letters return in another ink,
        // and single pixel rows are touched at the top and the bottom of a cell.
        const std::vector<Change> changes {
            { "the empty screen", [] {} },
            { "a prompt", [&] { print(14, 0, 2, 40, " FLIP COIN?  <H>eads <T>ails"); } },
            { "the same prompt again", [] {} },
            { "another prompt in its place", [&] { print(14, 0, 2, 38, "SAVE SCORE TO DISK (Y/N)?    "); } },
            { "the first prompt back", [&] { print(14, 0, 2, 38, "   FLIP COIN?  <H>eads <T>ails"); } },
            { "another ink", [&] { print(12, 0, 2, 38, "   FLIP COIN?  <H>eads <T>ails"); } },
            { "a cell's top pixel row", [&] { machine.FillBox(8 * 45, 8, 8 * 45 + 7, 8, 12); } },
            { "a cell's bottom pixel row", [&] { machine.FillBox(8 * 46, 15, 8 * 46 + 2, 15, 9); } },
            { "the line's last cell", [&] { machine.FillBox(8 * 79, 12, 8 * 79 + 7, 12, 3); } },
            { "a line lower down", [&] { print(15, 4, 13, 31, "ANOTHER GAME (Y/N) ?"); } },
            { "the line lower down cleared", [&] { machine.FillBox(8 * 30, 8 * 12, 8 * 51 - 1, 8 * 13 - 1, 0); } },
            { "the text screen", [&] { machine.SetTextScreen(); } },
            { "text on the text screen", [&] { print(7, 0, 2, 40, "FLIP COIN?"); } },
            { "the graphics screen again", [&] { machine.SetGraphicsScreen(); } },
        };
        struct Line {
            int row;
            int first;
            int count;
        };
        // The first range ends exactly at column 80 (36 + 45 - 1). The third lies inside the first
        // on the same row, so lines kept for one range must not be handed out for the other. The
        // last would run to column 84, past the end of the line, and must come out as ScreenText
        // gives it.
        const std::vector<Line> lines { { 2, 36, 45 }, { 13, 31, 20 }, { 2, 38, 10 }, { 25, 75, 10 } };
        for (const Change& change : changes) {
            change.apply();
            // Twice: once as it finds the line, once from what it kept.
            for (int round = 0; round < 2; ++round) {
                for (const Line& line : lines) {
                    EXPECT_EQ(memo.Read(machine, line.row, line.first, line.count),
                        ScreenText(machine, line.row, line.first, line.count))
                        << change.what << ", row " << line.row << " from column " << line.first << ", round " << round;
                }
            }
        }
        print(14, 0, 2, 40, " FLIP COIN?  <H>eads <T>ails");
        EXPECT_EQ(memo.Read(machine, 2, 40, 10), " FLIP COIN");
        machine.FillBox(8 * 41, 12, 8 * 48 - 1, 12, 0);
        EXPECT_EQ(memo.Read(machine, 2, 40, 10), ScreenText(machine, 2, 40, 10));
        EXPECT_NE(memo.Read(machine, 2, 40, 10), " FLIP COIN") << "a pixel row of the letters is gone";
    }

    struct PromptCase {
        const char* what;
        ScreenLook look;
        Prompt expected;
    };

    // By default the look of the human's turn: graphics screen, options label in place, no prompt
    // and no result box. Each case changes only what it is about. The message is padded with
    // blanks, or cut, to 45 characters, the width from column 36 to the end of the line.
    ScreenLook LookWith(std::string message, std::string another = std::string(20, ' '), bool box = false)
    {
        message.resize(45, ' ');
        return { .graphics = true,
            .optionsLabel = "<O>PTIONS",
            .messageLine = message,
            .anotherGameLine = another,
            .resultBox = box };
    }

    TEST(AutopilotScreen, ClassifiesWhatTheProgramWaitsFor)
    {
        const std::string blank(45, ' ');
        // The three looks changed here start as the human's turn and differ from it in one field,
        // so a wrong answer points to that field.
        ScreenLook textScreen = LookWith(blank);
        textScreen.graphics = false;
        ScreenLook noLabel = LookWith(blank);
        noLabel.optionsLabel = "         ";
        ScreenLook table = LookWith(blank);
        table.tableLine = " ANY KEY TO RETURN TO GAME";
        // HumanToMove is the answer for a screen that asks nothing, so it must not swallow what is
        // unfamiliar. Questions such as "START OVER (Y/N)?", a passing message, or a result box
        // with no question yet must all give Unknown, or the autopilot would press placement keys
        // into them.
        const PromptCase cases[] = {
            { "coin toss", LookWith("     FLIP COIN?  <H>eads <T>ails"), Prompt::CoinToss },
            { "save score", LookWith("  SAVE SCORE TO DISK (Y/N)?", std::string(20, ' '), true), Prompt::SaveScore },
            { "initials", LookWith("  INPUT INITIALS: AB"), Prompt::InitialsEntry },
            { "score table", table, Prompt::ScoreTable },
            { "another game", LookWith(blank, "ANOTHER GAME (Y/N) ?", true), Prompt::AnotherGame },
            { "human to move", LookWith(blank), Prompt::HumanToMove },
            { "start over", LookWith("          START OVER (Y/N)?"), Prompt::Unknown },
            { "quit", LookWith("    DO YOUR WANT TO QUIT (Y/N) ?"), Prompt::Unknown },
            { "a message", LookWith("     I CANNOT MAKE A MOVE   YOU GO AGAIN"), Prompt::Unknown },
            { "box without a prompt", LookWith(blank, std::string(20, ' '), true), Prompt::Unknown },
            { "text screen", textScreen, Prompt::Unknown },
            { "no options label", noLabel, Prompt::Unknown },
        };
        for (const PromptCase& test : cases)
            EXPECT_EQ(ClassifyScreen(test.look), test.expected) << test.what;
    }

    TEST(AutopilotKeys, CursorKeysGoColumnsFirstThenPlace)
    {
        // Folds the grey flag into the sign, so that one list of numbers checks both the key and
        // whether it is the grey one.
        const auto scans = [](const std::vector<KeyPress>& keys) {
            std::vector<int> codes;
            for (const KeyPress& key : keys)
                codes.push_back(key.grey ? -key.scanCode : key.scanCode);
            return codes;
        };
        // Grey keys are written negative: -77 right, -75 left, -80 down, -72 up.
        EXPECT_EQ(scans(CursorKeys({ 1, 1 }, { 3, 2 })), (std::vector<int> { -77, -77, -80, 57 }));
        // One column to the left, then two rows up, then the key that places, 57. With the cursor
        // already on the cell, as in the next line, that key is all that is sent.
        EXPECT_EQ(scans(CursorKeys({ 5, 5 }, { 4, 3 })), (std::vector<int> { -75, -72, -72, 57 }));
        EXPECT_EQ(scans(CursorKeys({ 7, 7 }, { 7, 7 })), (std::vector<int> { 57 }));
    }

    class AutopilotGame : public ::testing::Test {
    protected:
        test::TempFolder folder;
        // Runs the program on autopilot in the test's own folder, with the extra arguments after
        // the fixed ones. All runs of one test share the folder, so a later run finds the files an
        // earlier one left there. Without a script the autopilot plays from the start.
        test::RunOutput Play(std::vector<std::string> extra, const std::string& script = {})
        {
            std::vector<std::string> args { "--dir", folder.Path().string(), "--json", "--autopilot" };
            args.insert(args.end(), extra.begin(), extra.end());
            return RunRunner(args, script);
        }
        // Checks that the run ended by itself, back on the text screen, with the given number of
        // finished games. mouseActive is the button count given with --mouse, or 0 when the game
        // went by keyboard. An ASSERT leaves only the function it stands in, and that function
        // must return void.
        static void ExpectEnded(const test::RunOutput& run, std::size_t games, int mouseActive)
        {
            ASSERT_EQ(run.exitCode, 0) << run.err;
            ASSERT_TRUE(run.report.has_value()) << run.out;
            const Json& report = *run.report;
            EXPECT_EQ(report.at("end").get<std::string>(), "program-ended");
            EXPECT_EQ(report.at("screen").get<std::string>(), "text");
            EXPECT_EQ(report.at("state").at("mouseActive").get<int>(), mouseActive);
            ASSERT_EQ(report.at("games").size(), games);
            for (std::size_t i = 0; i < games; ++i)
                EXPECT_TRUE(test::EndedProperly(report.at("games")[i])) << "game " << i + 1;
        }
    };

    TEST_F(AutopilotGame, PlaysAGameToTheEndWithTheKeyboard)
    {
        const test::RunOutput run = Play({ "--seed", "1" });
        ExpectEnded(run, 1, 0);
        const Json& state = run.report->at("state");
        EXPECT_EQ(state.at("coinChoice").get<std::string>(), "H");
        EXPECT_EQ(state.at("takeBackAvailable").get<int>(), 1) << "the autopilot placed pieces";
    }

    TEST_F(AutopilotGame, PlaysAGameToTheEndWithTheMouse)
    {
        ExpectEnded(Play({ "--seed", "2", "--mouse", "2" }), 1, 2);
    }

    TEST_F(AutopilotGame, UsesTheKeyboardWhenTheMarkerFileSaysNoMouse)
    {
        // The temporary stream is closed at the end of this statement, so the empty file exists
        // before the program starts. The run still offers a mouse with two buttons; the expected 0
        // shows that the file overrules it.
        std::ofstream(folder.Path() / "NOMOUSE") << "";
        ExpectEnded(Play({ "--seed", "3", "--mouse", "2" }), 1, 0);
    }

    TEST_F(AutopilotGame, PlaysSeveralGamesAndTheFirstPolicy)
    {
        ExpectEnded(Play({ "--seed", "4", "--games", "3", "--policy", "first" }), 3, 0);
        ExpectEnded(Play({ "--seed", "4", "--games", "2", "--policy", "first", "--mouse", "3" }), 2, 3);
    }

    TEST_F(AutopilotGame, TheSameSeedPlaysTheSameGame)
    {
        const test::RunOutput first = Play({ "--seed", "9", "--no-sounds" });
        const test::RunOutput second = Play({ "--seed", "9", "--no-sounds" });
        const test::RunOutput other = Play({ "--seed", "10", "--no-sounds" });
        // The reports are optional and dereferenced below, so a run without one must stop the test
        // here. The boards compared are those of the first game in each report; the run with seed
        // 10 shows that the seed does steer the play.
        ASSERT_TRUE(first.report && second.report && other.report);
        const auto board
            = [](const test::RunOutput& run) { return test::BoardOf(run.report->at("games").at(0).at("board")); };
        EXPECT_EQ(board(first), board(second));
        EXPECT_NE(board(first), board(other));
    }

    TEST_F(AutopilotGame, TakesOverWhereTheScriptEnds)
    {
        // The script calls tails; the autopilot plays from the first move on.
        const test::RunOutput run = Play({ "--seed", "5" }, "key t\n");
        ExpectEnded(run, 1, 0);
        EXPECT_EQ(run.report->at("state").at("coinChoice").get<std::string>(), "T");
    }

    TEST_F(AutopilotGame, StopsLoudlyAtAPromptItDoesNotKnow)
    {
        // N at the human's first wait asks "START OVER (Y/N)?".
        const test::RunOutput run = Play({ "--seed", "1" }, "key h\nkey n\n");
        // Stopping must be visible from outside: a nonzero exit code, the unknown question quoted
        // in the error output, and a report that is still written, with "failed" as its end.
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_NE(run.err.find("START OVER (Y/N)?"), std::string::npos) << run.err;
        ASSERT_TRUE(run.report.has_value());
        EXPECT_EQ(run.report->at("end").get<std::string>(), "failed");
    }

    // The human's wait laid out by hand: a board where only (3, 2) captures,
    // the options label, and in keyboard mode the cursor box on (1, 1).
    struct HumanWait : ::testing::Test {
        test::Scene scene { HeadlessHost::Options { .mouseButtons = 2 } };
        void LayOut(bool cursorBox)
        {
            // The grid comes first, then the pieces, the label and the box over it. The letters
            // put white on (4, 2) and red on (5, 2), so a red piece on (3, 2) traps the white one.
            // Without the label in row 1 the screen would count as unknown and not as the human's
            // turn.
            scene.BuildBoard();
            BoardLetterRows rows = test::BlankRows();
            rows[1][3] = 'W';
            rows[1][4] = 'R';
            scene.LayOut(rows);
            scene.machine.MoveTextCursor(1, 70);
            scene.machine.PrintLine("<O>PTIONS");
            Game& game = scene.game;
            if (cursorBox)
                scene.machine.DrawBox(game.ColumnX[1] + 2, game.RowY[1] + 2, game.ColumnX[2] - 3, game.RowY[2] - 2, 12);
        }
        // The scene's host has a mouse with two buttons in every test here; mouseDriver alone
        // tells the autopilot whether to use it.
        Autopilot MakeAutopilot(bool mouseDriver)
        {
            return Autopilot(scene.game, scene.host,
                { .seed = 1, .policy = AutopilotPolicy::First, .games = 1, .mouseDriver = mouseDriver });
        }
    };

    TEST_F(HumanWait, TheKeyboardCursorIsWalkedToTheCapturingCell)
    {
        LayOut(true);
        Autopilot autopilot = MakeAutopilot(false);
        // A single idle call queues the whole walk, which the waits below take out key by key:
        // from the box on (1, 1) two columns right (77, 77), one row down (80), then 57 to place
        // on (3, 2).
        autopilot.OnIdle();
        std::vector<int> scans;
        for (int i = 0; i < 4; ++i)
            scans.push_back(scene.machine.WaitKeyOrMouse(0).scanCode);
        EXPECT_EQ(scans, (std::vector<int> { 77, 77, 80, 57 }));
    }

    TEST_F(HumanWait, WithAMouseItClicksInTheMiddleOfTheCell)
    {
        LayOut(false);
        ASSERT_EQ(scene.machine.MouseButtons(), 2);
        Autopilot autopilot = MakeAutopilot(true);
        autopilot.OnIdle();
        const InputEvent press = scene.machine.WaitKeyOrMouse(2);
        EXPECT_EQ(press.leftPresses, 1);
        const MousePosition at = scene.machine.GetMousePosition();
        // The middle of a cell 25 pixels wide and 11 high, halves rounded down to 12 and 5. Column
        // 3 starts at x 80, so the click falls on x 92.
        EXPECT_EQ(at.x, scene.game.ColumnX[3] + 12);
        EXPECT_EQ(at.y, scene.game.RowY[2] + 5);
    }

    TEST_F(HumanWait, AnAnswerThatChangesNothingStopsIt)
    {
        LayOut(true);
        Autopilot autopilot = MakeAutopilot(false);
        autopilot.OnIdle();
        try {
            // No key has been taken and no tick has passed since the first call, so the screen
            // cannot have moved on. Answering again would go on for ever; the failure ends it.
            // Should no exception come, FAIL reports that and leaves the test.
            autopilot.OnIdle();
            FAIL() << "the same screen at the same tick was answered again";
        } catch (const AutopilotFailure& failure) {
            EXPECT_NE(failure.message.find("did not take"), std::string::npos) << failure.message;
        }
    }

    TEST_F(HumanWait, APlacementThatLeavesTheBoardAsItWasStopsIt)
    {
        LayOut(true);
        Autopilot autopilot = MakeAutopilot(false);
        autopilot.OnIdle();
        // Time passes, but no piece is placed.
        scene.machine.DelayTicks(20);
        try {
            // The clock has moved on this time, so the check for the same tick does not apply.
            // What stops the autopilot is the board, unchanged since its placement.
            autopilot.OnIdle();
            FAIL() << "a refused placement was tried again";
        } catch (const AutopilotFailure& failure) {
            EXPECT_NE(failure.message.find("refused"), std::string::npos) << failure.message;
        }
    }

    TEST_F(HumanWait, WithoutACursorBoxOrAMouseItGivesUp)
    {
        LayOut(false);
        // The mouse is withheld and no box was drawn, so there is no cell to walk from, although
        // (3, 2) would capture. The very first idle call must fail.
        Autopilot autopilot = MakeAutopilot(false);
        try {
            autopilot.OnIdle();
            FAIL() << "the autopilot found a way to place";
        } catch (const AutopilotFailure& failure) {
            EXPECT_NE(failure.message.find("no cursor box"), std::string::npos) << failure.message;
        }
    }

} // namespace
} // namespace zorvano
