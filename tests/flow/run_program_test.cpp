// A whole run: several games started over, the sound switched off on the
// way, and the quit; every step returns to the one loop.
#include "flow/run_program.hpp"
#include "flow_scene.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace zorvano::test {
namespace {

    // Three games: the first started over at once, the second after the
    // sound is switched off, the third quit after one refused quit. The
    // sound log is cleared when S is pressed, so what is left was made with
    // the sound off.
    void ScriptThreeGames(Scene& scene)
    {
        Type(scene.host, "HNYT");
        HeadlessHost::ScriptedInput soundSwitch;
        soundSwitch.events = { KeyEvent(KeyOf('S')) };
        soundSwitch.action = [&scene] { scene.host.ClearSounds(); };
        scene.host.Add(std::move(soundSwitch));
        Type(scene.host, "NYHQnQY");
    }

    TEST(RunProgram, GamesFollowOneAnotherInOneFlatLoop)
    {
        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        ScriptThreeGames(scene);

        std::vector<Step> steps;
        for (Step step = Step::StartUp; step != Step::Done; step = RunStep(scene.game, step))
            steps.push_back(step);

        // The computer's moves come in when it wins the toss; everything
        // else is fixed by the script.
        std::vector<Step> course;
        std::copy_if(steps.begin(), steps.end(), std::back_inserter(course),
            [](Step step) { return step != Step::ComputerTurn; });
        const std::vector<Step> expected {
            Step::StartUp,
            Step::GameSetup,
            Step::CoinToss,
            Step::HumanTurn,
            Step::ConfirmStartOver,
            Step::NewGame,
            Step::GameSetup,
            Step::CoinToss,
            Step::HumanTurn,
            Step::ConfirmStartOver,
            Step::NewGame,
            Step::GameSetup,
            Step::CoinToss,
            Step::HumanTurn,
            Step::ConfirmQuit,
            Step::HumanTurn,
            Step::ConfirmQuit,
            Step::EndProgram,
        };
        EXPECT_EQ(course, expected);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] == Step::ComputerTurn) {
                EXPECT_TRUE(steps[i - 1] == Step::CoinToss || steps[i - 1] == Step::ComputerTurn) << "step " << i;
            }
        }
        EXPECT_EQ(scene.machine.soundOff, 1) << "the switch survives the start-over";
        EXPECT_TRUE(scene.host.Sounds().empty()) << "a game after S is silent";
    }

    TEST(RunProgram, ShowsTheTitleOnceAndEndsOnTheTextScreenWithExitCodeZero)
    {
        TempFolder folder;
        Scene scene(StartingAt(0, 0, folder.Path()));
        int titleClicks = 0;
        HeadlessHost::ScriptedInput first;
        first.events = { KeyEvent(KeyOf('H')) };
        first.action = [&] {
            for (const Scene::Tone& tone : scene.Tones())
                titleClicks += tone == Scene::Tone { 100, 0.1 } ? 1 : 0;
        };
        scene.host.Add(std::move(first));
        Type(scene.host, "NYHNYTQY");

        EXPECT_EQ(RunProgram(scene.game), 0);

        EXPECT_EQ(titleClicks, 19);
        int allClicks = 0;
        for (const Scene::Tone& tone : scene.Tones())
            allClicks += tone == Scene::Tone { 100, 0.1 } ? 1 : 0;
        EXPECT_EQ(allClicks, 19) << "the title plays once per run";
        EXPECT_EQ(scene.machine.Mode(), ScreenMode::Text);
    }

} // namespace
} // namespace zorvano::test
