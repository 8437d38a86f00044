// What the game tells its host it waits for, step by step through a whole
// run: the page offers its on-screen keys from this alone, never from what
// the screen reads.
#include "flow/run_program.hpp"
#include "flow_scene.hpp"
#include "records/score_table.hpp"
#include "support/wanted_input_log.hpp"

#include <gtest/gtest.h>

namespace zorvano::test {
namespace {

    const char* StepName(Step step)
    {
        switch (step) {
        case Step::CoinToss:
            return "CoinToss";
        case Step::HumanTurn:
            return "HumanTurn";
        case Step::ComputerTurn:
            return "ComputerTurn";
        case Step::ConfirmStartOver:
            return "ConfirmStartOver";
        case Step::ConfirmQuit:
            return "ConfirmQuit";
        default:
            return "other";
        }
    }

    TEST(InputWanted, EachStepTellsWhatItWaitsForAndTheComputersMoveNothing)
    {
        // At 12:00:00 the computer wins the second toss and moves first.
        TempFolder folder;
        PutFile(folder.Path() / "ZORVANO.SCR", "A,01-01-1990,GRID 1,60,5\r\n");
        HeadlessHost host(StartingAt(0, 0, folder.Path()));
        WantedInputLog log(host);
        Machine machine(log);
        Game game(machine);
        // Heads; the score table (P) and a key to leave it; the boss key (B)
        // and a key to leave it; start over (N, Y); heads; quit (Q, Y).
        Type(host, "HPXBXNYHQY");
        for (Step step = Step::StartUp; step != Step::Done;) {
            log.label = StepName(step);
            step = RunStep(game, step);
        }

        // Every wait ends with "none", and only then does the next begin.
        std::vector<std::string> waits;
        for (std::size_t i = 0; i < log.told.size(); ++i) {
            if (i % 2 == 1) {
                EXPECT_EQ(log.told[i], "none") << "call " << i;
                continue;
            }
            waits.push_back(log.toldLabels[i] + ": " + log.told[i]);
        }
        const std::vector<std::string> expected {
            "CoinToss: keys HT",
            "HumanTurn: turn",
            "HumanTurn: any",
            "HumanTurn: turn",
            "HumanTurn: any",
            "HumanTurn: turn",
            "ConfirmStartOver: keys YN",
            "CoinToss: keys HT",
            "HumanTurn: turn",
            "ConfirmQuit: keys YN",
        };
        EXPECT_EQ(waits, expected);

        // The computer's move and every pause of the game want no input, so
        // the page hides its keys while the game is busy.
        int computerWaits = 0;
        for (const WantedInputLog::Wait& wait : log.waits) {
            if (wait.kind == WaitKind::Delay) {
                EXPECT_EQ(wait.wanted, "none") << "a pause in " << wait.label;
            }
            if (wait.label == "ComputerTurn") {
                ++computerWaits;
                EXPECT_EQ(wait.kind, WaitKind::Delay) << "the computer's move waits for no one";
            }
        }
        EXPECT_GT(computerWaits, 0) << "the computer moved";
    }

    TEST(InputWanted, TheInitialsEntryOffersTheLettersAndEnter)
    {
        // Any key ends each of the entry's waits, but only a letter or Enter
        // does anything: those are the keys a player without a keyboard needs.
        TempFolder folder;
        HeadlessHost host(StartingAt(0, 0, folder.Path()));
        WantedInputLog log(host);
        Machine machine(log);
        host.AddText("a1\r");

        EXPECT_EQ(EnterInitials(machine), "A  ");

        const std::string letters = "keys ABCDEFGHIJKLMNOPQRSTUVWXYZ\r";
        EXPECT_EQ(log.told, (std::vector<std::string> { letters, "none", letters, "none", letters, "none" }));
    }

} // namespace
} // namespace zorvano::test
