// The human's turn as the player plays it: the cursor keys and the mouse, the
// refused cells with their beep, the one-letter commands, and the keys that
// are lost or kept while the computer moves.
#include "controls/human_turn.hpp"
#include "opponent/computer_turn.hpp"
#include "opponent/turn_scene.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using namespace test;

    constexpr KeyPress RightKey { .scanCode = 77 };
    constexpr KeyPress LeftKey { .scanCode = 75 };
    constexpr KeyPress DownKey { .scanCode = 80 };
    constexpr KeyPress UpKey { .scanCode = 72 };

    KeyPress Grey(KeyPress key)
    {
        key.grey = true;
        return key;
    }

    KeyPress LetterKey(char letter)
    {
        return KeyForCharacter(letter).value();
    }

    KeyPress Alt(char letter)
    {
        KeyPress key = LetterKey(letter);
        key.alt = true;
        return key;
    }

    KeyPress Ctrl(char letter)
    {
        KeyPress key = LetterKey(letter);
        key.ctrl = true;
        return key;
    }

    KeyPress KeypadWithNumLock(std::uint8_t scanCode)
    {
        return { .scanCode = scanCode, .numLock = true };
    }

    // The position drawn, the cursor at (1, 1) not yet shown, the game as a
    // new game leaves it; BoardRows holds something no capture would write.
    void Prepare(Scene& scene, const Rows& rows)
    {
        LayOutGame(scene, rows);
        Game& game = scene.game;
        game.cursorColumn = 1;
        game.cursorRow = 1;
        game.cursorShown = 0;
        game.takeBackAvailable = 0;
        game.BoardRows.fill("untouched");
    }

    // Mouse play, the pointer shown in cell (1, 1) as the computer leaves it.
    void PlayInMouseMode(Scene& scene)
    {
        scene.game.mouseActive = scene.machine.MouseButtons();
        scene.machine.SetMousePosition(36, 30);
        scene.machine.ShowMousePointer();
    }

    bool PointerShown(const Scene& scene)
    {
        return scene.machine.CurrentFrame().pointerVisible;
    }

    // BoardRows as CaptureBoardRows writes the position: one column an entry.
    std::array<std::string, 31> ColumnsOf(const Rows& rows)
    {
        std::array<std::string, 31> columns {};
        for (int column = 1; column <= 23; ++column) {
            for (int row = 1; row <= 14; ++row)
                columns.at(static_cast<std::size_t>(column)) += LetterAt(rows, column, row);
        }
        return columns;
    }

    // Red takes the white piece at (2, 2) by playing (3, 2).
    Rows RedTakesAtThreeTwo()
    {
        Rows rows = BlankRows();
        Write(rows, 1, 2, "RW");
        return rows;
    }

    TEST(HumanTurn, PlacesAtTheCursorMovedByTheArrows)
    {
        Scene scene;
        const Rows before = RedTakesAtThreeTwo();
        Prepare(scene, before);
        scene.host.AddKey(DownKey);
        scene.host.AddKey(Grey(RightKey));
        scene.host.AddKey(RightKey);
        scene.host.AddText(" ");

        EXPECT_EQ(HumanTurn(scene.game), Step::ComputerTurn);

        EXPECT_EQ(scene.Letters()[1].substr(0, 4), "RRRB");
        EXPECT_EQ(scene.game.takeBackAvailable, 1);
        EXPECT_EQ(scene.game.BoardRows, ColumnsOf(before)) << "the snapshot is the board before the move";
        EXPECT_TRUE(CellsWithBox(scene).empty());
        EXPECT_EQ(scene.Bells(), 0);
    }

    TEST(HumanTurn, PlacesWhereEitherMouseButtonIsPressed)
    {
        struct Case {
            std::string name;
            int x = 0;
            int y = 0;
            MouseButton button = MouseButton::Left;
        };
        const std::vector<Case> cases {
            { "left button in the middle of the cell", 92, 41, MouseButton::Left },
            { "right button in the middle of the cell", 92, 41, MouseButton::Right },
            { "on the cell's own right frame column", 104, 41, MouseButton::Left },
            { "on the pixel below the cell's top line", 92, 37, MouseButton::Left },
        };
        for (const Case& c : cases) {
            Scene scene(WithMouse());
            Prepare(scene, RedTakesAtThreeTwo());
            PlayInMouseMode(scene);
            scene.host.AddClick(c.x, c.y, c.button);

            EXPECT_EQ(HumanTurn(scene.game), Step::ComputerTurn) << c.name;
            EXPECT_EQ(scene.Letters()[1].substr(0, 4), "RRRB") << c.name;
            EXPECT_EQ(scene.game.takeBackAvailable, 1) << c.name;
            EXPECT_FALSE(PointerShown(scene)) << c.name << ": the pointer stays hidden for the computer's turn";
        }
    }

    TEST(HumanTurn, RefusesAnOccupiedOrBlockedCellWithABeep)
    {
        // C: the frame's cyan stands on the cell's sample point.
        for (const char letter : std::string("RWLC")) {
            Scene scene;
            Rows before = RedTakesAtThreeTwo();
            Put(before, 2, 1, letter);
            Prepare(scene, before);
            if (letter == 'C') {
                scene.machine.FillBox(55, 25, 57, 27, 3);
                before = scene.Letters();
            }
            scene.host.AddKey(RightKey);
            scene.host.AddText(" ");

            EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded) << "cell " << letter;

            EXPECT_EQ(scene.Bells(), 1) << "cell " << letter;
            EXPECT_TRUE(scene.Tones().empty()) << "cell " << letter;
            EXPECT_EQ(scene.Letters(), before) << "cell " << letter;
            EXPECT_EQ(CellsWithBox(scene), (std::vector<Cell> { { 2, 1 } })) << "cell " << letter;
            EXPECT_EQ(scene.game.BoardRows[2], "untouched") << "cell " << letter << ": no snapshot";
        }
    }

    TEST(HumanTurn, RefusesAClickOutsideEveryBlankCell)
    {
        struct Case {
            std::string name;
            int x = 0;
            int y = 0;
        };
        const std::vector<Case> cases {
            { "on the left line of column 3", 80, 41 },
            { "on the line between rows 1 and 2", 92, 36 },
            { "on the top line of row 1", 92, 25 },
            { "on the board's left edge line", 29, 41 },
            { "on the board's right edge line", 605, 41 },
            { "below the last row", 92, 185 },
            { "on the line under the last row", 92, 179 },
            { "on a red piece", 42, 41 },
            { "on a white piece", 67, 41 },
        };
        for (const Case& c : cases) {
            Scene scene(WithMouse());
            const Rows before = RedTakesAtThreeTwo();
            Prepare(scene, before);
            PlayInMouseMode(scene);
            scene.host.AddClick(c.x, c.y);

            EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded) << c.name;

            EXPECT_EQ(scene.Bells(), 1) << c.name;
            EXPECT_EQ(scene.Letters(), before) << c.name;
            EXPECT_TRUE(PointerShown(scene)) << c.name << ": the pointer comes back for the next try";
            EXPECT_EQ(scene.game.BoardRows[2], "untouched") << c.name;
        }
    }

    TEST(HumanTurn, PlacementCapturingNothingIsTakenBackAndStillSnapshotted)
    {
        Scene scene;
        const Rows before = RedTakesAtThreeTwo();
        Prepare(scene, before);
        for (int step = 0; step < 4; ++step) {
            scene.host.AddKey(DownKey);
            scene.host.AddKey(RightKey);
        }
        scene.host.AddText(" ");

        EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded);

        EXPECT_EQ(scene.Bells(), 2);
        EXPECT_EQ(scene.Letters(), before);
        EXPECT_EQ(scene.game.BoardRows, ColumnsOf(before));
        EXPECT_EQ(CellsWithBox(scene), (std::vector<Cell> { { 1, 1 } })) << "the cursor starts again at the top left";
        EXPECT_EQ(scene.game.takeBackAvailable, 0);
    }

    TEST(HumanTurn, ClickCapturingNothingIsTakenBackAndThePointerShown)
    {
        Scene scene(WithMouse());
        const Rows before = RedTakesAtThreeTwo();
        Prepare(scene, before);
        PlayInMouseMode(scene);
        scene.host.AddClick(X(scene, 5) + 12, Y(scene, 5) + 5);

        EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded);

        EXPECT_EQ(scene.Bells(), 2);
        EXPECT_EQ(scene.Letters(), before);
        EXPECT_EQ(scene.game.BoardRows, ColumnsOf(before));
        EXPECT_TRUE(PointerShown(scene));
        EXPECT_TRUE(CellsWithBox(scene).empty()) << "mouse play draws no cursor box";
    }

    TEST(HumanTurn, ArrowsStopAtTheEdgesOfTheBoard)
    {
        struct Case {
            Cell start;
            KeyPress first;
            KeyPress second;
        };
        const std::vector<Case> cases {
            { { 1, 1 }, LeftKey, UpKey },
            { { 23, 14 }, RightKey, DownKey },
            { { 1, 14 }, LeftKey, DownKey },
            { { 23, 1 }, RightKey, UpKey },
        };
        for (const Case& c : cases) {
            Scene scene;
            Prepare(scene, RedTakesAtThreeTwo());
            scene.game.cursorColumn = c.start.column;
            scene.game.cursorRow = c.start.row;
            scene.host.AddKey(c.first);
            scene.host.AddKey(c.second);

            EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded);

            EXPECT_EQ(CellsWithBox(scene), std::vector<Cell> { c.start });
            EXPECT_EQ(scene.game.cursorColumn, c.start.column);
            EXPECT_EQ(scene.game.cursorRow, c.start.row);
        }
    }

    // White's only move is (10, 8); after it red still has a move at (1, 1),
    // which takes the white piece beside it.
    Rows WhiteThenRedAtTheCorner()
    {
        Rows rows = BlankRows();
        Write(rows, 11, 8, "RW");
        Write(rows, 2, 1, "WRL");
        return rows;
    }

    TEST(HumanTurn, KeysTypedDuringTheComputersMoveAreLost)
    {
        Scene scene;
        Prepare(scene, WhiteThenRedAtTheCorner());
        scene.host.Add({ .atTick = 5,
            .events = { { .kind = HostEvent::Kind::Key, .key = LetterKey('q') },
                { .kind = HostEvent::Kind::Key, .key = RightKey }, { .kind = HostEvent::Kind::Key, .key = DownKey },
                { .kind = HostEvent::Kind::Key, .key = LetterKey(' ') } } });

        ASSERT_EQ(ComputerTurn(scene.game), Step::HumanTurn);
        EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded) << "the Q was not taken as a command";

        EXPECT_EQ(CellsWithBox(scene), (std::vector<Cell> { { 1, 1 } }));
        EXPECT_EQ(scene.Letters()[0].substr(0, 4), "BWRL") << "nothing was placed";
    }

    TEST(HumanTurn, MousePressDuringTheComputersMoveIsKept)
    {
        Scene scene(WithMouse());
        Prepare(scene, WhiteThenRedAtTheCorner());
        PlayInMouseMode(scene);
        scene.machine.HideMousePointer();
        scene.host.Add({ .atTick = 5,
            .events = { { .kind = HostEvent::Kind::PointerMoved, .x = 300, .y = 150 },
                { .kind = HostEvent::Kind::ButtonPressed, .x = 300, .y = 150 },
                { .kind = HostEvent::Kind::ButtonReleased, .x = 300, .y = 150 } } });

        ASSERT_EQ(ComputerTurn(scene.game), Step::HumanTurn);
        // The press is taken where the computer left the pointer: cell (1, 1).
        EXPECT_EQ(HumanTurn(scene.game), Step::ComputerTurn);

        EXPECT_EQ(scene.Letters()[0].substr(0, 4), "RRRL");
        EXPECT_EQ(scene.Letters()[7].substr(9, 3), "WWW");
    }

    TEST(HumanTurn, AltCtrlAndKeypadDigitsGiveNoCommand)
    {
        Scene scene;
        const Rows before = RedTakesAtThreeTwo();
        Prepare(scene, before);
        scene.game.takeBackAvailable = 1;
        for (const char letter : std::string("nqstovlbp")) {
            scene.host.AddKey(Alt(letter));
            scene.host.AddKey(Ctrl(letter));
        }
        for (const std::uint8_t scanCode : { 72, 77, 80, 75, 76 })
            scene.host.AddKey(KeypadWithNumLock(scanCode));

        EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded);

        EXPECT_EQ(scene.machine.soundOff, 0);
        EXPECT_TRUE(scene.host.Sounds().empty());
        EXPECT_EQ(scene.Letters(), before);
        EXPECT_EQ(CellsWithBox(scene), (std::vector<Cell> { { 1, 1 } })) << "the keypad digits moved no cursor";
        EXPECT_EQ(scene.TextRow(2), std::string(80, ' '));
    }

    TEST(HumanTurn, SoundSwitchesOffAndTheWaitGoesOn)
    {
        Scene scene;
        Prepare(scene, RedTakesAtThreeTwo());
        std::vector<std::string> messages;
        LookEveryTick(scene, 40, [&] { messages.push_back(scene.TextRow(2).substr(39, 20)); });
        scene.host.AddText("s");
        scene.host.AddKey(DownKey);
        scene.host.AddKey(RightKey);
        scene.host.AddKey(RightKey);
        scene.host.AddText(" ");

        EXPECT_EQ(HumanTurn(scene.game), Step::ComputerTurn);

        EXPECT_EQ(scene.machine.soundOff, 1);
        EXPECT_EQ(Runs(messages), (std::vector<std::string> { "SOUND IS OFF        ", std::string(20, ' ') }));
        EXPECT_EQ(scene.Letters()[1].substr(0, 3), "RRR");
        EXPECT_TRUE(scene.host.Sounds().empty()) << "the move was made in silence";
    }

    TEST(HumanTurn, StartOverAndQuitHandControlOn)
    {
        struct Case {
            std::string keys;
            bool mouse = false;
            Step step = Step::HumanTurn;
        };
        const std::vector<Case> cases {
            { "n", false, Step::ConfirmStartOver },
            { "N", false, Step::ConfirmStartOver },
            { "q", false, Step::ConfirmQuit },
            { "Q", false, Step::ConfirmQuit },
            { "n", true, Step::ConfirmStartOver },
            { "Q", true, Step::ConfirmQuit },
            { "xz1,N", false, Step::ConfirmStartOver },
        };
        for (const Case& c : cases) {
            Scene scene(WithMouse());
            const Rows before = RedTakesAtThreeTwo();
            Prepare(scene, before);
            if (c.mouse)
                PlayInMouseMode(scene);
            scene.host.AddText(c.keys);

            EXPECT_EQ(HumanTurn(scene.game), c.step) << c.keys << (c.mouse ? " in mouse mode" : "");
            EXPECT_EQ(scene.Letters(), before) << c.keys;
            EXPECT_TRUE(scene.host.Sounds().empty()) << c.keys;
        }
    }

    TEST(HumanTurn, TakeBackBeforeAnyPlacementDoesNothing)
    {
        Scene scene;
        const Rows before = RedTakesAtThreeTwo();
        Prepare(scene, before);
        scene.host.AddText("tT");

        EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded);

        EXPECT_EQ(scene.Letters(), before);
        EXPECT_EQ(scene.game.BoardRows[2], "untouched");
        EXPECT_TRUE(scene.host.Sounds().empty());
        EXPECT_EQ(CellsWithBox(scene), (std::vector<Cell> { { 1, 1 } }));
    }

    TEST(HumanTurn, SpaceAndArrowsDoNothingInMouseMode)
    {
        Scene scene(WithMouse());
        const Rows before = RedTakesAtThreeTwo();
        Prepare(scene, before);
        PlayInMouseMode(scene);
        scene.host.AddKey(RightKey);
        scene.host.AddKey(DownKey);
        scene.host.AddKey(Grey(LeftKey));
        scene.host.AddText(" ");

        EXPECT_THROW((void)HumanTurn(scene.game), ScriptEnded);

        EXPECT_EQ(scene.Letters(), before);
        EXPECT_TRUE(scene.host.Sounds().empty());
        EXPECT_TRUE(CellsWithBox(scene).empty());
        EXPECT_TRUE(PointerShown(scene));
    }

    TEST(HumanTurn, FillingTheLastBlankCellEndsTheGame)
    {
        Scene scene;
        Rows rows;
        rows.fill(std::string(23, 'L'));
        Write(rows, 1, 1, "BWR");
        Prepare(scene, rows);
        scene.host.AddText(" ");

        EXPECT_EQ(HumanTurn(scene.game), Step::GameOver);
        EXPECT_EQ(scene.Letters()[0].substr(0, 3), "RRR");
    }

} // namespace
} // namespace zorvano
