// The confirmations behind the N and Q commands: a yes leaves the game, a no
// gives the turn back on the untouched board with the prompt wiped.
#include "flow/steps.hpp"
#include "flow_scene.hpp"

#include <gtest/gtest.h>

namespace zorvano::test {
namespace {

    // One key the player may give and the step the confirmation must return for it.
    struct Answer {
        char key;
        Step next;
    };

    // A game in progress with the score line standing on row 2.
    void LayOutGame(Scene& scene)
    {
        scene.BuildBoard();
        scene.LayOut(PiecesBoard(20, 25));
        // Column 5 is offset 4 in the row's text, where the tests look for the line. Its 26
        // characters end at column 30, clear of the prompt area that starts at column 40.
        scene.machine.MoveTextCursor(2, 5);
        scene.machine.PrintLine(" YOU: 20     COMPUTER: 25 ");
    }

    TEST(ConfirmStartOver, YesStartsOverAndNoLeavesTheBoardAsItWas)
    {
        const Answer answers[] = {
            { 'y', Step::NewGame },
            { 'Y', Step::NewGame },
            { 'n', Step::HumanTurn },
            { 'N', Step::HumanTurn },
        };
        for (const Answer& a : answers) {
            Scene scene;
            LayOutGame(scene);
            const std::array<std::string, 14> before = scene.Letters();
            std::string prompt;
            HeadlessHost::ScriptedInput answer;
            // The first two keys are no answer and must be passed over. All three arrive in one
            // delivery, so the action below runs once, before the step has handled any of them.
            answer.events = { KeyEvent(KeyOf('q')), KeyEvent(EnterKey), KeyEvent(KeyOf(a.key)) };
            // Row 2 has to be read while the question stands, since a no wipes it before the step
            // returns.
            answer.action = [&] { prompt = scene.TextRow(2); };
            scene.host.Add(std::move(answer));

            EXPECT_EQ(ConfirmStartOver(scene.game), a.next) << "answer " << a.key;

            EXPECT_EQ(prompt.substr(45, 17), "START OVER (Y/N)?") << "answer " << a.key;
            // Checked for a yes as well: confirming only names the next step, and the pieces are
            // left alone until that step runs.
            EXPECT_EQ(scene.Letters(), before) << "answer " << a.key;
            // The wiped row matters only when play goes on, so a yes is not held to it. The second
            // check makes sure that the wipe did not reach the score line.
            if (a.next == Step::HumanTurn) {
                EXPECT_EQ(scene.TextRow(2).substr(39, 30), std::string(30, ' ')) << "answer " << a.key;
                EXPECT_EQ(scene.TextRow(2).substr(4, 26), " YOU: 20     COMPUTER: 25 ") << "answer " << a.key;
            }
        }
    }

    TEST(ConfirmQuit, YesEndsAndNoGivesTheTurnBackWithTheKeyboardFlushed)
    {
        const Answer answers[] = {
            { 'y', Step::EndProgram },
            { 'Y', Step::EndProgram },
            { 'n', Step::HumanTurn },
            { 'N', Step::HumanTurn },
        };
        for (int soundOff : { 0, 1 }) {
            for (const Answer& a : answers) {
                Scene scene;
                LayOutGame(scene);
                scene.machine.soundOff = soundOff;
                const std::array<std::string, 14> before = scene.Letters();
                std::string prompt;
                HeadlessHost::ScriptedInput answer;
                // A key typed after the answer is in the buffer with it.
                answer.events = { KeyEvent(KeyOf('x')), KeyEvent(KeyOf(a.key)), KeyEvent(KeyOf('w')) };
                answer.action = [&] { prompt = scene.TextRow(2); };
                scene.host.Add(std::move(answer));

                EXPECT_EQ(ConfirmQuit(scene.game), a.next) << "answer " << a.key;

                const std::string label = std::string("answer ") + a.key + ", soundOff " + std::to_string(soundOff);
                EXPECT_EQ(prompt.substr(39, 28), "DO YOUR WANT TO QUIT (Y/N) ?") << label;
                // Stays empty with the sound off, so the comparison then demands silence; with it
                // on, exactly one tone must be heard.
                std::vector<Scene::Tone> heard;
                if (soundOff == 0)
                    heard.push_back({ 300, 0.4 });
                EXPECT_EQ(scene.Tones(), heard) << label;
                EXPECT_EQ(scene.Letters(), before) << label;
                if (a.next == Step::HumanTurn) {
                    // The wipe is wider than the question: 38 columns from column 40 on, against
                    // 28 characters of text.
                    EXPECT_EQ(scene.TextRow(2).substr(39, 38), std::string(38, ' ')) << label;
                    // The 'w' behind the answer would otherwise still be waiting and be read as
                    // the first key of the returned turn.
                    EXPECT_EQ(scene.machine.PendingKeys(), 0U) << label << ": keyboard flushed";
                }
            }
        }
    }

} // namespace
} // namespace zorvano::test
