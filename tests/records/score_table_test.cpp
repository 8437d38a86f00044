// The score table: the initials typed at the end of a game, the record
// added to ZORVANO.SCR and the best ten kept in the order the game's passes
// give them, and the table shown over the board by P.
#include "board/score_step.hpp"
#include "flow/flow_scene.hpp"
#include "records/score_table.hpp"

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

    std::string Placeholders(int lines)
    {
        // The form in which a recording writes the lines, without blanks after the commas. With a
        // score of 0 they sink below the games that scored.
        std::string bytes;
        for (int line = 0; line < lines; ++line)
            bytes += "XXX,00/00/00,XXX,0,0\r\n";
        return bytes;
    }

    // A finished game of grid 2 won 57 to 41, on the 15th of March 1990.
    void Finish(Scene& scene, int humanScore = 57)
    {
        // Sets the result directly instead of playing. The date in the records comes from the
        // machine's clock, which StartingAt sets.
        scene.BuildBoard();
        scene.game.GridPattern = 2;
        scene.game.humanScore = humanScore;
        scene.game.computerScore = 41;
    }

    // Typed after a Q in the case of ignored keys, where the Q must still be there at the end: an
    // initial once typed cannot be taken back.
    constexpr KeyPress BackspaceKey { 14 };

    // With no table in the folder, a recording makes one of ten lines: the new record and nine
    // placeholders.
    TEST(RecordScore, FirstGameStartsTheTableAboveNinePlaceholders)
    {
        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        Finish(scene);
        std::string prompt;
        HeadlessHost::ScriptedInput a;
        a.events = { KeyEvent(KeyOf('a')) };
        // The action runs when the key is delivered, before it takes effect. So the A's action
        // still sees the empty prompt, and the action on Enter sees both letters. The strings are
        // captured by reference and have to outlive RecordScore.
        a.action = [&] { prompt = scene.TextRow(2); };
        scene.host.Add(std::move(a));
        std::string typed;
        HeadlessHost::ScriptedInput b;
        b.events = { KeyEvent(KeyOf('B')) };
        scene.host.Add(std::move(b));
        HeadlessHost::ScriptedInput enter;
        enter.events = { KeyEvent(EnterKey) };
        enter.action = [&] { typed = scene.TextRow(2); };
        scene.host.Add(std::move(enter));

        EXPECT_TRUE(RecordScore(scene.game));

        // Offset 37 is text column 38. The 20 characters are the prompt with its blank, 16, then
        // the three places for initials and one blank after them.
        EXPECT_EQ(prompt.substr(37, 20), "INPUT INITIALS:     ");
        EXPECT_EQ(typed.substr(37, 20), "INPUT INITIALS: AB  ");
        EXPECT_EQ(scene.TextRow(2), std::string(80, ' '));
        EXPECT_EQ(FileBytes(folder.Path() / "ZORVANO.SCR"), "AB,03-15-1990,GRID 2,57,41\r\n" + Placeholders(9));
        // Enter ends the entry at once; the 7 ticks of the next test are spent only after a third
        // letter.
        EXPECT_EQ(scene.host.Ticks(), 0U);
    }

    TEST(RecordScore, TakesUpToThreeLettersAndNothingElse)
    {
        struct Case {
            std::string name;
            std::vector<KeyPress> keys;
            std::string initials;
            std::uint64_t ticks = 0;
        };
        // The third case types 1, Q, blank, Backspace, Esc, comma, R and Enter, and QR is left.
        // The comma matters most: taken as an initial, it would split the field in the file. Small
        // letters are stored as capitals.
        const std::vector<Case> cases {
            { "three letters end it after 7 ticks", { KeyOf('x'), KeyOf('Y'), KeyOf('z') }, "XYZ", 7 },
            { "Enter at once", { EnterKey }, "?", 0 },
            { "digits, blank, Backspace and Esc are ignored",
                { KeyOf('1'), KeyOf('q'), KeyOf(' '), BackspaceKey, EscapeKey, KeyOf(','), KeyOf('r'), EnterKey }, "QR",
                0 },
            { "one letter", { KeyOf('m'), EnterKey }, "M", 0 },
        };
        for (const Case& c : cases) {
            // A new folder for each case, since a recording adds to the table it finds.
            TempFolder folder;
            Scene scene(StartingAt(0, 0, folder.Path()));
            Finish(scene);
            for (const KeyPress& key : c.keys)
                scene.host.AddKey(key);

            EXPECT_TRUE(RecordScore(scene.game)) << c.name;

            EXPECT_EQ(
                FileBytes(folder.Path() / "ZORVANO.SCR"), c.initials + ",03-15-1990,GRID 2,57,41\r\n" + Placeholders(9))
                << c.name;
            EXPECT_EQ(scene.host.Ticks(), c.ticks) << c.name;
        }
    }

    TEST(RecordScore, NoInitialsAreWrittenAsAQuestionMarkBetweenBlanks)
    {
        // The line a finished game adds holds the initials as three
        // characters, blanks included; the rewrite then holds them without
        // the blanks, as the field reader gives them.
        struct Case {
            std::string keys;
            std::string line;
        };
        const std::vector<Case> cases {
            { "\r", " ? ,03-15-1990,GRID 2,57,41\r\n" },
            { "m\r", "M  ,03-15-1990,GRID 2,57,41\r\n" },
            { "ab\r", "AB ,03-15-1990,GRID 2,57,41\r\n" },
            { "xyz", "XYZ,03-15-1990,GRID 2,57,41\r\n" },
        };
        // EnterInitials and NewScoreLine are called directly here, because the blanks that pad the
        // initials to three characters can no longer be seen in the rewritten file. "xyz" needs no
        // Enter, as the third letter ends the entry.
        for (const Case& c : cases) {
            Scene scene(StartingAt(0, 0));
            Finish(scene);
            scene.host.AddText(c.keys);

            const std::string initials = EnterInitials(scene.machine);

            EXPECT_EQ(NewScoreLine(scene.game, initials), c.line) << "keys " << testing::PrintToString(c.keys);
        }

        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        Finish(scene);
        scene.host.AddKey(EnterKey);
        EXPECT_TRUE(RecordScore(scene.game));
        EXPECT_EQ(FileBytes(folder.Path() / "ZORVANO.SCR"), "?,03-15-1990,GRID 2,57,41\r\n" + Placeholders(9));
    }

    std::vector<ScoreRecord> Records(const std::vector<std::pair<std::string, std::string>>& namesAndScores)
    {
        std::vector<ScoreRecord> records;
        // The five fields are the initials, date, grid, player's score and computer's score.
        // SortScores goes by the fourth. Scores are given as text so that a case can hold one that
        // is no number.
        for (const auto& [name, score] : namesAndScores)
            records.push_back({ { name, "03-15-1990", "GRID 1", score, "1" } });
        return records;
    }

    std::vector<std::string> Names(const std::vector<ScoreRecord>& records)
    {
        std::vector<std::string> names;
        for (const ScoreRecord& record : records)
            names.push_back(record.fields[0]);
        return names;
    }

    // The order of equal scores is fixed by the game's own passes and is part of what is tested.
    TEST(SortScores, LargestFirstWithEqualScoresInTheOrderThePassesLeave)
    {
        struct Case {
            std::vector<std::pair<std::string, std::string>> records;
            std::vector<std::string> order;
        };
        // A stable sort would not do: from a 3, b 3, x 5 it would give x, a, b, but x, b, a is
        // expected. In the third case "new" ends up above C although it came after it with the
        // same 40. In the fourth, "7x" counts as 7 and "two" as 0, between 1 and -1.
        const std::vector<Case> cases {
            { { { "x", "5" }, { "a", "3" }, { "b", "3" } }, { "x", "a", "b" } },
            { { { "a", "3" }, { "b", "3" }, { "x", "5" } }, { "x", "b", "a" } },
            { { { "A", "60" }, { "B", "50" }, { "C", "40" }, { "D", "30" }, { "E", "20" }, { "F", "10" }, { "G", "0" },
                  { "H", "0" }, { "I", "0" }, { "J", "0" }, { "new", "40" } },
                { "A", "B", "new", "C", "D", "E", "F", "H", "G", "J", "I" } },
            { { { "a", "two" }, { "b", "-1" }, { "c", "1" }, { "d", "7x" } }, { "d", "c", "a", "b" } },
            { { { "only", "9" } }, { "only" } },
            { {}, {} },
        };
        for (const Case& c : cases) {
            // SortScores works in place, so the failure message builds the records again to show
            // the order they started in.
            std::vector<ScoreRecord> records = Records(c.records);
            SortScores(records);
            EXPECT_EQ(Names(records), c.order) << "from " << testing::PrintToString(Names(Records(c.records)));
        }
    }

    // Ten records and the new one make eleven; the one sorted last is dropped, here I, although G,
    // H and J have the same score of 0.
    TEST(RecordScore, KeepsTheBestTenOfTheTableAndTheNewRecord)
    {
        TempFolder folder;
        PutFile(folder.Path() / "ZORVANO.SCR",
            "A, 01-01-1990, GRID 1, 60, 5\r\n"
            "B,01-02-1990,GRID 2,50,6\r\n"
            "C,01-03-1990,GRID 3,40,7\r\n"
            "D,01-04-1990,GRID 4,30,8\r\n"
            "E,01-05-1990,GRID 5,20,9\r\n"
            "F,01-06-1990,GRID 1,10,10\r\n"
            "G,01-07-1990,GRID 2,0,11\r\n"
            "H,01-08-1990,GRID 3,0,12\r\n"
            "I,01-09-1990,GRID 4,0,13\r\n"
            "J,01-10-1990,GRID 5,0,14\r\n");
        Scene scene(StartingAt(0, 0, folder.Path()));
        // 40 ties with C, so the new record lands above it, as in the third case of the sorting
        // test. The rewrite also drops the blanks after the commas in A's line.
        Finish(scene, 40);
        Type(scene.host, "new");

        EXPECT_TRUE(RecordScore(scene.game));

        EXPECT_EQ(FileBytes(folder.Path() / "ZORVANO.SCR"),
            "A,01-01-1990,GRID 1,60,5\r\n"
            "B,01-02-1990,GRID 2,50,6\r\n"
            "NEW,03-15-1990,GRID 2,40,41\r\n"
            "C,01-03-1990,GRID 3,40,7\r\n"
            "D,01-04-1990,GRID 4,30,8\r\n"
            "E,01-05-1990,GRID 5,20,9\r\n"
            "F,01-06-1990,GRID 1,10,10\r\n"
            "H,01-08-1990,GRID 3,0,12\r\n"
            "G,01-07-1990,GRID 2,0,11\r\n"
            "J,01-10-1990,GRID 5,0,14\r\n");
    }

    // The new record is added after placeholders of the same score 0 and must still come out on
    // top, which again hangs on how the passes treat equal scores.
    TEST(RecordScore, ScoreOfNothingStillComesAboveThePlaceholders)
    {
        TempFolder folder;
        PutFile(folder.Path() / "ZORVANO.SCR",
            "XXX, 00/00/00, XXX, 0, 0\r\n" + std::string("XXX, 00/00/00, XXX, 0, 0\r\n"));
        Scene scene(StartingAt(0, 0, folder.Path()));
        Finish(scene, 0);
        scene.host.AddText("ab\n");

        EXPECT_TRUE(RecordScore(scene.game));

        // Three lines and not ten: placeholders fill up a table only when there was no file, not
        // one that is merely short.
        EXPECT_EQ(FileBytes(folder.Path() / "ZORVANO.SCR"), "AB,03-15-1990,GRID 2,0,41\r\n" + Placeholders(2));
    }

    // Records a game of grid 2 won by the initials with humanScore to 41
    // into the table of the folder.
    void RecordGame(const fs::path& folder, std::string_view initials, int humanScore)
    {
        // Each call is a run of its own, tied to the last one only through the file. The initials
        // must end the entry themselves, by a third letter or by Enter.
        Scene scene(StartingAt(0, 0, folder));
        Finish(scene, humanScore);
        scene.host.AddText(initials);
        EXPECT_TRUE(RecordScore(scene.game)) << initials;
    }

    TEST(RecordScore, ReadsTheFirstThirtyRecordsAndTheNewOneWhateverTheTableHolds)
    {
        // The 31st record has 500 points and would lead the table if it were read. That it is
        // missing from the result shows that reading stops after thirty.
        std::string thirtyAndOne;
        for (int line = 1; line <= 30; ++line)
            thirtyAndOne += "L,03-15-1990,GRID 1,1,1\r\n";
        thirtyAndOne += "FAR,01-01-1990,GRID 1,500,0\r\n";
        struct Case {
            std::string name;
            std::string table;
            std::string after;
        };
        // A quotation left open takes in the rest of the file, line end included, as one field;
        // the record's other four are empty, hence the four commas after it. A record short of a
        // field is written with that field empty. The 87 points put T above the records in all
        // four tables.
        const std::vector<Case> cases {
            { "thirty records and one more", thirtyAndOne,
                "T,03-15-1990,GRID 2,87,41\r\n" + std::string("L,03-15-1990,GRID 1,1,1\r\n")
                    + "L,03-15-1990,GRID 1,1,1\r\n" + "L,03-15-1990,GRID 1,1,1\r\n" + "L,03-15-1990,GRID 1,1,1\r\n"
                    + "L,03-15-1990,GRID 1,1,1\r\n" + "L,03-15-1990,GRID 1,1,1\r\n" + "L,03-15-1990,GRID 1,1,1\r\n"
                    + "L,03-15-1990,GRID 1,1,1\r\n" + "L,03-15-1990,GRID 1,1,1\r\n" },
            { "a quotation left open", "\"OPEN,01-01-1990,GRID 1,50,2\r\n",
                "T,03-15-1990,GRID 2,87,41\r\n\"OPEN,01-01-1990,GRID 1,50,2\r\n\",,,,\r\n" },
            { "a last line without its end", "A,01-01-1990,GRID 1,5,5",
                "T,03-15-1990,GRID 2,87,41\r\nA,01-01-1990,GRID 1,5,5\r\n" },
            { "a record short of its last field", "A,01-01-1990,GRID 1,5\r\n",
                "T,03-15-1990,GRID 2,87,41\r\nA,01-01-1990,GRID 1,5,\r\n" },
        };
        for (const Case& c : cases) {
            TempFolder folder;
            PutFile(folder.Path() / "ZORVANO.SCR", c.table);

            RecordGame(folder.Path(), "t\r", 87);

            EXPECT_EQ(FileBytes(folder.Path() / "ZORVANO.SCR"), c.after) << c.name;
        }
    }

    TEST(RecordScore, QuotedFieldsOfATableChangedByHandStayAsTheyWereRead)
    {
        // Each field read from quotation marks is written back in them, so
        // the table reads the same after every recording: records of five
        // fields, the player's own kept.
        struct Case {
            std::string name;
            std::string table;
            std::string afterTwo;
        };
        // 250 and 99 points stay above the two games of 87, while the third record has 12 and goes
        // below them; there the passes also leave U above T. Quoted blanks are kept, as in " Q ",
        // but those around the unquoted 12 are dropped.
        const std::vector<Case> cases {
            { "a line end inside quotation marks", "\"A\r\nB\",03-15-1990,GRID 1,250,5\r\n",
                "\"A\r\nB\",03-15-1990,GRID 1,250,5\r\n"
                "T,03-15-1990,GRID 2,87,41\r\n"
                "U,03-15-1990,GRID 2,87,41\r\n" },
            { "a comma inside quotation marks", "\"SMITH, J\",01-01-1990,GRID 1,99,3\r\n",
                "\"SMITH, J\",01-01-1990,GRID 1,99,3\r\n"
                "T,03-15-1990,GRID 2,87,41\r\n"
                "U,03-15-1990,GRID 2,87,41\r\n" },
            { "blanks inside quotation marks", "\" Q \",01-01-1990,\"GRID, 4\", 12 ,\"3\"\r\n",
                "U,03-15-1990,GRID 2,87,41\r\n"
                "T,03-15-1990,GRID 2,87,41\r\n"
                "\" Q \",01-01-1990,\"GRID, 4\",12,\"3\"\r\n" },
        };
        for (const Case& c : cases) {
            TempFolder folder;
            PutFile(folder.Path() / "ZORVANO.SCR", c.table);

            // The second recording reads what the first one wrote, so a field that lost its
            // quotation marks on the way would fall apart here.
            RecordGame(folder.Path(), "t\r", 87);
            RecordGame(folder.Path(), "u\r", 87);

            const std::string bytes = FileBytes(folder.Path() / "ZORVANO.SCR");
            EXPECT_EQ(bytes, c.afterTwo) << c.name;
            // A line end or comma that split a field could add records while the text still looked
            // right; the count must be the first record and the two games.
            EXPECT_EQ(ReadScoreRecords(bytes, 30).size(), 3U) << c.name << ": the records as many as were written";
        }
    }

    // The failure has to be told to the caller, by the false, as well as to the player, by the
    // message and two bells.
    TEST(RecordScore, FailedRecordingSaysSoAndWritesNothing)
    {
        // A folder of the table's name: nothing can be written in its place.
        TempFolder folder;
        fs::create_directory(folder.Path() / "ZORVANO.SCR");
        Scene scene(StartingAt(0, 0, folder.Path()));
        Finish(scene);
        Type(scene.host, "abc");
        Film film(scene, 8, 90, { 2 });

        EXPECT_FALSE(RecordScore(scene.game));

        EXPECT_TRUE(film.Showed({ { 2, 38, "DISK ERROR - SCORE NOT SAVED" } }));
        EXPECT_EQ(scene.TextRow(2), std::string(80, ' '));
        EXPECT_EQ(scene.Bells(), 2);
        // 7 ticks after the third letter, then 72 for the message, which is 4 seconds at 18 ticks
        // each.
        EXPECT_EQ(scene.host.Ticks(), 7U + 72U);
        EXPECT_TRUE(fs::is_empty(folder.Path() / "ZORVANO.SCR"));
    }

    TEST(RecordScore, TableOnAFullDiskStaysByteForByte)
    {
        TempFolder folder;
        // The table is a good one with room for another record, so the failing writes alone can
        // stop the recording.
        const std::string table = "OLD,01-01-1990,GRID 1,5,5\r\n";
        PutFile(folder.Path() / "ZORVANO.SCR", table);
        HeadlessHost::Options options = StartingAt(0, 0, folder.Path());
        // Every write fails, as on a full disk.
        options.failWrites = true;
        // The scene takes the options when it is made, so failWrites has to be set before this.
        Scene scene(options);
        Finish(scene);
        Type(scene.host, "abc");

        EXPECT_FALSE(RecordScore(scene.game));

        // The old table must stay until the new one has been written: a recording that emptied the
        // file first would lose OLD here.
        EXPECT_EQ(FileBytes(folder.Path() / "ZORVANO.SCR"), table);
        EXPECT_EQ(scene.Bells(), 2);
    }

    // What the table shows inside the panel: text rows 7 to 19 and 21,
    // columns 11 to 69. Row 20 lies across the panel's inner edge.
    std::vector<std::string> TableRows(const Scene& scene)
    {
        std::vector<std::string> rows;
        // Offset 10 and length 59 are columns 11 to 69. As row 20 is skipped, the last of the 14
        // entries is row 21.
        for (const int row : { 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21 })
            rows.push_back(scene.TextRow(row).substr(10, 59));
        return rows;
    }

    // Checks the table while it is open, from inside the script, and the screen before and after,
    // pixel by pixel.
    TEST(ShowScores, ListsTheRecordsInTheirColumnsAndPutsTheScreenBack)
    {
        TempFolder folder;
        // The records cover fields that are too long next to ones that are empty or fit, so that a
        // cut field meets a neighbour on either side.
        PutFile(folder.Path() / "ZORVANO.SCR",
            "AB,03-15-1990,GRID 2,57,41\r\n"
            "LONGNAMES,a date far too long!,GRID-PATTERN-NUMBER-TWELVE,,12345678\r\n"
            "CD,,,1234567890,\r\n"
            "EF,a date far too long!,,1,2\r\n"
            "GH,,,3,12345678\r\n");
        Scene scene(StartingAt(0, 2, folder.Path()));
        scene.BuildBoard();
        scene.LayOut(PiecesBoard(30, 20));
        scene.game.mouseActive = scene.machine.MouseButtons();
        scene.machine.SetMousePosition(300, 150);
        scene.machine.ShowMousePointer();
        std::vector<int> before;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x)
                before.push_back(scene.machine.ReadPixel(x, y));
        }
        const auto palette = scene.machine.CurrentFrame().palette;
        std::vector<std::string> shown;
        std::string lastCells;
        bool pointerHidden = false;
        HeadlessHost::ScriptedInput close;
        close.events = { KeyEvent(KeyOf('q')), KeyEvent(KeyOf('n')) };
        // Runs when the keys are delivered, while the table waits for one of them. This is the one
        // moment at which its rows and the hidden pointer can be read, because ShowScores has put
        // the board back when it returns.
        close.action = [&] {
            shown = TableRows(scene);
            lastCells = scene.TextRow(10).substr(68, 3);
            pointerHidden = !scene.machine.CurrentFrame().pointerVisible;
        };
        scene.host.Add(std::move(close));

        ShowScores(scene.game);

        const std::string blank(59, ' ');
        // The fields start at offsets 2, 10, 19, 26 and 41 of the panel, and each is cut where the
        // next begins: 8 letters of the name, 9 of the player's score, 7 of the computer's, 15 of
        // the date. The grid label has the 18 that are left up to offset 59. So 1234567 runs
        // straight into the date in the second record.
        EXPECT_EQ(shown,
            (std::vector<std::string> {
                " PLAYER  SCORE  COMPUTER     DATE     GRID PATTERN         ",
                " ------  -----  --------     ----     ------------         ",
                "  AB      57       41     03-15-1990     GRID 2            ",
                "  LONGNAME         1234567a date far too GRID-PATTERN-NUMBE",
                "  CD      123456789                                        ",
                "  EF      1        2      a date far too                   ",
                "  GH      3        1234567                                 ",
                blank,
                blank,
                blank,
                blank,
                blank,
                blank,
                "                ANY KEY TO RETURN TO GAME                  ",
            }));
        // Column 70 is the panel's edge, half black and half cyan, and stays so.
        EXPECT_EQ(lastCells, "E\xDE ") << "the grid label ends at column 69, inside the black";
        EXPECT_TRUE(pointerHidden);
        std::vector<int> after;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x)
                after.push_back(scene.machine.ReadPixel(x, y));
        }
        // Compared inside EXPECT_TRUE, so that a failure does not print two vectors of a whole
        // screen's pixels.
        EXPECT_TRUE(after == before) << "the board is back pixel for pixel";
        // The palette is checked separately, as pixels are read as colour numbers and would not
        // show a change in it.
        EXPECT_EQ(scene.machine.CurrentFrame().palette, palette);
        EXPECT_TRUE(scene.machine.CurrentFrame().pointerVisible);
        EXPECT_EQ(scene.machine.PendingKeys(), 1U) << "only the Q closed the table; the N is the turn's to drop";
    }

    // Showing the table must not create one, unlike a recording, which starts a table when there
    // is none.
    TEST(ShowScores, WithoutATableNothingHappensAndNothingIsWaitedFor)
    {
        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        scene.BuildBoard();
        scene.LayOut(PiecesBoard(30, 20));
        const auto before = scene.Letters();

        // A wait would find the script empty and throw.
        EXPECT_NO_THROW(ShowScores(scene.game));

        EXPECT_EQ(scene.Letters(), before);
        EXPECT_TRUE(scene.host.Sounds().empty());
        EXPECT_EQ(scene.host.Ticks(), 0U);
        // Still no file in the folder, so the next recording will begin with its nine
        // placeholders.
        EXPECT_TRUE(fs::is_empty(folder.Path()));
    }

} // namespace
} // namespace zorvano
