// The score step: the score line, the turn indicator and its two seconds,
// what it leaves on the board, and the full board that ends the game at once.
#include "board/board_rows.hpp"
#include "board/cells.hpp"
#include "board/places.hpp"
#include "board/score_step.hpp"
#include "support/scene.hpp"
#include "watching_host.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using test::BlankRows;
    using test::Scene;
    using Tone = Scene::Tone;

    // Screen columns count from 1 and string indexes from 0, so column 5 is index 4.
    std::string Columns(const std::string& row, int first, int count)
    {
        return row.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
    }

    // Text row 1..25 read back from the screen, as the player reads it.
    std::string TextRow(const Machine& machine, int row)
    {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            const int character = machine.ReadTextCell(row, column);
            // A negative result, where no character can be read, becomes a question mark, which
            // keeps the row 80 characters long and its columns in place.
            text += character < 0 ? '?' : static_cast<char>(character);
        }
        return text;
    }

    TEST(ScoreLine, CountsFollowTheirLabels)
    {
        struct Case {
            int human;
            int computer;
            const char* line;
        };
        // The numbers carry no padding, so the line grows with them. The largest count is 322, all
        // 23 times 14 cells.
        const Case cases[] = {
            { 7, 12, " YOU: 7     COMPUTER: 12 " },
            { 0, 0, " YOU: 0     COMPUTER: 0 " },
            { 322, 0, " YOU: 322     COMPUTER: 0 " },
        };
        for (const Case& c : cases)
            EXPECT_EQ(ScoreLine(c.human, c.computer), c.line) << c.human << " to " << c.computer;
    }

    TEST(ScoreLine, PrintedAsAfterBlanksOverAllItsColumns)
    {
        // Only the blanks past the line's end are printed: the screen, and
        // where the next character lands, must be as after blanks over all
        // 28 columns and then the line.
        struct Case {
            const char* name;
            std::string before;
            int human;
            int computer;
        };
        // With 322 on both sides the line is exactly 28 characters, so the last case has no blanks
        // to print. In the other two the old text is longer than the new line and must vanish from
        // the rest of the 28 columns.
        const std::vector<Case> cases {
            { "over a longer text", std::string(40, 'X'), 5, 4 },
            { "over a longer score line", " YOU: 322     COMPUTER: 322 ", 1, 2 },
            { "the longest line, over nothing", "", 322, 322 },
        };
        for (const Case& c : cases) {
            Scene fast;
            Scene slow;
            for (Scene* scene : { &fast, &slow }) {
                scene->machine.SetGraphicsScreen();
                scene->machine.SetColours(14, 0);
                scene->machine.MoveTextCursor(2, 5);
                scene->machine.PrintText(c.before);
                // The old text is in colour 14 and the new in 13, so any pixel left over from the
                // old one shows in the comparison.
                scene->machine.SetColours(13, 0);
                scene->game.humanScore = c.human;
                scene->game.computerScore = c.computer;
            }
            PrintScoreLine(fast.game);
            // The slow scene is the yardstick: it wipes all 28 columns and then prints the whole
            // line from column 5.
            WipeMessage(slow.machine, 5, 28);
            ShowMessage(slow.machine, 5, ScoreLine(c.human, c.computer));
            EXPECT_TRUE(*fast.machine.CurrentFrame().pixels == *slow.machine.CurrentFrame().pixels) << c.name;
            // Equal pixels do not prove equal text cursors, so one more character is printed on
            // both screens to show where each cursor stood.
            fast.machine.PrintText("Q");
            slow.machine.PrintText("Q");
            EXPECT_TRUE(*fast.machine.CurrentFrame().pixels == *slow.machine.CurrentFrame().pixels)
                << c.name << ", then one more character";
        }
    }

    struct AfterAMove : ::testing::Test {
        AfterAMove()
        {
            scene.BuildBoard();
            // The pieces come to five red, two in each middle row and one in the corner, and four
            // white. The tests below expect these as the human's 5 and the computer's 4.
            auto rows = BlankRows();
            // Pieces under the indicator's box too, so that its restore shows.
            rows[6] = "BBBBBBBBBBRWRWBBBBBBBBB";
            rows[7] = "BBBBBBBBBBWWRRBBBBBBBBB";
            rows[0][0] = 'R';
            scene.LayOut(rows);
            game.humanCanMove = 1;
        }
        Scene scene;
        // This refers into scene, so scene must stay declared before it: members are initialised
        // in the order of declaration.
        Game& game = scene.game;
    };

    TEST_F(AfterAMove, PrintsTheScoreLineOverAnyLongerOne)
    {
        scene.machine.MoveTextCursor(2, 5);
        scene.machine.PrintText(std::string(40, 'X'));
        // An empty result means that play goes on; only the full board at the end of the file
        // returns a step.
        EXPECT_EQ(ScoreStep(game), std::nullopt);
        EXPECT_EQ(game.humanScore, 5);
        EXPECT_EQ(game.computerScore, 4);
        EXPECT_TRUE(game.anyBlankCell);
        const std::string row = scene.TextRow(2);
        const std::string line = " YOU: 5     COMPUTER: 4 ";
        // The line is 24 characters long here, so four blanks complete the 28 columns, 5 to 32.
        // The X's ran from column 5 to 44, which leaves twelve from column 33 on.
        EXPECT_EQ(Columns(row, 5, 28), line + std::string(28 - line.size(), ' '));
        EXPECT_EQ(Columns(row, 33, 12), std::string(12, 'X')) << "only 28 columns are wiped";
    }

    TEST_F(AfterAMove, IndicatorLeavesTheBoardAsItWas)
    {
        const Image before = scene.machine.CaptureImage(0, 24, 639, 199);
        const auto letters = scene.Letters();
        EXPECT_EQ(ScoreStep(game), std::nullopt);
        EXPECT_EQ(scene.Letters(), letters);
        EXPECT_EQ(scene.machine.CaptureImage(0, 24, 639, 199).pixels, before.pixels);
    }

    TEST_F(AfterAMove, TakesFiveTicksATwoSecondIndicatorAndOneTone)
    {
        // The second round runs with the sound off and must take just as long, so the pace of the
        // game does not depend on the sound.
        for (const int soundOff : { 0, 1 }) {
            scene.machine.soundOff = soundOff;
            scene.host.ClearSounds();
            const std::uint64_t start = scene.host.Ticks();
            EXPECT_EQ(ScoreStep(game), std::nullopt);
            // Five ticks pass before the indicator, which then stands for 36, about two seconds at
            // some 18.2 ticks a second.
            EXPECT_EQ(scene.host.Ticks() - start, 5u + 36) << "soundOff " << soundOff;
            for (const SoundEvent& sound : scene.host.Sounds())
                EXPECT_EQ(sound.startPit / PitCountsPerTick - start, 5u) << "the tone follows the 5 ticks";
            EXPECT_EQ(scene.Tones(), (soundOff == 0 ? std::vector<Tone> { { 200, 0.5 } } : std::vector<Tone> {}))
                << "soundOff " << soundOff;
        }
    }

    TEST(ScoreStepIndicator, NamesTheSideToMove)
    {
        struct Case {
            const char* name;
            int turnCounter;
            int humanCanMove;
            int computerPassed;
            const char* word;
            int counterAfter;
        };
        // After a plain move the counter flips, 1 to 0 or 0 to 1. After a pass by either side it
        // keeps its value, so the same side is named again. In each row YOUR goes with a counter
        // of 1 afterwards and MY with 0.
        const Case cases[] = {
            { "after a human move", 1, 1, 0, " MY ", 0 },
            { "after a computer move", 0, 1, 0, "YOUR", 1 },
            { "human must pass", 0, 0, 0, " MY ", 0 },
            { "after a computer pass", 0, 1, 1, " MY ", 0 },
            { "human pass with the counter at 1", 1, 0, 0, "YOUR", 1 },
        };
        for (const Case& c : cases) {
            test::Watch watch;
            Game& game = watch.game;
            game.turnCounter = c.turnCounter;
            game.humanCanMove = c.humanCanMove;
            game.computerPassed = c.computerPassed;
            std::vector<std::string> shown;
            // This runs at every wait of the step, also in the five ticks before the indicator is
            // drawn. Two opposite points of the box in colour 11 tell that it is up, and the text
            // is recorded only then.
            watch.host.onWait = [&] {
                const Machine& m = watch.machine;
                const bool box = m.ReadPixel(285, 93) == 11 && m.ReadPixel(353, 113) == 11;
                if (box)
                    shown.push_back(Columns(TextRow(m, 13), 39, 4) + "/" + Columns(TextRow(m, 14), 39, 4));
            };
            EXPECT_EQ(ScoreStep(game), std::nullopt) << c.name;
            // The loop below would pass on an empty list, so at least one sighting is required
            // first.
            ASSERT_FALSE(shown.empty()) << c.name << ": no indicator";
            for (const std::string& s : shown)
                EXPECT_EQ(s, std::string(c.word) + "/TURN") << c.name;
            EXPECT_EQ(game.turnCounter, c.counterAfter) << c.name;
            EXPECT_NE(watch.machine.ReadPixel(285, 93), 11) << c.name << ": box still shown";
        }
    }

    TEST(ScoreStepFullBoard, EndsTheGameAtOnceWithoutAnIndicator)
    {
        Scene scene;
        scene.BuildBoard();
        std::array<std::string, 14> rows;
        // Each row has 12 red, 10 white and one blocked cell, which over 14 rows makes 168 and
        // 140. A blocked cell is not blank, so the board counts as full.
        rows.fill(std::string(12, 'R') + std::string(10, 'W') + "L");
        scene.LayOut(rows);
        scene.game.humanCanMove = 1;
        scene.game.turnCounter = 1;
        scene.host.ClearSounds();
        const Image before = scene.machine.CaptureImage(0, 24, 639, 199);
        const std::uint64_t start = scene.host.Ticks();

        EXPECT_EQ(ScoreStep(scene.game), Step::GameOver);

        EXPECT_EQ(Columns(scene.TextRow(2), 5, 28), " YOU: 168     COMPUTER: 140 ");
        EXPECT_FALSE(scene.game.anyBlankCell);
        EXPECT_EQ(scene.game.turnCounter, 1) << "no turn is counted";
        // The clock has not moved at all, so even the five ticks before an indicator are left out.
        EXPECT_EQ(scene.host.Ticks(), start);
        EXPECT_TRUE(scene.host.Sounds().empty());
        EXPECT_EQ(scene.machine.CaptureImage(0, 24, 639, 199).pixels, before.pixels);
    }

} // namespace
} // namespace zorvano
