// The end of a game: the computer's pass, the result box with its tune and
// questions, and the way out of the program.
#include "flow/run_program.hpp"
#include "flow/steps.hpp"
#include "flow_scene.hpp"
#include "opponent/computer_turn.hpp"
#include "opponent/turn_scene.hpp"

#include <gtest/gtest.h>

namespace zorvano::test {
namespace {

    // 36 characters long, so the 38 blanks expected afterwards cover all of it.
    constexpr std::string_view PassMessage = " I CANNOT MAKE A MOVE   YOU GO AGAIN";

    // Red at (1, 1), white at (2, 1): white has nothing to capture, red can
    // take the white piece from (3, 1).
    std::array<std::string, 14> OnlyRedCanMove()
    {
        std::array<std::string, 14> rows = BlankRows();
        rows[0][0] = 'R';
        // The array counts from 0 with the row first, while cells are named column first from 1:
        // rows[0][1] is cell (2, 1).
        rows[0][1] = 'W';
        return rows;
    }

    // Red pieces alone: nobody can capture anything.
    std::array<std::string, 14> NobodyCanMove()
    {
        std::array<std::string, 14> rows = BlankRows();
        rows[3] = "RRRRRRRRRRRRRRRRRRRRRRR";
        return rows;
    }

    TEST(ComputerPassStep, HumanWhoCanMoveGetsTheTurnWithTheCursorOnTheFirstCell)
    {
        Scene scene;
        scene.BuildBoard();
        scene.LayOut(OnlyRedCanMove());
        // Starts the cursor away from the first cell, so that finding it on (1, 1) later proves
        // that the pass moved it.
        scene.game.cursorColumn = 5;
        scene.game.cursorRow = 5;
        Film film(scene, 20, 70, { 2 });

        // The computer's turn does not show the pass itself; it finds no move and hands over to
        // the step under test, whose time is measured from here.
        ASSERT_EQ(ComputerTurn(scene.game), Step::ComputerPassStep);
        const std::uint64_t passStart = scene.host.Ticks();
        EXPECT_EQ(ComputerPassStep(scene.game), Step::HumanTurn);

        // The message stands for 3 seconds at 18 ticks each, 54 ticks in all.
        EXPECT_EQ(scene.host.Ticks() - passStart, 3U * 18U);
        EXPECT_TRUE(film.Showed({ { 2, 40, std::string(PassMessage) } }));
        EXPECT_EQ(scene.TextRow(2).substr(39, 38), std::string(38, ' ')) << "message wiped";
        EXPECT_EQ(scene.Bells(), 1);
        EXPECT_EQ(scene.game.computerPassed, 1);
        EXPECT_EQ(scene.game.humanCanMove, 1);
        EXPECT_EQ(scene.Letters(), OnlyRedCanMove()) << "no score step, no change";

        // The human's wait starts with the cursor box on cell (1, 1).
        EXPECT_THROW((void)RunStep(scene.game, Step::HumanTurn), ScriptEnded);
        // Both checks probe the point 2 pixels inside a cell's corner. Colour 12 there is the
        // cursor box, and 9 on (5, 5) shows that no box was left at the old place. ColumnX and
        // RowY are indexed from 1, like the cells.
        EXPECT_EQ(scene.machine.ReadPixel(scene.game.ColumnX[1] + 2, scene.game.RowY[1] + 2), 12);
        EXPECT_EQ(scene.machine.ReadPixel(scene.game.ColumnX[5] + 2, scene.game.RowY[5] + 2), 9);
    }

    TEST(ComputerPassStep, HumanMoveAfterThePassNamesTheComputerAgain)
    {
        // After the pass the human moves, and the computer is to try again:
        // the indicator says " MY " although the last move was the human's.
        Scene scene;
        scene.BuildBoard();
        scene.LayOut(OnlyRedCanMove());
        ASSERT_EQ(ComputerTurn(scene.game), Step::ComputerPassStep);
        ASSERT_EQ(ComputerPassStep(scene.game), Step::HumanTurn);
        const std::uint64_t moveStart = scene.host.Ticks();
        // The pass has already moved the clock on, so the film is set relative to the present
        // tick; starting at 0 would book moments that are over.
        Film film(scene, moveStart, moveStart + 100, { 13, 14 });
        // Two steps right take the cursor from (1, 1), where the pass put it, to (3, 1), and the
        // space places the piece there.
        scene.host.AddKey(RightArrowKey);
        scene.host.AddKey(RightArrowKey);
        scene.host.AddKey(KeyOf(' '));

        // RunStep carries out a single step and returns the name of the next, so the computer has
        // not moved yet when the board is checked.
        EXPECT_EQ(RunStep(scene.game, Step::HumanTurn), Step::ComputerTurn);

        EXPECT_EQ(scene.Letters()[0].substr(0, 3), "RRR");
        EXPECT_TRUE(film.Showed({ { 13, 39, " MY " }, { 14, 39, "TURN" } }));
        EXPECT_FALSE(film.Showed({ { 13, 39, "YOUR" } }));
    }

    // The take back after the computer's pass brings back the board before
    // the human's placement, which the computer could not answer.
    TEST(ComputerPassStep, TakeBackAfterThePassUndoesTheHumansPlacement)
    {
        // Red takes (2, 2) from (3, 2); white then has nothing, and red has
        // (4, 10).
        Rows before = BlankRows();
        Write(before, 1, 2, "RW");
        // The L at (1, 10) keeps that cell from being blank. Otherwise white could take the red
        // piece at (2, 10) from there and would not have to pass.
        Write(before, 1, 10, "LRW");
        Scene scene(WithMouse());
        LayOutGame(scene, before);
        scene.game.mouseActive = scene.machine.MouseButtons();
        SetBoardMouseRange(scene.machine);
        scene.machine.SetMousePosition(300, 150);
        scene.machine.ShowMousePointer();
        scene.host.AddClick(X(scene, 3) + 12, Y(scene, 2) + 5);
        // The key is used in the second human turn, after the click's move and the pass. Taking
        // back does not leave that turn, which then waits until the script ends.
        scene.host.AddText("t");
        std::vector<Step> steps;
        Step step = Step::HumanTurn;

        try {
            for (;;) {
                // Recorded before it runs, so the step that ends in ScriptEnded is in the list
                // too.
                steps.push_back(step);
                step = RunStep(scene.game, step);
            }
        } catch (const ScriptEnded&) {
        }

        EXPECT_EQ(steps,
            (std::vector<Step> { Step::HumanTurn, Step::ComputerTurn, Step::ComputerPassStep, Step::HumanTurn }));
        EXPECT_EQ(scene.Letters(), before);
        // The move had made it 4 to 1: three red in row 2 and one in row 10, against one white.
        // The take back must restore the count along with the pieces.
        EXPECT_EQ(scene.TextRow(2).substr(0, 32), "     YOU: 2     COMPUTER: 2     ");
    }

    TEST(ComputerPassStep, MousePlayerGetsThePointerBesideTheFirstCell)
    {
        Scene scene(StartingAt(0, 2));
        scene.BuildBoard();
        scene.game.mouseActive = scene.machine.MouseButtons();
        // Hidden beforehand, so a visible pointer afterwards can only come from the pass step.
        scene.machine.HideMousePointer();
        scene.LayOut(OnlyRedCanMove());

        EXPECT_EQ(ComputerPassStep(scene.game), Step::HumanTurn);

        EXPECT_TRUE(scene.machine.CurrentFrame().pointerVisible);
        EXPECT_EQ(scene.machine.GetMousePosition().x, 29);
        EXPECT_EQ(scene.machine.GetMousePosition().y, 22);
    }

    TEST(ComputerPassStep, NeitherSideAbleToMoveEndsTheGame)
    {
        for (int soundOff : { 0, 1 }) {
            Scene scene;
            scene.BuildBoard();
            scene.LayOut(NobodyCanMove());
            scene.machine.soundOff = soundOff;
            Film film(scene, 1, 50, { 2 });

            EXPECT_EQ(ComputerPassStep(scene.game), Step::GameOver) << "soundOff " << soundOff;

            EXPECT_TRUE(film.Showed({ { 2, 40, std::string(PassMessage) } })) << "soundOff " << soundOff;
            EXPECT_EQ(scene.Bells(), soundOff == 0 ? 1 : 0) << "soundOff " << soundOff;
            // The sound setting silences the bell but must not shorten the time the message
            // stands.
            EXPECT_EQ(scene.host.Ticks(), 3U * 18U) << "soundOff " << soundOff;
            EXPECT_EQ(scene.game.humanCanMove, 0) << "soundOff " << soundOff;
        }
    }

    TEST(GameOver, ShowsTheCountAndTheResultInABox)
    {
        // The margin is the difference of the two counts without a sign, 100 - 60 = 40 for either
        // winner, and 0 for a tie. The column differs because the tie text starts two columns
        // further right.
        struct Case {
            int red;
            int white;
            int column;
            std::string result;
            int margin;
        };
        const Case cases[] = {
            { 161, 161, 35, "IT'S A TIE!", 0 },
            { 100, 60, 33, " YOU WON BY 40", 40 },
            { 60, 100, 33, "  I WON BY 40", 40 },
        };
        for (const Case& c : cases) {
            Scene scene;
            scene.BuildBoard();
            scene.LayOut(PiecesBoard(c.red, c.white));
            // Wrong scores on purpose: the step has to count the pieces on the board and replace
            // these, not show what it finds.
            scene.game.humanScore = 1;
            scene.game.computerScore = 2;
            // Taken before the box is drawn, one pixel left of its edge, to prove later that the
            // drawing did not spill over.
            const int besideTheBox = scene.machine.ReadPixel(208, 100);
            Film film(scene, 1, 60, { 12, 14 });
            // Answers the question about saving only. The script then ends at the question about
            // another game, which leaves the box on the screen for the pixel checks.
            Type(scene.host, "n");

            EXPECT_THROW((void)GameOver(scene.game), ScriptEnded) << c.result;

            // Title and result have to stand in one frame, since the result is gone again by the
            // time the step stops.
            EXPECT_TRUE(film.Showed({ { 12, 36, "GAME OVER" }, { 14, c.column, c.result } })) << c.result;
            EXPECT_EQ(scene.game.humanScore, c.red) << c.result;
            EXPECT_EQ(scene.game.computerScore, c.white) << c.result;
            EXPECT_EQ(scene.game.resultMargin, c.margin) << c.result;
            const std::string line
                = " YOU: " + std::to_string(c.red) + "     COMPUTER: " + std::to_string(c.white) + " ";
            EXPECT_EQ(scene.TextRow(2).substr(4, line.size()), line) << c.result;
            // The result is wiped after 4 seconds; the light-green edge stays.
            const Machine& machine = scene.machine;
            // 14 columns from column 33 cover all three results: the tie text takes columns 35 to
            // 45, the longest win text 33 to 46.
            EXPECT_EQ(scene.TextRow(14).substr(32, 14), std::string(14, ' ')) << c.result;
            for (auto [x, y] :
                { std::pair { 209, 100 }, { 210, 100 }, { 425, 100 }, { 426, 100 }, { 300, 84 }, { 300, 120 } })
                EXPECT_EQ(machine.ReadPixel(x, y), 10) << c.result << ": edge at (" << x << ", " << y << ")";
            // Points just within the edge, near its corners and borders, must be black; together
            // with the edge points they fix where the box lies.
            for (auto [x, y] : { std::pair { 211, 85 }, { 212, 86 }, { 300, 92 }, { 424, 119 } })
                EXPECT_EQ(machine.ReadPixel(x, y), 0) << c.result << ": inside at (" << x << ", " << y << ")";
            EXPECT_EQ(machine.ReadPixel(208, 100), besideTheBox) << c.result << ": the box starts at x 209";
            EXPECT_EQ(scene.TextRow(13).substr(30, 20), "ANOTHER GAME (Y/N) ?") << c.result;
        }
    }

    TEST(GameOver, PlaysTheTuneAndAsksWithTonesUnlessTheSoundIsOff)
    {
        struct Case {
            int soundOff;
            char saveAnswer;
            std::vector<int> frequencies;
        };
        const std::vector<int> tune { 262, 294, 330, 349, 392, 494, 440 };
        // Returns a copy of the tune with the tones of the questions added, leaving the tune
        // itself as it is for the next case.
        auto then = [&](std::vector<int> tail) {
            std::vector<int> all = tune;
            all.insert(all.end(), tail.begin(), tail.end());
            return all;
        };
        // The cases with sound must come first: they store the tick counts that the silent ones
        // are compared with.
        const Case cases[] = {
            { 0, 'n', then({ 500, 500 }) },
            { 0, 'y', then({ 500, 600, 500 }) },
            { 1, 'n', {} },
            { 1, 'y', {} },
        };
        std::map<char, std::uint64_t> soundOnTicks;
        for (const Case& c : cases) {
            // A yes writes a score file, so each case gets a folder of its own and cannot meet the
            // scores of the one before.
            TempFolder folder;
            Scene scene(StartingAt(0, 0, folder.Path()));
            scene.BuildBoard();
            scene.LayOut(PiecesBoard(100, 60));
            scene.machine.soundOff = c.soundOff;
            // A yes is followed by Enter for no initials and a key that
            // closes the table.
            scene.host.AddText(std::string(1, c.saveAnswer) + (c.saveAnswer == 'y' ? "\r " : "") + "N");

            EXPECT_EQ(GameOver(scene.game), Step::EndProgram);

            const std::string label = "soundOff " + std::to_string(c.soundOff) + ", save " + c.saveAnswer;
            // Only the pitches are compared for the whole sequence; the lengths are checked below
            // for the tones of the questions.
            std::vector<int> heard;
            for (const Scene::Tone& tone : scene.Tones())
                heard.push_back(tone.frequencyHz);
            EXPECT_EQ(heard, c.frequencies) << label;
            EXPECT_EQ(scene.Bells(), 0) << label;
            if (c.soundOff == 0) {
                const std::vector<Scene::Tone> tones = scene.Tones();
                // Index 7, the first tone after the seven notes of the tune, belongs to the
                // question about saving. The last tone belongs to the question about another game.
                EXPECT_EQ(tones[tune.size()], (Scene::Tone { 500, 1 })) << label;
                EXPECT_EQ(tones.back(), (Scene::Tone { 500, 0.5 })) << label;
                if (c.saveAnswer == 'y') {
                    EXPECT_EQ(tones[tune.size() + 1], (Scene::Tone { 600, 0.7 })) << label;
                }
                soundOnTicks[c.saveAnswer] = scene.host.Ticks();
            } else {
                EXPECT_EQ(scene.host.Ticks(), soundOnTicks[c.saveAnswer]) << label << ": the same pauses";
            }
            // The 4 seconds the result stands are the whole running time, 72 ticks: neither the
            // tones nor the score table add to it.
            EXPECT_EQ(scene.host.Ticks(), 4U * 18U) << label;
        }
    }

    TEST(GameOver, NoToSavingAsksForAnotherGameAtOnceAndStoresNothing)
    {
        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        scene.BuildBoard();
        scene.LayOut(PiecesBoard(100, 60));
        std::string promptShown;
        std::uint64_t answeredAt = 0;
        HeadlessHost::ScriptedInput answer;
        answer.events = { KeyEvent(KeyOf('n')) };
        // Runs at the moment the answer is delivered, when the question is still on row 2, and
        // notes the tick for the check that the next question follows without a pause.
        answer.action = [&] {
            promptShown = scene.TextRow(2).substr(37, 25);
            answeredAt = scene.host.Ticks();
        };
        scene.host.Add(std::move(answer));

        EXPECT_THROW((void)GameOver(scene.game), ScriptEnded);

        EXPECT_EQ(promptShown, "SAVE SCORE TO DISK (Y/N)?");
        EXPECT_EQ(scene.TextRow(2).substr(37, 25), std::string(25, ' '));
        EXPECT_EQ(scene.TextRow(13).substr(30, 20), "ANOTHER GAME (Y/N) ?");
        EXPECT_EQ(scene.host.Ticks(), answeredAt);
        EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    }

    // A yes records the finished game and shows the table it is now in:
    // a first table starts with it above nine placeholders.
    TEST(GameOver, YesRecordsTheScoreThenShowsTheTable)
    {
        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        scene.BuildBoard();
        scene.LayOut(PiecesBoard(57, 41));
        scene.game.GridPattern = 2;
        // The y agrees to saving, and the initials typed in small letters come out as AB in the
        // table and the file.
        scene.host.AddText("yab\r");
        std::string firstRecord;
        HeadlessHost::ScriptedInput close;
        close.events = { KeyEvent(KeyOf('x')) };
        // The table is read when its closing key is delivered, the last moment it is on the
        // screen. This entry must stay between the initials and the final n, since the inputs are
        // used in order.
        close.action = [&] { firstRecord = scene.TextRow(9).substr(10, 50); };
        scene.host.Add(std::move(close));
        Type(scene.host, "n");

        EXPECT_EQ(GameOver(scene.game), Step::EndProgram);

        EXPECT_EQ(firstRecord, "  AB      57       41     03-15-1990     GRID 2   ");
        std::string placeholders;
        for (int line = 0; line < 9; ++line)
            placeholders += "XXX,00/00/00,XXX,0,0\r\n";
        // The file keeps initials, date, grid, human score and computer score in that order,
        // unlike the table, and holds ten lines in all.
        EXPECT_EQ(FileBytes(folder.Path() / "ZORVANO.SCR"), "AB,03-15-1990,GRID 2,57,41\r\n" + placeholders);
    }

    TEST(GameOver, AnotherGameOrTheEndIgnoringOtherKeys)
    {
        const std::pair<char, Step> cases[] = {
            { 'y', Step::NewGame },
            { 'Y', Step::NewGame },
            { 'n', Step::EndProgram },
            { 'N', Step::EndProgram },
        };
        for (auto [key, next] : cases) {
            Scene scene;
            scene.BuildBoard();
            scene.LayOut(PiecesBoard(10, 12));
            // The q is ignored at the first question and the x at the second; the n between them
            // declines saving, so the last letter alone decides the result.
            Type(scene.host, std::string("qn") + "x" + key);
            scene.host.AddKey(EnterKey);
            EXPECT_EQ(GameOver(scene.game), next) << "answer " << key;
        }
    }

    TEST(GameOver, MousePlayerSeesThePointerInTheNextGame)
    {
        // Every cell white but a red piece at (1, 1) and a blank at (3, 1):
        // the human's click there takes (2, 1) and fills the board.
        std::array<std::string, 14> rows;
        rows.fill(std::string(23, 'W'));
        rows[0][0] = 'R';
        rows[0][2] = 'B';
        for (char call : { 'H', 'T' }) {
            Scene scene(StartingAt(0, 2));
            scene.BuildBoard();
            scene.game.mouseActive = scene.machine.MouseButtons();
            scene.LayOut(rows);
            scene.machine.ShowMousePointer();
            scene.host.AddClick(scene.game.ColumnX[3] + 10, scene.game.RowY[1] + 5);
            // The keys follow the click: n declines saving, Y asks for another game, and the last
            // one calls the coin.
            Type(scene.host, std::string("nY") + call);

            std::vector<Step> steps;
            Step step = Step::HumanTurn;
            // Runs to the human's first wait of the next game, whoever won
            // the toss.
            EXPECT_THROW(
                {
                    for (; step != Step::Done; step = RunStep(scene.game, step))
                        steps.push_back(step);
                },
                ScriptEnded)
                << "call " << call;

            // Guards the fixed indices below, which would read past the end of a shorter list.
            ASSERT_GE(steps.size(), 5U) << "call " << call;
            EXPECT_EQ(steps[1], Step::GameOver) << "call " << call;
            EXPECT_EQ(steps[2], Step::NewGame) << "call " << call;
            // If the computer won the toss its turn comes in between, so the human's turn is
            // looked for at the end and not at a fixed place.
            EXPECT_EQ(steps.back(), Step::HumanTurn) << "call " << call;
            EXPECT_TRUE(scene.machine.CurrentFrame().pointerVisible) << "call " << call;
        }
    }

    TEST(EndProgram, LeavesAClearedTextScreenInLightGreyOnBlack)
    {
        for (int mouseButtons : { 0, 2 }) {
            Scene scene(StartingAt(0, mouseButtons));
            scene.BuildBoard();
            scene.game.mouseActive = scene.machine.MouseButtons();
            if (scene.game.mouseActive != 0)
                scene.machine.ShowMousePointer();
            scene.LayOut(PiecesBoard(50, 50));
            // Any value but 0 will do: the step must set the code itself and not pass on what was
            // there.
            scene.game.exitCode = 3;

            EXPECT_EQ(EndProgram(scene.game), Step::Done);

            const std::string label = mouseButtons ? "mouse" : "keyboard";
            EXPECT_EQ(scene.machine.Mode(), ScreenMode::Text) << label;
            EXPECT_EQ(scene.game.exitCode, 0) << label;
            const Frame frame = scene.machine.CurrentFrame();
            EXPECT_FALSE(frame.pointerVisible) << label;
            // The cells are reached through a pointer, so the test must stop here if there is
            // none.
            ASSERT_NE(frame.cells, nullptr) << label;
            // Faulty cells are counted and reported once, since a check for each cell could flood
            // the output. A cell counts if its character is not a space or its attribute is not
            // 0x07.
            int unclean = 0;
            for (const TextCell& cell : *frame.cells)
                unclean += cell.character != ' ' || cell.attribute != 0x07 ? 1 : 0;
            EXPECT_EQ(unclean, 0) << label << ": cells not a blank in light grey on black";
        }
    }

} // namespace
} // namespace zorvano::test
