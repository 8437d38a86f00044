// The computer's turn as the player sees and hears it: which cell it plays,
// the sweep that points the cell out, and what happens when either side has
// no move.
#include "board/score_step.hpp"
#include "opponent/computer_turn.hpp"
#include "opponent/move_choice.hpp"
#include "opponent/turn_scene.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using namespace test;

    // The board as a new game leaves it for the computer: the position drawn,
    // the weights built, the cursor parked somewhere else than (1, 1).
    void Prepare(Scene& scene, const Rows& rows)
    {
        LayOutGame(scene, rows);
        Game& game = scene.game;
        game.cursorColumn = 7;
        game.cursorRow = 9;
        game.cursorShown = 1;
        game.turnCounter = 0;
    }

    // The pointer as the player sees it: where it is while it shows.
    struct Pointer {
        bool visible = false;
        int x = 0;
        int y = 0;
        friend bool operator==(const Pointer&, const Pointer&) = default;
    };

    void PrintTo(const Pointer& pointer, std::ostream* out)
    {
        if (pointer.visible)
            *out << "pointer at (" << pointer.x << ", " << pointer.y << ")";
        else
            *out << "no pointer";
    }

    void PlayInMouseMode(Scene& scene)
    {
        scene.game.mouseActive = scene.machine.MouseButtons();
    }

    // White captures one piece by playing (column, row): a red piece beside it
    // and a white one beyond, to the right where there is room. Elsewhere a
    // red piece that red can answer with, walled off so white cannot take it.
    Rows OneWhiteMoveAt(int column, int row)
    {
        Rows rows = BlankRows();
        const int away = column <= 21 ? 1 : -1;
        Put(rows, column + away, row, 'R');
        Put(rows, column + 2 * away, row, 'W');
        Write(rows, 1, row <= 7 ? 12 : 3, "LRW");
        return rows;
    }

    TEST(ComputerTurn, PlaysTheBestCellByCapturesThenWeight)
    {
        struct Case {
            std::string name;
            std::function<void(Rows&)> position;
            // Weights set by hand after the build, {cell, weight}.
            std::vector<std::pair<Cell, int>> weights;
            Cell played;
            Cell notPlayed;
        };
        const std::vector<Case> cases {
            { "a corner one capture short beats two captures on weight 0",
                [](Rows& rows) {
                    Write(rows, 2, 1, "RW");
                    Write(rows, 11, 8, "RRW");
                },
                {}, { 1, 1 }, { 10, 8 } },
            { "a corner two captures short loses to three on weight 0",
                [](Rows& rows) {
                    Write(rows, 2, 1, "RW");
                    Write(rows, 11, 8, "RRRW");
                },
                {}, { 10, 8 }, { 1, 1 } },
            { "captures 4, 3 and 2 on weights 0, 5 and 10: the 3 is played",
                [](Rows& rows) {
                    Write(rows, 6, 3, "RRRRW");
                    Write(rows, 6, 6, "RRRW");
                    Write(rows, 6, 9, "RRW");
                },
                { { { 5, 3 }, 0 }, { { 5, 6 }, 5 }, { { 5, 9 }, 10 } }, { 5, 6 }, { 5, 3 } },
        };
        // With one best cell the clock's second, which the pick depends on,
        // makes no difference.
        for (const Case& c : cases) {
            for (const int second : { 0, 13, 29, 47, 59 }) {
                Scene scene({ .start = { 1990, 3, 15, 12, 0, second } });
                Rows rows = BlankRows();
                c.position(rows);
                Prepare(scene, rows);
                for (const auto& [cell, weight] : c.weights)
                    scene.game.CellWeight[static_cast<std::size_t>(RecordNumber(cell.column, cell.row))] = weight;

                EXPECT_EQ(ComputerTurn(scene.game), Step::HumanTurn) << c.name;
                const Rows after = scene.Letters();
                EXPECT_EQ(LetterAt(after, c.played.column, c.played.row), 'W') << c.name << ", second " << second;
                EXPECT_EQ(LetterAt(after, c.notPlayed.column, c.notPlayed.row), 'B') << c.name << ", second " << second;
            }
        }
    }

    TEST(ComputerTurn, ChoosesEitherOfTwoEqualBestCells)
    {
        // Two corners, one capture each, weight 10 each; the pick depends on
        // the second of the clock, so each start second is a new draw.
        Rows rows = BlankRows();
        Write(rows, 2, 1, "RW");
        Write(rows, 2, 14, "RW");
        int top = 0;
        int bottom = 0;
        for (int second = 0; second < 60; ++second) {
            Scene scene({ .start = { 1990, 3, 15, 12, 0, second } });
            Prepare(scene, rows);
            EXPECT_EQ(ComputerTurn(scene.game), Step::HumanTurn) << "start second " << second;
            const Rows after = scene.Letters();
            const bool topPlayed = LetterAt(after, 1, 1) == 'W';
            const bool bottomPlayed = LetterAt(after, 1, 14) == 'W';
            EXPECT_NE(topPlayed, bottomPlayed) << "start second " << second;
            top += topPlayed ? 1 : 0;
            bottom += bottomPlayed ? 1 : 0;
        }
        EXPECT_GT(top, 0) << "(1, 1) never chosen; (1, 14) chosen " << bottom << " times in 60";
        EXPECT_GT(bottom, 0) << "(1, 14) never chosen; (1, 1) chosen " << top << " times in 60";
    }

    TEST(ComputerTurn, SweepsAlongRowOneAndDownTheChosenColumn)
    {
        // One click of 100 Hz per step: along row 1 from column 1 up to a
        // column of 12 or less, from column 14 beyond it, none for 13; then
        // every row down to the chosen one.
        struct Case {
            Cell chosen;
            int clicks = 0;
        };
        const std::vector<Case> cases {
            { { 13, 5 }, 5 },
            { { 13, 14 }, 14 },
            { { 14, 5 }, 1 + 5 },
            { { 5, 4 }, 5 + 4 },
            { { 1, 1 }, 1 + 1 },
            { { 12, 14 }, 12 + 14 },
            { { 23, 7 }, 10 + 7 },
        };
        for (const Case& c : cases) {
            Scene scene;
            Prepare(scene, OneWhiteMoveAt(c.chosen.column, c.chosen.row));
            const std::string name
                = "cell (" + std::to_string(c.chosen.column) + ", " + std::to_string(c.chosen.row) + ")";

            EXPECT_EQ(ComputerTurn(scene.game), Step::HumanTurn) << name;
            EXPECT_EQ(LetterAt(scene.Letters(), c.chosen.column, c.chosen.row), 'W') << name;
            EXPECT_EQ(TonesOf(scene, 100), c.clicks) << name;
            EXPECT_TRUE(CellsWithBox(scene).empty()) << name << ": a box was left on the board";
        }
    }

    TEST(ComputerTurn, KeyboardSweepBoxesEveryStepButTheTurnOfRowOne)
    {
        Scene scene;
        Prepare(scene, OneWhiteMoveAt(5, 4));
        std::vector<std::optional<Cell>> seen;
        LookEveryTick(scene, 120, [&] {
            const std::vector<Cell> boxes = CellsWithBox(scene);
            EXPECT_LE(boxes.size(), 1U) << "at tick " << scene.host.Ticks();
            seen.push_back(boxes.empty() ? std::nullopt : std::optional<Cell>(boxes.front()));
        });

        EXPECT_EQ(ComputerTurn(scene.game), Step::HumanTurn);

        // The box leaves cell (5, 1) unmarked while the sweep turns the corner
        // there, and marks it again as the first step down the column.
        const std::vector<std::optional<Cell>> expected { std::nullopt, Cell { 1, 1 }, Cell { 2, 1 }, Cell { 3, 1 },
            Cell { 4, 1 }, std::nullopt, Cell { 5, 1 }, Cell { 5, 2 }, Cell { 5, 3 }, Cell { 5, 4 }, std::nullopt };
        EXPECT_EQ(Runs(seen), expected);
        EXPECT_TRUE(CellsWithBox(scene).empty());
        // The human's cursor starts again from the top-left cell.
        EXPECT_EQ(scene.game.cursorColumn, 1);
        EXPECT_EQ(scene.game.cursorRow, 1);
        EXPECT_EQ(scene.game.cursorShown, 0);
    }

    TEST(ComputerTurn, MouseSweepMovesThePointerAndLeavesItInTheFirstCell)
    {
        Scene scene(WithMouse());
        Prepare(scene, OneWhiteMoveAt(5, 4));
        PlayInMouseMode(scene);
        std::vector<Pointer> seen;
        LookEveryTick(scene, 120, [&] {
            const Frame frame = scene.machine.CurrentFrame();
            const MousePosition position = scene.machine.GetMousePosition();
            seen.push_back(frame.pointerVisible ? Pointer { true, position.x, position.y } : Pointer {});
        });

        EXPECT_EQ(ComputerTurn(scene.game), Step::HumanTurn);

        const std::vector<Pointer> expected { {}, { true, 36, 30 }, { true, 61, 30 }, { true, 86, 30 },
            { true, 111, 30 }, { true, 136, 30 }, { true, 136, 41 }, { true, 136, 52 }, { true, 136, 63 }, {} };
        EXPECT_EQ(Runs(seen), expected);
        EXPECT_EQ(TonesOf(scene, 100), 9);
        EXPECT_TRUE(CellsWithBox(scene).empty()) << "no box is drawn in mouse mode";
        // Shown inside cell (1, 1), ready for the human's click.
        EXPECT_TRUE(scene.machine.CurrentFrame().pointerVisible);
        EXPECT_EQ(scene.machine.GetMousePosition().x, 36);
        EXPECT_EQ(scene.machine.GetMousePosition().y, 30);
    }

    TEST(ComputerTurn, WithoutAMoveOnlyPausesAndPasses)
    {
        Scene scene;
        Rows rows = BlankRows();
        Put(rows, 5, 5, 'R');
        Put(rows, 20, 10, 'W');
        Put(rows, 6, 6, 'L');
        Prepare(scene, rows);
        const std::uint64_t start = scene.host.Ticks();

        EXPECT_EQ(ComputerTurn(scene.game), Step::ComputerPassStep);

        EXPECT_EQ(scene.host.Ticks() - start, 18U) << "one second of the machine's clock and nothing more";
        EXPECT_TRUE(scene.host.Sounds().empty());
        EXPECT_EQ(scene.Letters(), rows);
        EXPECT_TRUE(CellsWithBox(scene).empty());
        EXPECT_EQ(scene.game.cursorColumn, 1);
        EXPECT_EQ(scene.game.cursorRow, 1);
        EXPECT_EQ(scene.game.cursorShown, 0);
    }

    TEST(ComputerTurn, GoesAgainWhileTheHumanCannotMove)
    {
        // Two white corners, each with a red piece beside it that white can take
        // and red cannot use: after either move red has nothing to play.
        Scene scene;
        Rows rows = BlankRows();
        Write(rows, 1, 1, "WR");
        Write(rows, 1, 14, "WR");
        Prepare(scene, rows);
        std::vector<std::string> messages;
        // The word the turn indicator shows, empty while there is none.
        std::vector<std::string> indicator;
        LookEveryTick(scene, 1000, [&] {
            messages.push_back(scene.TextRow(2).substr(39, 38));
            const std::string word = scene.TextRow(13).substr(38, 4);
            indicator.push_back(word == " MY " || word == "YOUR" ? word : "");
        });

        EXPECT_EQ(ComputerTurn(scene.game), Step::ComputerTurn);
        EXPECT_EQ(scene.Bells(), 1);
        EXPECT_EQ(ComputerTurn(scene.game), Step::ComputerTurn);
        EXPECT_EQ(scene.Bells(), 2);
        EXPECT_EQ(ComputerTurn(scene.game), Step::ComputerPassStep) << "nothing left for white either";

        const Rows after = scene.Letters();
        EXPECT_EQ(after[0].substr(0, 3), "WWW");
        EXPECT_EQ(after[13].substr(0, 3), "WWW");
        const std::string message = " YOU CANNOT MAKE A MOVE   I GO AGAIN  ";
        EXPECT_EQ(Runs(messages),
            (std::vector<std::string> {
                std::string(38, ' '), message, std::string(38, ' '), message, std::string(38, ' ') }));
        EXPECT_EQ(scene.TextRow(2).substr(39, 38), std::string(38, ' '));
        // Each pass is followed by the score step, which names the computer as
        // the side to move again: the human's pass adds no step to the count.
        EXPECT_EQ(Runs(indicator), (std::vector<std::string> { "", " MY ", "", " MY ", "" }));
        EXPECT_EQ(scene.TextRow(2).substr(4, ScoreLine(0, 6).size()), ScoreLine(0, 6));
    }

    TEST(ComputerTurn, FillingTheLastBlankCellEndsTheGame)
    {
        Scene scene;
        Rows rows;
        rows.fill(std::string(23, 'L'));
        Write(rows, 1, 1, "BRW");
        Prepare(scene, rows);

        EXPECT_EQ(ComputerTurn(scene.game), Step::GameOver);
        EXPECT_EQ(scene.Letters()[0].substr(0, 3), "WWW");
    }

} // namespace
} // namespace zorvano
