// The commands that cover the board and put it back, as the player meets
// them in the middle of a game: the take back with its clicks, the key option
// menu and the boss key, each leaving the screen exactly as it found it.
#include "board/layouts.hpp"
#include "controls/covering_commands.hpp"
#include "controls/human_turn.hpp"
#include "flow/flow_scene.hpp"
#include "opponent/computer_turn.hpp"
#include "opponent/turn_scene.hpp"
#include "records/saved_game_steps.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    using namespace test;

    // Red takes (2, 2) by playing (3, 2); white's only answer is (12, 8),
    // taking (11, 8); red then still has (4, 10). Three pieces each.
    Rows BeforeThePlacement()
    {
        Rows rows = BlankRows();
        Write(rows, 1, 2, "RW");
        Write(rows, 10, 8, "WR");
        Write(rows, 1, 10, "LRW");
        return rows;
    }

    // The same board after red's (3, 2) and white's (12, 8): four each.
    Rows AfterTheComputersReply()
    {
        Rows rows = BlankRows();
        Write(rows, 1, 2, "RRR");
        Write(rows, 10, 8, "WWW");
        Write(rows, 1, 10, "LRW");
        return rows;
    }

    void Prepare(Scene& scene, const Rows& rows)
    {
        LayOutGame(scene, rows);
        Game& game = scene.game;
        game.cursorColumn = 1;
        game.cursorRow = 1;
        game.cursorShown = 0;
        game.takeBackAvailable = 0;
    }

    void PlayInMouseMode(Scene& scene)
    {
        scene.game.mouseActive = scene.machine.MouseButtons();
        SetBoardMouseRange(scene.machine);
        scene.machine.SetMousePosition(300, 150);
        scene.machine.ShowMousePointer();
    }

    void ClickCell(Scene& scene, int column, int row)
    {
        scene.host.AddClick(X(scene, column) + 12, Y(scene, row) + 5);
    }

    // Runs the two turns and the saved game's steps from the human's turn
    // until the script is used up, and returns the steps taken. A step of
    // the course of the run above (a pass, a confirmation) ends the list
    // without being run.
    std::vector<Step> PlayOn(Scene& scene)
    {
        std::vector<Step> steps;
        Step step = Step::HumanTurn;
        try {
            for (;;) {
                steps.push_back(step);
                if (step == Step::HumanTurn)
                    step = HumanTurn(scene.game);
                else if (step == Step::ComputerTurn)
                    step = ComputerTurn(scene.game);
                else if (const std::optional<Step> next = RunSavedGameStep(scene.game, step))
                    step = *next;
                else
                    return steps;
            }
        } catch (const ScriptEnded&) {
        }
        return steps;
    }

    struct Picture {
        std::vector<int> pixels;
        std::array<Rgb, 16> palette {};
        friend bool operator==(const Picture&, const Picture&) = default;
    };

    Picture PictureOf(const Scene& scene)
    {
        Picture picture;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x)
                picture.pixels.push_back(scene.machine.ReadPixel(x, y));
        }
        picture.palette = scene.machine.CurrentFrame().palette;
        return picture;
    }

    // Only the first differing pixel, so that a failure stays readable.
    std::string FirstDifference(const Picture& before, const Picture& after)
    {
        for (std::size_t i = 0; i < before.pixels.size() && i < after.pixels.size(); ++i) {
            if (before.pixels[i] != after.pixels[i])
                return "pixel (" + std::to_string(i % ScreenWidth) + ", " + std::to_string(i / ScreenWidth) + ") was "
                    + std::to_string(before.pixels[i]) + ", is " + std::to_string(after.pixels[i]);
        }
        return before.palette == after.palette ? "none" : "the palette";
    }

    struct Pointer {
        bool visible = false;
        int x = 0;
        int y = 0;
        friend bool operator==(const Pointer&, const Pointer&) = default;
    };

    void PrintTo(const Pointer& pointer, std::ostream* out)
    {
        *out << (pointer.visible ? "shown" : "hidden") << " at (" << pointer.x << ", " << pointer.y << ")";
    }

    Pointer PointerOf(const Scene& scene)
    {
        const Frame frame = scene.machine.CurrentFrame();
        return { frame.pointerVisible, frame.pointerX, frame.pointerY };
    }

    // The corners of the pointer's range, found by pushing it beyond them.
    std::array<int, 4> PointerRange(Scene& scene)
    {
        scene.machine.SetMousePosition(0, 0);
        const MousePosition low = scene.machine.GetMousePosition();
        scene.machine.SetMousePosition(639, 199);
        const MousePosition high = scene.machine.GetMousePosition();
        return { low.x, low.y, high.x, high.y };
    }

    // The board part of the screen: rows 25 to 179 across the whole width.
    std::vector<int> BoardPixels(const Scene& scene)
    {
        std::vector<int> pixels;
        for (int y = 25; y <= 179; ++y) {
            for (int x = 0; x < ScreenWidth; ++x)
                pixels.push_back(scene.machine.ReadPixel(x, y));
        }
        return pixels;
    }

    TEST(TakeBack, BringsBackTheBoardBeforeThePlacementAfterTheComputersReply)
    {
        Scene scene;
        Prepare(scene, BeforeThePlacement());
        scene.host.AddKey(RightArrowKey);
        scene.host.AddKey(RightArrowKey);
        scene.host.AddKey({ .scanCode = 80, .grey = true });
        HeadlessHost::ScriptedInput place;
        place.events = { KeyEvent(KeyOf(' ')) };
        scene.host.Add(std::move(place));
        // The computer has answered; the cursor is taken to (5, 5) first, so
        // that its box has to go.
        HeadlessHost::ScriptedInput takeBack;
        takeBack.action = [&scene] {
            EXPECT_EQ(scene.Letters(), AfterTheComputersReply());
            EXPECT_EQ(scene.game.takeBackAvailable, 1);
            scene.host.ClearSounds();
        };
        scene.host.Add(std::move(takeBack));
        for (int step = 0; step < 4; ++step) {
            scene.host.AddKey(RightArrowKey);
            scene.host.AddKey({ .scanCode = 80, .grey = true });
        }
        std::uint64_t pressedAt = 0;
        HeadlessHost::ScriptedInput t;
        t.events = { KeyEvent(KeyOf('T')) };
        t.action = [&] {
            EXPECT_EQ(CellsWithBox(scene), (std::vector<Cell> { { 5, 5 } }));
            scene.game.humanScore = 77;
            scene.game.computerScore = 77;
            pressedAt = scene.host.Ticks();
        };
        scene.host.Add(std::move(t));

        EXPECT_EQ(PlayOn(scene), (std::vector<Step> { Step::HumanTurn, Step::ComputerTurn, Step::HumanTurn }));

        EXPECT_EQ(scene.Letters(), BeforeThePlacement());
        EXPECT_EQ(scene.game.humanScore, 3);
        EXPECT_EQ(scene.game.computerScore, 3);
        EXPECT_EQ(scene.TextRow(2).substr(0, 32), "     YOU: 3     COMPUTER: 3     ");
        EXPECT_EQ(CellsWithBox(scene), (std::vector<Cell> { { 1, 1 } })) << "the cursor starts again at the top left";

        std::vector<Scene::Tone> clicks(23, { 100, 0.2 });
        clicks.push_back({ 200, 0.5 });
        EXPECT_EQ(scene.Tones(), clicks);
        EXPECT_EQ(scene.Bells(), 0);
        const auto& sounds = scene.host.Sounds();
        for (std::size_t column = 2; column <= 23; ++column)
            EXPECT_EQ(sounds[column - 1].startPit - sounds[column - 2].startPit, PitCountsPerTick)
                << "one tick between the clicks of columns " << column - 1 << " and " << column;
        EXPECT_EQ(scene.host.Ticks() - pressedAt, 23U) << "a tick a column, and no turn indicator's 2 seconds";
    }

    TEST(TakeBack, MousePointerWalksBelowTheColumnsThenRestsOnTheFirstCell)
    {
        Scene scene(WithMouse());
        Prepare(scene, BeforeThePlacement());
        PlayInMouseMode(scene);
        ClickCell(scene, 3, 2);
        std::vector<Pointer> seen;
        HeadlessHost::ScriptedInput t;
        t.events = { KeyEvent(KeyOf('t')) };
        t.action = [&] {
            scene.machine.SetMouseRange(0, 0, 639, 199);
            scene.machine.SetMousePosition(400, 100);
            LookEveryTick(scene, 30, [&] { seen.push_back(PointerOf(scene)); });
        };
        scene.host.Add(std::move(t));

        EXPECT_EQ(PlayOn(scene), (std::vector<Step> { Step::HumanTurn, Step::ComputerTurn, Step::HumanTurn }));

        EXPECT_EQ(scene.Letters(), BeforeThePlacement());
        std::vector<Pointer> expected;
        for (const int x : { 35, 60, 85, 110, 135, 160, 185, 210, 235, 260, 285, 310, 335, 360, 385, 410, 435, 460, 485,
                 510, 535, 560, 585 })
            expected.push_back({ true, x, 183 });
        expected.push_back({ true, 31, 25 });
        EXPECT_EQ(Runs(seen), expected);
        EXPECT_EQ(PointerRange(scene), (std::array<int, 4> { 29, 25, 600, 188 }));
        EXPECT_TRUE(CellsWithBox(scene).empty());
    }

    // The board a take back brings back, as the game has left the snapshot by
    // then. Each case plays red's (3, 2) and white's answer first.
    TEST(TakeBack, BringsBackTheLastSnapshotWhateverWroteIt)
    {
        struct Case {
            std::string name;
            std::vector<std::string> keys;
            Rows expected;
            int clicks = 0;
        };
        Rows loaded = BlankRows();
        Write(loaded, 1, 1, "WRWL");
        const std::vector<Case> cases {
            { "taken back twice in a row", { "t", "t" }, BeforeThePlacement(), 46 },
            { "after a placement that captured nothing", { "click 20 14", "t" }, AfterTheComputersReply(), 23 },
            { "right after a save", { "v", "y", "t" }, AfterTheComputersReply(), 23 },
            { "right after a load", { "l", "y", "t" }, loaded, 46 },
        };
        for (const Case& c : cases) {
            TempFolder folder;
            std::ofstream(folder.Path() / "ZORVNO.GM", std::ios::binary)
                << "WBBBBBBBBBBBBB\r\nRBBBBBBBBBBBBB\r\nWBBBBBBBBBBBBB\r\nLBBBBBBBBBBBBB\r\n"
                <<
                [] {
                    std::string rest;
                    for (int column = 5; column <= 23; ++column)
                        rest += "BBBBBBBBBBBBBB\r\n";
                    return rest;
                }()
                << " 6 \r\n";
            Scene scene(StartingAt(0, 2, folder.Path()));
            Prepare(scene, BeforeThePlacement());
            PlayInMouseMode(scene);
            ClickCell(scene, 3, 2);
            HeadlessHost::ScriptedInput quiet;
            quiet.waitTicks = 1;
            quiet.action = [&scene] { scene.host.ClearSounds(); };
            scene.host.Add(std::move(quiet));
            for (const std::string& key : c.keys) {
                if (key == "click 20 14")
                    ClickCell(scene, 20, 14);
                else
                    scene.host.AddText(key);
            }

            (void)PlayOn(scene);

            EXPECT_EQ(scene.Letters(), c.expected) << c.name;
            EXPECT_EQ(TonesOf(scene, 100), c.clicks) << c.name << ": a click for every column drawn";
            EXPECT_EQ(scene.game.humanScore, CountLetter(c.expected, 'R')) << c.name;
            EXPECT_EQ(scene.game.computerScore, CountLetter(c.expected, 'W')) << c.name;
        }
    }

    // A board of grid pattern 1, its blocks drawn: the cells under a block
    // read as blocked and are written down so, but the take back draws only
    // cells, and the block stays one black block in a single outline.
    TEST(TakeBack, LeavesTheMergedBlocksOfTheGridAsTheyAre)
    {
        Scene scene(WithMouse());
        Rows rows = BeforeThePlacement();
        Prepare(scene, rows);
        for (const BlockedArea& area : MergedRegions(1))
            FillBlockedArea(scene.game, area);
        PlayInMouseMode(scene);
        const std::vector<int> before = BoardPixels(scene);
        ClickCell(scene, 3, 2);
        scene.host.AddText("t");

        (void)PlayOn(scene);

        EXPECT_TRUE(BoardPixels(scene) == before) << "the board is back pixel for pixel";
        EXPECT_EQ(scene.machine.ReadPixel(X(scene, 12), Y(scene, 3) + 5), 0) << "no frame inside the block";
    }

    // The text cells the menu writes: row, first column, last column. The
    // title stands over the panel's cyan edge on a black ground.
    bool InMenuText(int x, int y)
    {
        struct Span {
            int row = 0;
            int first = 0;
            int last = 0;
        };
        constexpr std::array<Span, 6> spans { { { 6, 32, 48 }, { 9, 15, 59 }, { 11, 15, 65 }, { 13, 15, 60 },
            { 15, 15, 56 }, { 18, 26, 51 } } };
        const int row = y / 8 + 1;
        const int column = x / 8 + 1;
        return std::any_of(spans.begin(), spans.end(),
            [&](const Span& span) { return span.row == row && span.first <= column && column <= span.last; });
    }

    // What the screen shows while the menu waits, and the text on its rows.
    struct MenuLook {
        std::vector<std::string> rows;
        bool panelDrawn = false;
        bool outsideUntouched = false;
        bool pointerShown = true;
    };

    TEST(OptionMenu, ListsTheCommandsInThePanelAndPutsTheScreenBackExactly)
    {
        for (const int soundOff : { 0, 1 }) {
            const std::string name = soundOff == 0 ? "sound on" : "sound off";
            Scene scene(WithMouse());
            Prepare(scene, AfterTheComputersReply());
            PlayInMouseMode(scene);
            scene.machine.soundOff = soundOff;
            Picture before;
            HeadlessHost::ScriptedInput o;
            o.events = { KeyEvent(KeyOf('o')) };
            o.action = [&] { before = PictureOf(scene); };
            scene.host.Add(std::move(o));
            MenuLook look;
            HeadlessHost::ScriptedInput close;
            close.events = { KeyEvent(KeyOf('x')) };
            close.action = [&] {
                for (const int row : { 6, 9, 11, 13, 15, 18 })
                    look.rows.push_back(scene.TextRow(row));
                look.pointerShown = PointerOf(scene).visible;
                look.panelDrawn = true;
                look.outsideUntouched = true;
                for (int y = 0; y < ScreenHeight; ++y) {
                    for (int x = 0; x < ScreenWidth; ++x) {
                        const int pixel = scene.machine.ReadPixel(x, y);
                        const bool inPanel = x >= 55 && x <= 580 && y >= 36 && y <= 168;
                        const bool inside = x >= 80 && x <= 555 && y >= 47 && y <= 157;
                        if (!inPanel)
                            look.outsideUntouched = look.outsideUntouched
                                && pixel == before.pixels[static_cast<std::size_t>(y * ScreenWidth + x)];
                        else if (InMenuText(x, y))
                            look.panelDrawn = look.panelDrawn && (pixel == 0 || pixel == 13);
                        else
                            look.panelDrawn = look.panelDrawn && pixel == (inside ? 0 : 3);
                    }
                }
            };
            scene.host.Add(std::move(close));

            EXPECT_EQ(PlayOn(scene), std::vector<Step> { Step::HumanTurn }) << name;

            const std::vector<std::string> texts { " KEY OPTION MENU ", "<N>EW GAME  (start over)       <S>OUND TOGGLE",
                "<B>OSS KEY (for office)       <L>OAD GAME FROM DISK", "SA<V>E GAME TO DISK           <T>AKE BACK MOVE",
                "<P>REVIOUS SCORES             <Q>UIT GAME", " ANY KEY TO RETURN TO GAME" };
            const std::vector<std::size_t> columns { 32, 15, 15, 15, 15, 26 };
            ASSERT_EQ(look.rows.size(), texts.size()) << name;
            for (std::size_t line = 0; line < texts.size(); ++line)
                EXPECT_EQ(look.rows[line].substr(columns[line] - 1, texts[line].size()), texts[line]) << name;
            EXPECT_TRUE(look.panelDrawn) << name << ": cyan panel, black inside, text in the game's colour";
            EXPECT_TRUE(look.outsideUntouched) << name;
            EXPECT_FALSE(look.pointerShown) << name;

            const Picture after = PictureOf(scene);
            EXPECT_TRUE(after == before) << name << ": first difference: " << FirstDifference(before, after);
            EXPECT_EQ(PointerOf(scene), (Pointer { true, 300, 150 })) << name;
            EXPECT_EQ(scene.Bells(), soundOff == 0 ? 1 : 0) << name;
            EXPECT_TRUE(scene.Tones().empty()) << name;
        }
    }

    TEST(BossKey, ShowsABareDiskPromptThenTheGameInItsColours)
    {
        Scene scene(WithMouse());
        Prepare(scene, AfterTheComputersReply());
        PlayInMouseMode(scene);
        scene.machine.SetMouseRange(0, 0, 639, 199);
        ShowMessage(scene.machine, 5, " YOU: 4     COMPUTER: 4 ");
        Picture before;
        HeadlessHost::ScriptedInput b;
        b.events = { KeyEvent(KeyOf('B')) };
        b.action = [&] { before = PictureOf(scene); };
        scene.host.Add(std::move(b));
        std::vector<TextCell> prompt;
        bool textScreen = false;
        HeadlessHost::ScriptedInput back;
        back.events = { KeyEvent(KeyOf('x')) };
        back.action = [&] {
            const Frame frame = scene.machine.CurrentFrame();
            textScreen = frame.mode == ScreenMode::Text;
            prompt.assign(frame.cells->begin(), frame.cells->end());
        };
        scene.host.Add(std::move(back));

        EXPECT_EQ(PlayOn(scene), std::vector<Step> { Step::HumanTurn });

        ASSERT_TRUE(textScreen);
        for (std::size_t cell = 0; cell < prompt.size(); ++cell) {
            const std::size_t row = cell / 80 + 1;
            const std::size_t column = cell % 80 + 1;
            char character = ' ';
            int attribute = 0x07;
            if (row == 2 && column <= 4) {
                character = "C:\\_"[column - 1];
                attribute = column == 4 ? 0x87 : 0x07;
            }
            EXPECT_EQ(prompt[cell].character, character) << "row " << row << " column " << column;
            EXPECT_EQ(prompt[cell].attribute, attribute) << "row " << row << " column " << column;
        }
        EXPECT_EQ(scene.machine.Mode(), ScreenMode::Graphics);
        const Picture after = PictureOf(scene);
        EXPECT_TRUE(after == before) << "first difference: " << FirstDifference(before, after);
        EXPECT_EQ(after.palette[0], StandardPalette[1]) << "colour 0 shows blue again";
        EXPECT_EQ(PointerOf(scene), (Pointer { true, 30, 25 }));
        EXPECT_EQ(PointerRange(scene), (std::array<int, 4> { 29, 25, 600, 188 }));
        scene.machine.MoveTextCursor(25, 1);
        scene.machine.PrintText("X");
        EXPECT_EQ(InkOf(scene.machine, 25, 1), std::set<int> { 13 }) << "text goes on in light magenta";
        EXPECT_TRUE(scene.host.Sounds().empty());
    }

    TEST(BossKey, KeyboardPlayKeepsTheCursorBoxWhereItWas)
    {
        Scene scene;
        Prepare(scene, AfterTheComputersReply());
        scene.game.cursorColumn = 7;
        scene.game.cursorRow = 4;
        Picture before;
        HeadlessHost::ScriptedInput b;
        b.events = { KeyEvent(KeyOf('b')) };
        b.action = [&] { before = PictureOf(scene); };
        scene.host.Add(std::move(b));
        scene.host.AddText("x");

        EXPECT_EQ(PlayOn(scene), std::vector<Step> { Step::HumanTurn });

        const Picture after = PictureOf(scene);
        EXPECT_TRUE(after == before) << "first difference: " << FirstDifference(before, after);
        EXPECT_EQ(CellsWithBox(scene), (std::vector<Cell> { { 7, 4 } }));
    }

    // Whatever key closes the menu, the boss screen or the score table is not
    // carried out, and keys typed with it or before it opened are thrown away.
    TEST(CoveringCommands, OnlyCloseOnAKeyAndLoseTheKeysTypedAround)
    {
        struct Case {
            char command = 'o';
            char closing = 'x';
        };
        std::vector<Case> cases;
        for (const char command : { 'o', 'b', 'p' }) {
            for (const char closing : { 'n', 'q', 's', 't', 'v', 'l', 'b', 'o', 'p', ' ' })
                cases.push_back({ command, closing });
        }
        for (const Case& c : cases) {
            const std::string name = std::string("command ") + c.command + ", closed with '" + c.closing + "'";
            TempFolder folder;
            std::ofstream(folder.Path() / "ZORVANO.SCR", std::ios::binary) << "AB,03-15-1990,GRID 2,57,41\r\n";
            Scene scene(StartingAt(0, 0, folder.Path()));
            Prepare(scene, AfterTheComputersReply());
            scene.game.takeBackAvailable = 1;
            scene.game.BoardRows.fill("WWWWWWWWWWWWWW");
            HeadlessHost::ScriptedInput open;
            open.events = { KeyEvent(KeyOf(c.command)), KeyEvent(KeyOf('n')) };
            scene.host.Add(std::move(open));
            bool covered = false;
            HeadlessHost::ScriptedInput close;
            close.events = { KeyEvent(KeyOf(c.closing)), KeyEvent(KeyOf('q')), KeyEvent(KeyOf('t')) };
            close.action = [&] {
                covered = scene.machine.Mode() == ScreenMode::Text
                    || scene.TextRow(6).find("KEY OPTION MENU") != std::string::npos
                    || scene.TextRow(7).find("PLAYER  SCORE") != std::string::npos;
            };
            scene.host.Add(std::move(close));

            EXPECT_EQ(PlayOn(scene), std::vector<Step> { Step::HumanTurn }) << name;

            EXPECT_TRUE(covered) << name << ": the key typed with the command did not close it";
            EXPECT_EQ(scene.Letters(), AfterTheComputersReply()) << name;
            EXPECT_EQ(scene.machine.soundOff, 0) << name;
            EXPECT_EQ(scene.TextRow(2), std::string(80, ' ')) << name;
            EXPECT_TRUE(scene.Tones().empty()) << name;
            EXPECT_FALSE(std::filesystem::exists(folder.Path() / "ZORVNO.GM")) << name;
        }
    }

} // namespace
} // namespace zorvano
