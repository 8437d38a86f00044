// The coin toss: the call, the 15 flips of which only the last counts, the
// verdict and the first turn indicator, and the toss's sounds.
#include "board/score_step.hpp"
#include "flow/steps.hpp"
#include "flow_scene.hpp"

#include <gtest/gtest.h>

namespace zorvano::test {
namespace {

    // Both strings are 29 characters long, the width FlipsIn cuts from the row, because the
    // comparison is for equality of the whole stretch. HEADS stands after 4 blanks and TAILS after
    // 18, so one side's text also proves the other's place is blank.
    constexpr std::string_view HeadsText = "    HEADS...                 ";
    constexpr std::string_view TailsText = "                  TAILS...   ";

    // A laid-out game waiting for the call at tick 0.
    void LayOutGame(Scene& scene)
    {
        scene.BuildBoard();
        // ASSERT_EQ returns from the function it stands in, which is why this helper returns void.
        // A failure here is recorded but leaves only the helper, and the calling test runs on.
        ASSERT_EQ(GameSetup(scene.game), Step::CoinToss);
    }

    // The last flip the player saw, 'H' or 'T', and the first one.
    struct FlipsSeen {
        char first = '?';
        char last = '?';
    };
    // Reads row 2 of each frame in tick order, so the film must include that row: at(2) throws
    // otherwise. If no flip was filmed, both sides stay '?'.
    FlipsSeen FlipsIn(const Film& film)
    {
        FlipsSeen seen;
        for (const auto& frame : film.Frames()) {
            const std::string shown = frame.at(2).substr(39, 29);
            const char side = shown == HeadsText ? 'H' : shown == TailsText ? 'T' : '?';
            // Frames showing the prompt, the verdict or blanks match neither side and are skipped,
            // so they cannot overwrite the last flip once the toss is decided.
            if (side == '?')
                continue;
            if (seen.first == '?')
                seen.first = side;
            seen.last = side;
        }
        return seen;
    }

    TEST(CoinToss, OnlyTheLastFlipDecidesWhateverTheCallsCase)
    {
        // Gathered over all the tosses. If first and last flip agreed in every run, the checks
        // below would pass even for a toss decided by its first flip.
        bool earlierFlipDisagreed = false;
        for (int second = 0; second < 8; ++second) {
            std::map<char, bool> won;
            for (char call : { 'H', 'h', 'T', 't' }) {
                Scene scene(StartingAt(second));
                LayOutGame(scene);
                // The film books a callback for each tick when it is built, and the callbacks hold
                // its address. It must therefore exist before CoinToss starts and stay alive until
                // it returns.
                Film film(scene, 0, 47, { 2 });
                scene.host.AddKey(KeyOf(call));

                const Step first = CoinToss(scene.game);

                const std::string label = "second " + std::to_string(second) + ", call " + call;
                // Clearing bit 0x20 turns a small letter into its capital: 'h' is 0x68 and becomes
                // 0x48, 'H'. Capitals lack that bit and pass unchanged.
                const char upper = static_cast<char>(call & ~0x20);
                EXPECT_EQ(scene.game.coinChoice, std::string(1, upper)) << label;
                const FlipsSeen flips = FlipsIn(film);
                // Without a flip on film the comparison with the call would mean nothing, so the
                // test stops here.
                ASSERT_NE(flips.last, '?') << label << ": no flip seen";
                earlierFlipDisagreed = earlierFlipDisagreed || flips.first != flips.last;
                won[call] = first == Step::HumanTurn;
                EXPECT_EQ(won[call], flips.last == upper) << label << ": last flip " << flips.last;
                EXPECT_EQ(first, won[call] ? Step::HumanTurn : Step::ComputerTurn) << label;
            }
            const std::string label = "second " + std::to_string(second);
            EXPECT_EQ(won['H'], won['h']) << label;
            EXPECT_EQ(won['T'], won['t']) << label;
            // The same second gives the same last flip, so exactly one of the two calls can match
            // it. Equal results would mean that the call had shifted the draws.
            EXPECT_NE(won['H'], won['T']) << label << ": the call plays no part in the draws";
        }
        EXPECT_TRUE(earlierFlipDisagreed) << "no toss whose first flip differed from its last";
    }

    TEST(CoinToss, OtherKeysLeaveThePromptWaiting)
    {
        const std::vector<KeyPress> others { KeyOf('Y'), EnterKey, RightArrowKey, EscapeKey, KeyOf('x') };
        {
            Scene scene;
            LayOutGame(scene);
            for (const KeyPress& key : others)
                scene.host.AddKey(key);
            // None of the keys is a call, so the step is still waiting when the script runs dry,
            // and the host ends the wait with ScriptEnded.
            EXPECT_THROW((void)CoinToss(scene.game), ScriptEnded);
            EXPECT_EQ(scene.TextRow(2).substr(39, 28), " FLIP COIN?  <H>eads <T>ails");
            EXPECT_TRUE(scene.Tones().empty()) << "no flip";
            // Turning the keys down takes no time: the clock still stands at its start.
            EXPECT_EQ(scene.host.Ticks(), 0U);
        }
        {
            Scene scene;
            LayOutGame(scene);
            for (const KeyPress& key : others)
                scene.host.AddKey(key);
            // The call comes behind the same ignored keys, which shows that they are used up one
            // by one and do not block it.
            scene.host.AddKey(KeyOf('t'));
            (void)CoinToss(scene.game);
            EXPECT_EQ(scene.game.coinChoice, "T");
        }
    }

    TEST(CoinToss, WinnerAndLoserSeeTheVerdictAndWhoseTurnItIs)
    {
        for (int mouseButtons : { 0, 2 }) {
            for (char call : { 'H', 'T' }) {
                Scene scene(StartingAt(3, mouseButtons));
                scene.BuildBoard();
                // The step works from the game's own copy of the mouse state, which a scene does
                // not fill by itself here, so the test sets it before the game is prepared.
                scene.game.mouseActive = scene.machine.MouseButtons();
                ASSERT_EQ(NewGame(scene.game), Step::GameSetup);
                ASSERT_EQ(GameSetup(scene.game), Step::CoinToss);
                Film film(scene, 0, 160, { 2, 13, 14 });
                scene.host.AddKey(KeyOf(call));

                const Step first = CoinToss(scene.game);

                const std::string label = std::string("call ") + call + (mouseButtons ? ", mouse" : ", keyboard");
                // For one start second the last flip is the same whichever side is called, so 'H'
                // and 'T' take one branch each and both verdicts are tested with and without a
                // mouse.
                if (first == Step::HumanTurn) {
                    EXPECT_TRUE(film.Showed({ { 2, 40, "YOU WON. " } })) << label;
                    // Both words are asked for in one call, so they must stand in the same frame
                    // and not merely at different moments.
                    EXPECT_TRUE(film.Showed({ { 13, 39, "YOUR" }, { 14, 39, "TURN" } })) << label;
                    EXPECT_FALSE(film.Showed({ { 13, 39, " MY " } })) << label;
                    EXPECT_EQ(scene.game.turnCounter, 1) << label;
                    EXPECT_EQ(scene.machine.CurrentFrame().pointerVisible, mouseButtons != 0) << label;
                    if (mouseButtons != 0) {
                        EXPECT_EQ(scene.machine.GetMousePosition().x, 30) << label;
                        EXPECT_EQ(scene.machine.GetMousePosition().y, 25) << label;
                    }
                } else {
                    // Rules out every other step, GameOver included, before the loser's screen is
                    // checked.
                    ASSERT_EQ(first, Step::ComputerTurn) << label;
                    // "YOU LOST." stays while the indicator shows.
                    EXPECT_TRUE(film.Showed({ { 2, 40, "YOU LOST." }, { 13, 39, " MY " }, { 14, 39, "TURN" } }))
                        << label;
                    EXPECT_FALSE(film.Showed({ { 13, 39, "YOUR" } })) << label;
                    EXPECT_EQ(scene.game.turnCounter, 0) << label;
                    EXPECT_FALSE(scene.machine.CurrentFrame().pointerVisible) << label << ": the computer shows it";
                }
                EXPECT_EQ(scene.TextRow(2).substr(39, 30), std::string(30, ' ')) << label << ": message wiped";
                // The expected line is built from the game's own scores, so it would also match a
                // line of zeros; the check that the human score is above 0 closes that gap.
                const std::string line = ScoreLine(scene.game.humanScore, scene.game.computerScore);
                EXPECT_EQ(scene.TextRow(2).substr(4, line.size()), line) << label;
                EXPECT_GT(scene.game.humanScore, 0) << label;
            }
        }
    }

    TEST(CoinToss, SoundOffMakesItSilentInTheSameTime)
    {
        std::map<int, std::uint64_t> ticks;
        for (int soundOff : { 0, 1 }) {
            Scene scene(StartingAt(5));
            LayOutGame(scene);
            scene.machine.soundOff = soundOff;
            scene.host.AddKey(KeyOf('H'));
            (void)CoinToss(scene.game);
            // Both runs start at the same second with the same call, so they meet the same flips
            // and the same verdict, and their clocks can be compared after the loop.
            ticks[soundOff] = scene.host.Ticks();
            if (soundOff == 0) {
                // One tone of 0.2 seconds for each of the 15 flips; the half-second tone at 300 Hz
                // follows the last of them.
                std::vector<Scene::Tone> heard(15, Scene::Tone { 100, 0.2 });
                heard.push_back({ 300, 0.5 });
                heard.push_back({ 200, 0.5 }); // the score step before the indicator
                EXPECT_EQ(scene.Tones(), heard);
            } else {
                EXPECT_TRUE(scene.host.Sounds().empty());
            }
        }
        EXPECT_EQ(ticks[0], ticks[1]);
    }

    TEST(CoinToss, FullBoardGoesStraightToGameOver)
    {
        for (char call : { 'H', 'T' }) {
            Scene scene;
            scene.BuildBoard();
            // 161 + 161 = 322 pieces fill all 14 rows of 23 cells. With no blank left nobody can
            // move, so the game ends whoever wins the toss.
            scene.LayOut(PiecesBoard(161, 161));
            Film film(scene, 0, 120, { 14 });
            scene.host.AddKey(KeyOf(call));
            EXPECT_EQ(CoinToss(scene.game), Step::GameOver) << "call " << call;
            EXPECT_FALSE(film.Showed({ { 14, 39, "TURN" } })) << "call " << call << ": no turn indicator";
            EXPECT_EQ(scene.TextRow(2).substr(4, ScoreLine(161, 161).size()), ScoreLine(161, 161)) << "call " << call;
        }
    }

} // namespace
} // namespace zorvano::test
