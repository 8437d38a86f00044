// The saved game as the player uses it: V writes the board to ZORVNO.GM, L
// reads it back and the restore draws it column by column; a missing or
// damaged file costs nothing of the game in progress.
#include "board/layouts.hpp"
#include "board/score_step.hpp"
#include "flow/flow_scene.hpp"
#include "opponent/turn_scene.hpp"
#include "records/saved_game.hpp"
#include "records/saved_game_steps.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using namespace test;
    namespace fs = std::filesystem;

    // Red and white at the top left, a white piece in the middle, a blocked
    // cell in the bottom right corner.
    Rows SavedPosition()
    {
        Rows rows = BlankRows();
        Write(rows, 1, 1, "RW");
        Put(rows, 12, 7, 'W');
        Put(rows, 23, 14, 'L');
        return rows;
    }

    // SavedPosition as the file holds it: a line a column, row 1 first.
    constexpr std::string_view SavedPositionFile = "RBBBBBBBBBBBBB\r\n"
                                                   "WBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBWBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBB\r\n"
                                                   "BBBBBBBBBBBBBL\r\n"
                                                   " 2 \r\n";

    // 23 board lines of blanks with the grid line given.
    std::string BlankBoardFile(std::string_view gridLine)
    {
        std::string bytes;
        // Each line is 14 letters with CR and LF, 16 bytes, so the board part takes 23 * 16 = 368
        // bytes and line n starts at byte (n - 1) * 16. The tests that cut or replace lines count
        // on these offsets.
        for (int column = 1; column <= 23; ++column)
            bytes += "BBBBBBBBBBBBBB\r\n";
        // The grid line brings its own line end, so that a case can also give one that has none.
        return bytes + std::string(gridLine);
    }

    // A game in progress: its position drawn, the cursor on (5, 5), the
    // score line printed, BoardRows holding what no capture writes.
    void Prepare(Scene& scene, const Rows& rows)
    {
        // The board has to be built before pieces are laid on it, and the scores have to be set
        // before PrintScoreLine, since RowTwoOfPrepare expects them in text row 2. 11 and 22 fit
        // none of the positions used here, so a recount from the board can be told from scores
        // left alone.
        scene.BuildBoard();
        scene.LayOut(rows);
        Game& game = scene.game;
        game.GridPattern = 2;
        game.humanScore = 11;
        game.computerScore = 22;
        PrintScoreLine(game);
        game.cursorColumn = 5;
        game.cursorRow = 5;
        game.cursorShown = 0;
        game.humanCanMove = 1;
        // Two marks to be found again later: BoardRows[1] still reads "untouched" if neither a
        // save nor an accepted load has filled it, and the 99s must give way to rebuilt weights
        // once a game is restored.
        game.BoardRows.fill("untouched");
        game.CellWeight.fill(99);
    }

    // Runs the saved game's steps from step on, and lists them with the
    // step of another part they end by handing on to (the human's turn),
    // which is not run.
    std::vector<Step> PlayFrom(Scene& scene, Step step)
    {
        // The list is also the loop's state: its last entry is the step to run next. A save goes
        // from { SaveGame } to { SaveGame, HumanTurn }; RunSavedGameStep then returns nothing for
        // HumanTurn and the loop ends, so the last entry is listed but has not been run.
        std::vector<Step> steps { step };
        while (const std::optional<Step> next = RunSavedGameStep(scene.game, steps.back()))
            steps.push_back(*next);
        return steps;
    }

    // The three cursor fields as one value, so that a test compares them together. A shown of 0
    // means that the box is not on the screen and still has to be drawn.
    struct Cursor {
        int column = 0;
        int row = 0;
        int shown = 0;
        friend bool operator==(const Cursor&, const Cursor&) = default;
    };

    // GoogleTest finds this overload through the argument's namespace and uses it in failure
    // messages; without it a mismatch would print as raw bytes.
    void PrintTo(const Cursor& cursor, std::ostream* out)
    {
        *out << "(" << cursor.column << ", " << cursor.row << ")" << (cursor.shown != 0 ? " shown" : " to be drawn");
    }

    // The keyboard cursor as the human's turn next draws it.
    Cursor CursorOf(const Scene& scene)
    {
        return { scene.game.cursorColumn, scene.game.cursorRow, scene.game.cursorShown };
    }

    // Text row 2 of a prepared game with no message on it.
    const std::string RowTwoOfPrepare = "     YOU: 11     COMPUTER: 22   " + std::string(48, ' ');

    // The file with another grid line in place of its last.
    std::string WithGrid(std::string_view file, std::string_view gridLine)
    {
        // The search starts at the last byte but one to pass over the LF that ends the file. For
        // the 373 bytes of SavedPositionFile it finds the LF at 367, so everything from byte 368
        // on is replaced. The file given must therefore end in LF and have a line before its last.
        std::string bytes(file);
        return bytes.replace(bytes.rfind('\n', bytes.size() - 2) + 1, std::string::npos, gridLine);
    }

    // Follows a save from the question to the human's turn: the answer, the file's bytes, the rows
    // kept in the game, both messages, the tone and the wait.
    TEST(SaveGame, YesWritesTheColumnsAndTheGridPatternThenSaysSo)
    {
        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        Prepare(scene, SavedPosition());
        // X and 1 are no answer and are passed over; the question waits on until the Y.
        Type(scene.host, "x1y");
        // The film has to be set up before the steps run, because the question and the message are
        // both wiped by the time they return.
        Film film(scene, 0, 40, { 2 });

        EXPECT_EQ(PlayFrom(scene, Step::SaveGame), (std::vector<Step> { Step::SaveGame, Step::HumanTurn }));

        EXPECT_EQ(FileBytes(folder.Path() / "ZORVNO.GM"), SavedPositionFile);
        // 23 board lines of 16 bytes and the 5 bytes of " 2 " with its line end: 368 + 5 = 373. It
        // guards the expected text itself, which the tests below cut by byte offsets.
        EXPECT_EQ(SavedPositionFile.size(), 373U);
        // Despite the name, an entry of BoardRows is a column, counted from 1, and its letters are
        // the rows from the top down. Entry 12 has its W as letter 7, for the piece on (12, 7).
        EXPECT_EQ(scene.game.BoardRows[1], "RBBBBBBBBBBBBB");
        EXPECT_EQ(scene.game.BoardRows[12], "BBBBBBWBBBBBBB");
        EXPECT_EQ(scene.game.BoardRows[23], "BBBBBBBBBBBBBL");
        EXPECT_TRUE(film.Showed({ { 2, 40, "SAVE THIS GAME TO DISK (Y/N)?" } }));
        EXPECT_TRUE(film.Showed({ { 2, 40, "      GAME SAVED...      " } }));
        EXPECT_EQ(scene.TextRow(2), RowTwoOfPrepare);
        EXPECT_EQ(scene.Tones(), (std::vector<Scene::Tone> { { 800, 0.7 } }));
        EXPECT_EQ(scene.Bells(), 0);
        // The machine's clock runs at 18 ticks a second here, so 2 seconds are 36 ticks, and the 4
        // seconds of the error messages are 72.
        EXPECT_EQ(scene.host.Ticks(), 36U) << "2 seconds on the message";
        EXPECT_EQ(scene.Letters(), SavedPosition());
    }

    // The answer has to be taken before anything is read or written. The file in the way is no
    // valid saved game, just bytes that any write would change, and BoardRows shows that the board
    // was not even collected.
    TEST(SaveGame, NoWipesTheQuestionAndChangesNothing)
    {
        for (const char answer : { 'n', 'N' }) {
            TempFolder folder;
            PutFile(folder.Path() / "ZORVNO.GM", "old\r\n");
            Scene scene(StartingAt(0, 0, folder.Path()));
            Prepare(scene, SavedPosition());
            Type(scene.host, std::string(1, answer));

            (void)PlayFrom(scene, Step::SaveGame);

            EXPECT_EQ(FileBytes(folder.Path() / "ZORVNO.GM"), "old\r\n") << answer;
            EXPECT_EQ(scene.game.BoardRows[1], "untouched") << answer;
            EXPECT_EQ(scene.TextRow(2), RowTwoOfPrepare) << answer;
            EXPECT_TRUE(scene.host.Sounds().empty()) << answer;
            // Without a message there is nothing to wait for, so the turn goes on at once.
            EXPECT_EQ(scene.host.Ticks(), 0U) << answer;
        }
    }

    // The disk refuses the file: a folder of the file's name stands in the
    // way. The user's rights are not what is tested here, so this works for
    // every user.
    TEST(SaveGame, WriteThatFailsSaysDiskErrorAndLeavesWhatWasThere)
    {
        TempFolder folder;
        fs::create_directory(folder.Path() / "ZORVNO.GM");
        Scene scene(StartingAt(0, 0, folder.Path()));
        Prepare(scene, SavedPosition());
        Type(scene.host, "y");
        Film film(scene, 1, 80, { 2 });
        // Tick 30 falls inside the 72 ticks of the message. The N must be thrown away with the
        // wait; left in the queue it would reach the human's turn as a command nobody meant to
        // give.
        scene.host.Add({ .atTick = 30, .events = { KeyEvent(KeyOf('n')) } });

        EXPECT_EQ(SaveGame(scene.game), Step::HumanTurn);

        EXPECT_EQ(scene.host.Ticks(), 72U) << "4 seconds on the message";
        EXPECT_EQ(scene.machine.PendingKeys(), 0U) << "the N typed meanwhile is dropped";
        EXPECT_TRUE(film.Showed({ { 2, 40, "      DISK ERROR - GAME NOT SAVED" } }));
        EXPECT_EQ(scene.TextRow(2), RowTwoOfPrepare);
        // Success and failure sound different: a good save plays a tone and rings no bell, a
        // failed one rings two bells and plays no tone.
        EXPECT_EQ(scene.Bells(), 2);
        EXPECT_TRUE(scene.Tones().empty());
        EXPECT_TRUE(fs::is_directory(folder.Path() / "ZORVNO.GM"));
        // Nothing may be left inside the folder either, such as a half-written file.
        EXPECT_TRUE(fs::is_empty(folder.Path() / "ZORVNO.GM"));
        EXPECT_EQ(scene.Letters(), SavedPosition());
    }

    // SavedPosition with grid 1's two blocks over columns 11 to 13: rows 1 to
    // 5 and 10 to 14.
    Rows SavedPositionWithGridOne()
    {
        // Ten rows of three cells make the 30 blocked cells that the grid number test expects for
        // pattern 1. The white piece on (12, 7) lies between the two blocks, in open row 7, and
        // stays.
        Rows rows = SavedPosition();
        for (const int row : { 1, 2, 3, 4, 5, 10, 11, 12, 13, 14 })
            Write(rows, 11, row, "LLL");
        return rows;
    }

    // The full course of a load, LoadGame to RestoreGame to the human's turn, over a game whose
    // position, scores, grid and cursor all differ from the file's, so that each value checked
    // must have come from the load.
    TEST(LoadGame, GoodFileIsRestoredColumnByColumnWithItsGridBlocks)
    {
        TempFolder folder;
        // The board lines hold no L in columns 11 to 13, so the blocks checked below can come from
        // the grid number alone.
        PutFile(folder.Path() / "ZORVNO.GM", WithGrid(SavedPositionFile, " 1 \r\n"));
        Scene scene(StartingAt(0, 0, folder.Path()));
        Rows other = BlankRows();
        Write(other, 3, 3, "WWRRWW");
        Prepare(scene, other);
        // The list of tones is compared whole further down, so sounds made while preparing must
        // not be in it.
        scene.host.ClearSounds();
        Type(scene.host, "y");
        Film film(scene, 0, 80, { 2 });

        EXPECT_EQ(PlayFrom(scene, Step::LoadGame),
            (std::vector<Step> { Step::LoadGame, Step::RestoreGame, Step::HumanTurn }));

        EXPECT_EQ(scene.Letters(), SavedPositionWithGridOne());
        // Both pixels lie on the left edge of column 12. In row 3 that edge is inside the block
        // over columns 11 to 13 and must be colour 0, as the block is one black area; in row 8,
        // between the blocks, the grid line in colour 3 must still be there.
        EXPECT_EQ(scene.machine.ReadPixel(X(scene, 12), Y(scene, 3) + 5), 0) << "one block, no grid line inside";
        EXPECT_EQ(scene.machine.ReadPixel(X(scene, 12), Y(scene, 8) + 5), 3) << "grid line between open cells";
        EXPECT_EQ(scene.game.BoardRows[2], "WBBBBBBBBBBBBB");
        EXPECT_EQ(scene.game.LoadedGrid, 1);
        EXPECT_EQ(scene.game.GridPattern, 1);
        // The file holds no scores. They are counted again from the restored board, one red piece
        // for the human and two white ones for the computer, and replace the 11 and 22 of the game
        // before.
        EXPECT_EQ(scene.game.humanScore, 1);
        EXPECT_EQ(scene.game.computerScore, 2);
        EXPECT_EQ(scene.TextRow(2), "     YOU: 1     COMPUTER: 2     " + std::string(48, ' '));
        EXPECT_TRUE(film.Showed({ { 2, 40, "LOAD PREVIOUS GAME FROM DISK (Y/N)?" } }));
        EXPECT_TRUE(film.Showed({ { 2, 40, "      GAME RESTORED..." } }));
        // One short tone for each of the 23 columns as it is drawn, then two closing tones: 25 in
        // this order.
        std::vector<Scene::Tone> tones(23, { 100, 0.2 });
        tones.push_back({ 1000, 1 });
        tones.push_back({ 200, 0.5 });
        EXPECT_EQ(scene.Tones(), tones);
        EXPECT_EQ(scene.host.Ticks(), 23U + 8U + 36U) << "a tick a column, 8 ticks, 2 seconds on the message";
        EXPECT_EQ(CursorOf(scene), (Cursor { 1, 1, 0 })) << "the cursor box is drawn afresh on cell (1, 1)";
        // Rebuilt for grid 1 on the restored board: the block's two cells
        // beside (10, 5) and column 10's bonus of 5.
        EXPECT_EQ(scene.game.CellWeight[(10 - 1) * 14 + 5], 7);
        // A cell's place in CellWeight is (column - 1) * 14 + row, so (9, 8) is 8 * 14 + 8 = 120.
        // Had the restore not rebuilt the weights, the 99 from Prepare would still stand here.
        EXPECT_EQ(scene.game.CellWeight[(9 - 1) * 14 + 8], -3);
    }

    // With a mouse in use, the restore puts the pointer on cell (1, 1) instead of leaving the
    // keyboard's cursor box to be drawn.
    TEST(LoadGame, MousePlayerFindsThePointerOnTheFirstCell)
    {
        TempFolder folder;
        PutFile(folder.Path() / "ZORVNO.GM", WithGrid(SavedPositionFile, " 5 \r\n"));
        Scene scene(StartingAt(0, 2, folder.Path()));
        Prepare(scene, BlankRows());
        scene.game.mouseActive = scene.machine.MouseButtons();
        // The pointer starts well away from the first cell, so that finding it at (31, 25) proves
        // it was moved.
        scene.machine.SetMousePosition(300, 150);
        scene.machine.ShowMousePointer();
        Type(scene.host, "Y");

        (void)PlayFrom(scene, Step::LoadGame);

        EXPECT_EQ(scene.Letters(), SavedPosition());
        const Frame frame = scene.machine.CurrentFrame();
        EXPECT_TRUE(frame.pointerVisible);
        EXPECT_EQ(frame.pointerX, 31);
        EXPECT_EQ(frame.pointerY, 25);
        // No cell may carry the keyboard's box while the mouse is in use.
        EXPECT_TRUE(CellsWithBox(scene).empty());
    }

    // A number outside the range does not make the file damaged: the load goes on with pattern 5,
    // which has no blocks.
    TEST(LoadGame, GridNumberOutsideOneToFiveGoesOnAsFive)
    {
        struct Case {
            std::string gridLine;
            int pattern = 0;
            int blockedCells = 0;
        };
        // The board lines are blank, so each blocked cell counted comes from the pattern. " 12 "
        // has to be read as twelve and so becomes 5; a reader that stopped after one digit would
        // lay out the 30 cells of pattern 1. "-3 " likewise must not pass for 3.
        const std::vector<Case> cases {
            { " 1 \r\n", 1, 30 },
            { " 2 \r\n", 2, 33 },
            { " 3 \r\n", 3, 100 },
            { " 4 \r\n", 4, 28 },
            { " 5 \r\n", 5, 0 },
            { " 6 \r\n", 5, 0 },
            { " 0 \r\n", 5, 0 },
            { "-3 \r\n", 5, 0 },
            { " 12 \r\n", 5, 0 },
        };
        for (const Case& c : cases) {
            TempFolder folder;
            PutFile(folder.Path() / "ZORVNO.GM", BlankBoardFile(c.gridLine));
            Scene scene(StartingAt(0, 0, folder.Path()));
            Prepare(scene, BlankRows());
            Type(scene.host, "y");

            (void)PlayFrom(scene, Step::LoadGame);

            EXPECT_EQ(scene.game.GridPattern, c.pattern) << "grid line " << c.gridLine;
            EXPECT_EQ(CountLetter(scene.Letters(), 'L'), c.blockedCells) << "grid line " << c.gridLine;
        }
    }

    // What follows the number on its line is not looked at: "4,1" is 4 and not 41, "  2 7" is 2
    // and not 27. The bare "1" shows that the last line needs no line end.
    TEST(LoadGame, GridNumberEndsAtABlankACommaOrTheLineEnd)
    {
        struct Case {
            std::string gridLine;
            int pattern = 0;
        };
        const std::vector<Case> cases {
            { " 3,\r\n", 3 },
            { "4,1\r\n", 4 },
            { "  2 7\r\n", 2 },
            { "1", 1 },
        };
        for (const Case& c : cases) {
            TempFolder folder;
            PutFile(folder.Path() / "ZORVNO.GM", BlankBoardFile(c.gridLine));
            Scene scene(StartingAt(0, 0, folder.Path()));
            Prepare(scene, BlankRows());
            Type(scene.host, "y");

            // The steps are compared as well, since a refused file would go straight from LoadGame
            // to HumanTurn.
            EXPECT_EQ(PlayFrom(scene, Step::LoadGame),
                (std::vector<Step> { Step::LoadGame, Step::RestoreGame, Step::HumanTurn }))
                << "grid line " << testing::PrintToString(c.gridLine);
            EXPECT_EQ(scene.game.GridPattern, c.pattern) << "grid line " << testing::PrintToString(c.gridLine);
        }
    }

    TEST(LoadGame, NoAnswerWipesTheQuestionAndLeavesTheGame)
    {
        TempFolder folder;
        // The file is a good one, so nothing but the answer can stop this load. The Q before the N
        // is no answer and is passed over.
        PutFile(folder.Path() / "ZORVNO.GM", SavedPositionFile);
        Scene scene(StartingAt(0, 0, folder.Path()));
        Prepare(scene, BlankRows());
        Type(scene.host, "qn");

        EXPECT_EQ(PlayFrom(scene, Step::LoadGame), (std::vector<Step> { Step::LoadGame, Step::HumanTurn }));

        EXPECT_EQ(scene.Letters(), BlankRows());
        EXPECT_EQ(scene.TextRow(2), RowTwoOfPrepare);
        EXPECT_EQ(scene.game.BoardRows[1], "untouched");
        EXPECT_TRUE(scene.host.Sounds().empty());
    }

    // What a load that finds no saved game leaves: two beeps, the message for
    // 4 seconds, the keys typed meanwhile lost, and the game as it was.
    void ExpectRefusedLoad(Scene& scene, const Film& film, std::string_view message, const std::string& name)
    {
        // The caller must have prepared the scene with SavedPosition and made the film before the
        // load, because the expected values here are those of Prepare and the message is already
        // wiped.
        EXPECT_TRUE(film.Showed({ { 2, 40, "      " + std::string(message) } })) << name;
        EXPECT_EQ(scene.TextRow(2), RowTwoOfPrepare) << name;
        EXPECT_EQ(scene.Bells(), 2) << name;
        EXPECT_TRUE(scene.Tones().empty()) << name;
        EXPECT_EQ(scene.Letters(), SavedPosition()) << name;
        EXPECT_EQ(scene.game.BoardRows[1], "untouched") << name;
        EXPECT_EQ(scene.game.humanScore, 11) << name;
        EXPECT_EQ(scene.game.computerScore, 22) << name;
        EXPECT_EQ(scene.game.GridPattern, 2) << name;
        EXPECT_EQ(CursorOf(scene), (Cursor { 5, 5, 0 })) << name << ": the cursor where it was";
    }

    TEST(LoadGame, WithoutASavedGameSaysSo)
    {
        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        Prepare(scene, SavedPosition());
        Type(scene.host, "y");
        Film film(scene, 1, 80, { 2 });
        scene.host.Add({ .atTick = 40, .events = { KeyEvent(KeyOf('q')) } });

        // LoadGame is called by itself: a refusal has to hand on to the human's turn directly,
        // never by way of RestoreGame.
        EXPECT_EQ(LoadGame(scene.game), Step::HumanTurn);

        EXPECT_EQ(scene.host.Ticks(), 72U) << "4 seconds on the message";
        EXPECT_EQ(scene.machine.PendingKeys(), 0U) << "the Q typed meanwhile is dropped";
        ExpectRefusedLoad(scene, film, "NO GAME SAVED ON DISK", "no file");
    }

    TEST(LoadGame, DamagedFileSaysSoAndCostsNothing)
    {
        // If this file were taken, it would show: its board is blank and its grid is 3, while the
        // game in progress has SavedPosition and grid 2.
        const std::string good = BlankBoardFile(" 3 \r\n");
        const auto withLine = [&](int line, std::string_view text) {
            std::string bytes = good;
            bytes.replace(static_cast<std::size_t>(line - 1) * 16, 14, text);
            return bytes;
        };
        struct Case {
            std::string name;
            std::string bytes;
            bool folder = false;
        };
        // The NUL case needs its length given, or the string would end at the NUL. After \x1a a
        // blank must follow, because a B or a 3 next to it would be read as part of the hex
        // number. The oversized file is filled up to 4097 bytes, one more than is accepted.
        const std::vector<Case> cases {
            { "23 lines only", good.substr(0, 23 * 16) },
            { "a comma in a board line", withLine(5, "BBBB,BBBBBBBBB") },
            { "a board line opening with a quotation mark", withLine(1, "\"WBBBBBBBBBBBB") },
            { "a quotation mark after leading blanks", withLine(7, "  \"BBBBBBBBBBB") },
            { "a NUL in a board line", withLine(9, std::string("BBBB\0BBBBBBBBB", 14)) },
            { "a lone CR in a board line", withLine(9, "BBBB\rBBBBBBBBB") },
            { "a lone CR ending the last line", good.substr(0, good.size() - 1) },
            { "the end-of-file byte before the grid line", good.substr(0, 23 * 16) + "\x1a 3 \r\n" },
            { "the end-of-file byte inside a board line", withLine(12, "BBBBBB\x1a BBBBBBB") },
            { "a tab in a board line", withLine(2, "BBBB\tBBBBBBBBB") },
            { "no number in line 24", BlankBoardFile("   \r\n") },
            { "letters in line 24", BlankBoardFile("GRID\r\n") },
            { "an empty line 24", BlankBoardFile("\r\n") },
            { "more than 4096 bytes", good + std::string(4096 - good.size() + 1, 'B') },
            { "a folder of that name", "", true },
        };
        for (const Case& c : cases) {
            TempFolder folder;
            if (c.folder)
                fs::create_directory(folder.Path() / "ZORVNO.GM");
            else
                PutFile(folder.Path() / "ZORVNO.GM", c.bytes);
            Scene scene(StartingAt(0, 0, folder.Path()));
            Prepare(scene, SavedPosition());
            Type(scene.host, "y");
            Film film(scene, 1, 80, { 2 });

            EXPECT_EQ(LoadGame(scene.game), Step::HumanTurn) << c.name;

            EXPECT_EQ(scene.host.Ticks(), 72U) << c.name;
            ExpectRefusedLoad(scene, film, "SAVED GAME IS DAMAGED", c.name);
        }
    }

    // The counterpart of the damaged files: what departs from the written form without leaving a
    // cell in doubt is accepted, and all cases must give the same board.
    TEST(LoadGame, FileTheBoardCanStillBeDrawnFromIsTaken)
    {
        // Pattern 5 adds no blocks, so the restored board can be compared with SavedPosition as it
        // stands.
        const std::string gridFive = WithGrid(SavedPositionFile, " 5 \r\n");
        std::string lfOnly(gridFive);
        for (std::size_t at = lfOnly.find('\r'); at != std::string::npos; at = lfOnly.find('\r'))
            lfOnly.erase(at, 1);
        std::string shortLines(gridFive);
        shortLines.replace(0, 16, "R\r\n");
        std::string otherLetters(gridFive);
        otherLetters.replace(3 * 16, 14, "XwrNlbBBBBBBBB");
        std::string longLines(gridFive);
        longLines.replace(2 * 16, 14, "BBBBBBBBBBBBBBWWWW");
        std::string blanksAround(gridFive);
        blanksAround.replace(16, 14, "   WBBBBBBBBBBBBB   ");
        std::string fullSize(gridFive);
        // Filler after the grid line brings the file to 4096 bytes, the largest size taken; the
        // damaged case of 4097 is the other side of this limit.
        fullSize += std::string(4096 - fullSize.size(), 'x');
        std::string markAfterNumber(gridFive);
        markAfterNumber.replace(markAfterNumber.size() - 2, 2, "\x1a\r\n,\"");
        const std::vector<std::pair<std::string, std::string>> cases {
            { "line ends of LF alone", lfOnly },
            { "a line of one letter", shortLines },
            { "letters that are no cell", otherLetters },
            { "letters past the 14th", longLines },
            { "blanks around a line", blanksAround },
            { "exactly 4096 bytes", fullSize },
            { "the end-of-file byte after the last line", gridFive + "\x1a" },
            { "bytes past the end-of-file byte", gridFive + "\x1a\x1a\0,\"GRID\r" + std::string(100, '\x1a') },
            { "the end-of-file byte right after the number", markAfterNumber },
        };
        for (const auto& [name, bytes] : cases) {
            TempFolder folder;
            PutFile(folder.Path() / "ZORVNO.GM", bytes);
            Scene scene(StartingAt(0, 0, folder.Path()));
            Rows other = BlankRows();
            // A white piece in each of the 23 columns, so that a column the restore failed to
            // redraw would keep one and show.
            other[3] = std::string(23, 'W');
            Prepare(scene, other);
            Type(scene.host, "y");

            EXPECT_EQ(PlayFrom(scene, Step::LoadGame),
                (std::vector<Step> { Step::LoadGame, Step::RestoreGame, Step::HumanTurn }))
                << name;

            EXPECT_EQ(scene.Letters(), SavedPosition()) << name;
            EXPECT_EQ(scene.game.GridPattern, 5) << name;
            EXPECT_EQ(scene.Bells(), 0) << name;
        }
    }

    // The first start second from which a new game's layout is grid
    // pattern grid.
    int SecondLayingOut(int grid)
    {
        // The layout depends on the second at which the machine starts, so the seconds are tried
        // in turn, each with a fresh scene. The calls must come in the same order as in the test
        // that uses the result, or the same second could give another layout.
        for (int second = 0; second < 60; ++second) {
            Scene scene(StartingAt(second));
            scene.BuildBoard();
            ScatterBlockedCells(scene.game);
            LayOutGridPattern(scene.game);
            if (scene.game.GridPattern == grid)
                return second;
        }
        // No second gives this pattern; the caller has to check for it before starting a scene
        // with the value.
        return -1;
    }

    // The pixels inside the grid's blocks, frames left out.
    std::vector<int> BlockPixels(const Scene& scene, int grid)
    {
        std::vector<int> pixels;
        for (const BlockedArea& area : MergedRegions(grid)) {
            // The edge after the block is taken from the next row and column, so for columns 11 to
            // 13 x runs from X(11) + 1 to X(14) - 2. Pixels are gathered in a fixed order, which
            // lets two scenes be compared entry by entry.
            for (int y = Y(scene, area.firstRow) + 1; y <= Y(scene, area.lastRow + 1) - 1; ++y) {
                for (int x = X(scene, area.firstColumn) + 1; x <= X(scene, area.lastColumn + 1) - 2; ++x)
                    pixels.push_back(scene.machine.ReadPixel(x, y));
            }
        }
        return pixels;
    }

    TEST(SavedGame, GameLaidOutInOneRunComesBackInTheNext)
    {
        // Pattern 5 is left out, as it has no blocks whose pixels could be compared.
        for (const int grid : { 1, 2, 3, 4 }) {
            const int second = SecondLayingOut(grid);
            ASSERT_GE(second, 0) << "grid " << grid;
            TempFolder folder;
            Scene first(StartingAt(second, 0, folder.Path()));
            first.BuildBoard();
            ScatterBlockedCells(first.game);
            LayOutGridPattern(first.game);
            ASSERT_EQ(first.game.GridPattern, grid);
            // Letters and counts are taken before the save, as the values the next run has to
            // reach.
            const Rows laidOut = first.Letters();
            const CellCount count = CountCells(first.game);
            Type(first.host, "y");
            ASSERT_EQ(SaveGame(first.game), Step::HumanTurn);

            // The second scene shares nothing with the first but the folder. It starts at another
            // second and lays out no position of its own, so what it shows must come from the
            // file.
            Scene next(StartingAt(30, 0, folder.Path()));
            next.BuildBoard();
            Type(next.host, "y");
            // Up to the human's turn, whose wait would draw the cursor box
            // on cell (1, 1), blocked in grid 3.
            ASSERT_EQ(LoadGame(next.game), Step::RestoreGame);
            ASSERT_EQ(RestoreGame(next.game), Step::HumanTurn);

            EXPECT_EQ(next.Letters(), laidOut) << "grid " << grid;
            EXPECT_EQ(next.game.humanScore, count.humanScore) << "grid " << grid;
            EXPECT_EQ(next.game.computerScore, count.computerScore) << "grid " << grid;
            EXPECT_EQ(next.game.GridPattern, grid);
            const std::vector<int> blocks = BlockPixels(next, grid);
            EXPECT_EQ(blocks, BlockPixels(first, grid)) << "grid " << grid;
            // Equal pixels alone would not do, since both scenes could have the same lines running
            // through a block; here each pixel must also be colour 0.
            EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 0), static_cast<long>(blocks.size()))
                << "grid " << grid << ": the blocks are black throughout";
        }
    }

} // namespace
} // namespace zorvano
