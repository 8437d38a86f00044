// Text on both screens: on the graphics screen each character rewrites its
// whole 8 x 8 cell, which is how the game wipes its messages, and the text
// reads back from the pixels as a player reads it; on the text screen the
// cells keep the characters with their colours.
#include "machine/font/font.hpp"
#include "machine/machine.hpp"
#include "support/scene.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zorvano {
namespace {

    // Each test gets its own scene and machine. The scene must stay declared before the reference,
    // because members are initialised in that order and the reference is bound to a part of the
    // scene.
    struct Text : testing::Test {
        test::Scene scene;
        Machine& machine = scene.machine;

        // Besides running before each test, this is called by hand between the cases of one test
        // to wipe the screen and restore the colours. Those cases print without moving the cursor
        // first, so it must also leave the cursor at row 1, column 1.
        void SetUp() override
        {
            machine.SetGraphicsScreen();
            machine.SetColours(13, 1);
            machine.ClearScreen();
        }

        // The colours found in the 8 x 8 cell, each counted once.
        [[nodiscard]] std::vector<int> ColoursIn(int row, int column) const
        {
            std::vector<int> colours;
            // Rows and columns count from 1, pixels from 0: cell (2, 5) covers y 8 to 15 and x 32
            // to 39.
            for (int y = 8 * (row - 1); y < 8 * row; ++y) {
                for (int x = 8 * (column - 1); x < 8 * column; ++x) {
                    int colour = machine.ReadPixel(x, y);
                    if (std::find(colours.begin(), colours.end(), colour) == colours.end())
                        colours.push_back(colour);
                }
            }
            // Sorting makes the result independent of which pixel of the glyph comes first, so
            // callers can list the colours in rising order.
            std::sort(colours.begin(), colours.end());
            return colours;
        }
    };

    TEST_F(Text, PrintedTextReadsBackFromThePixels)
    {
        machine.MoveTextCursor(2, 5);
        machine.PrintText("YOU: 12  ME: 7");
        // Column 5 is index 4 of the row's string, and the message is 14 characters long.
        EXPECT_EQ(scene.TextRow(2).substr(4, 14), "YOU: 12  ME: 7");
        // The background of 1 given to SetColours does not turn up in the pixels: on this screen
        // the cell's ground is written as 0.
        EXPECT_EQ(ColoursIn(2, 5), (std::vector<int> { 0, 13 })) << "the glyph in colour 13 over colour 0";
        EXPECT_EQ(scene.TextRow(1), std::string(80, ' '));
    }

    TEST_F(Text, BlanksPrintedOverAMessageLeaveColourZero)
    {
        machine.MoveTextCursor(2, 40);
        machine.PrintText("SOUND IS ON");
        machine.MoveTextCursor(2, 40);
        // Twenty blanks reach from column 40 to 59, past the 11 characters of the message, so both
        // the wiped cells and cells that were empty before must read 0.
        machine.PrintText(std::string(20, ' '));
        for (int y = 8; y < 16; ++y) {
            for (int x = 8 * 39; x < 8 * 59; ++x)
                ASSERT_EQ(machine.ReadPixel(x, y), 0) << "at (" << x << ", " << y << ")";
        }
    }

    TEST_F(Text, ACharacterRewritesItsWholeCell)
    {
        // The box is 24 pixel lines high, which is text rows 1 to 3. The printed cell thus has
        // colour 9 on all sides, and any 9 left inside it would show that only the glyph's own
        // pixels were drawn.
        machine.FillBox(0, 0, 639, 23, 9);
        machine.SetColours(4, 1);
        machine.MoveTextCursor(2, 3);
        machine.PrintText("A");
        EXPECT_EQ(ColoursIn(2, 3), (std::vector<int> { 0, 4 }));
        EXPECT_EQ(machine.ReadTextCell(2, 3), 'A');
        EXPECT_EQ(ColoursIn(2, 2), (std::vector<int> { 9 })) << "the cell before is untouched";
        EXPECT_EQ(ColoursIn(2, 4), (std::vector<int> { 9 })) << "the cell after is untouched";
        EXPECT_EQ(ColoursIn(1, 3), (std::vector<int> { 9 }));
        EXPECT_EQ(ColoursIn(3, 3), (std::vector<int> { 9 }));
    }

    TEST_F(Text, PrintLineGoesToColumnOneOfTheNextRowAndStaysOnTheLastRow)
    {
        machine.MoveTextCursor(5, 28);
        machine.PrintLine("TITL");
        machine.PrintText("E");
        // TITL starts at column 28, so its L is at column 31.
        EXPECT_EQ(machine.ReadTextCell(5, 31), 'L');
        EXPECT_EQ(machine.ReadTextCell(6, 1), 'E');

        machine.MoveTextCursor(25, 1);
        machine.PrintLine("X");
        machine.PrintText("Y");
        // The line end on row 25 goes back to column 1 of the same row, so Y overwrites X. Had the
        // screen scrolled, X would now be on row 24.
        EXPECT_EQ(machine.ReadTextCell(25, 1), 'Y') << "no scrolling: the line stays on row 25";
        EXPECT_EQ(machine.ReadTextCell(24, 1), ' ');
    }

    TEST_F(Text, PrintingPastColumn80GoesOnAtTheNextRowAndStopsAtTheLastCell)
    {
        machine.MoveTextCursor(1, 79);
        machine.PrintText("ABC");
        EXPECT_EQ(machine.ReadTextCell(1, 79), 'A');
        EXPECT_EQ(machine.ReadTextCell(1, 80), 'B');
        EXPECT_EQ(machine.ReadTextCell(2, 1), 'C');

        machine.MoveTextCursor(25, 80);
        machine.PrintText("XYZ");
        EXPECT_EQ(machine.ReadTextCell(25, 80), 'X');
        // Y and Z are dropped. The cursor neither returns to the start of row 25 nor keeps
        // overwriting column 80, where X must survive.
        EXPECT_EQ(machine.ReadTextCell(25, 1), ' ');
        EXPECT_EQ(machine.ReadTextCell(1, 1), ' ') << "nothing wraps to the top";
    }

    // A text is written in runs, each the part that fits on the cursor's
    // row; it must leave the screen and the cursor as printing it one
    // character at a time does, on both screens.
    TEST_F(Text, ATextPrintedAtOnceGivesWhatItsCharactersPrintedOneByOneGive)
    {
        struct Case {
            const char* name;
            int row, column;
            std::string text;
        };
        // The cases differ in where the runs break. The second puts 11 characters on row 4 and 9
        // on row 5; the third fills rows 10 and 11 and puts its last 10 characters on row 12; the
        // fourth has room for 6 of its characters and loses the rest.
        const std::vector<Case> cases {
            { "within a row", 3, 7, "YOU: 12  ME: 7" },
            { "across the end of a row", 4, 70, "SOUND IS ON, LEVEL 3" },
            { "over two whole rows", 10, 1, std::string(100, 'W') + std::string(70, '.') },
            { "past the last cell", 25, 75, "THE END OF THE SCREEN" },
        };
        test::Scene oneByOne;
        for (bool textScreen : { false, true }) {
            for (const Case& c : cases) {
                // Both machines get the same mode, colours, background and cursor before each
                // case, so a difference afterwards can only come from the way the text was
                // printed.
                for (Machine* printer : { &machine, &oneByOne.machine }) {
                    if (textScreen)
                        printer->SetTextScreen();
                    else
                        printer->SetGraphicsScreen();
                    printer->SetColours(0x1C, 1);
                    printer->FillBox(0, 0, 639, 199, 5);
                    printer->MoveTextCursor(c.row, c.column);
                }
                machine.PrintText(c.text);
                // The plus sign makes the cursor's final position visible: if the two ways left it
                // in different places, the signs would land in different cells.
                machine.PrintText("+");
                for (char character : c.text)
                    oneByOne.machine.PrintText(std::string(1, character));
                oneByOne.machine.PrintText("+");
                // The arrays themselves are compared, not the pointers to them. EXPECT_TRUE keeps
                // a failure down to the case's name instead of printing whole screens.
                EXPECT_TRUE(*machine.CurrentFrame().pixels == *oneByOne.machine.CurrentFrame().pixels) << c.name;
                EXPECT_TRUE(*machine.CurrentFrame().cells == *oneByOne.machine.CurrentFrame().cells) << c.name;
            }
        }
        // The loop ended on the text screen with the fourth case, so its cells are still there.
        // From column 75 the text fits up to "THE EN", and neither the rest nor the plus sign may
        // replace the N.
        EXPECT_EQ(machine.CurrentFrame().cells->at(24 * 80 + 79).character, 'N')
            << "the last cell keeps the sixth character";
        // Coming back from the text screen blanks the pixels, which the blank expected after "CD"
        // relies on.
        machine.SetGraphicsScreen();
        machine.MoveTextCursor(4, 79);
        machine.PrintText("ABCD");
        EXPECT_EQ(scene.TextRow(5).substr(0, 3), "CD ");
        EXPECT_EQ(machine.ReadTextCell(4, 80), 'B');
    }

    TEST_F(Text, MoveTextCursorKeepsTheCursorOnTheGrid)
    {
        // Positions outside the grid move to the nearest edge: (0, 0) becomes (1, 1) and (99, 99)
        // becomes (25, 80).
        machine.MoveTextCursor(0, 0);
        machine.PrintText("A");
        machine.MoveTextCursor(99, 99);
        machine.PrintText("B");
        EXPECT_EQ(machine.ReadTextCell(1, 1), 'A');
        EXPECT_EQ(machine.ReadTextCell(25, 80), 'B');
    }

    // Every character printed reads back as itself, or, where the font draws
    // two characters alike, as one with the same glyph (printable ASCII first).
    TEST_F(Text, EveryCharacterReadsBackAsItsGlyph)
    {
        const auto& font = Font8x8();
        for (int code = 0; code < 256; ++code) {
            machine.MoveTextCursor(10, 10);
            // Codes from 128 up are negative where char is signed, so printing must treat them as
            // unsigned to find their glyph. Control codes are not obeyed as cursor movements
            // either; the cell has to show their glyph.
            machine.PrintText(std::string(1, static_cast<char>(code)));
            int read = machine.ReadTextCell(10, 10);
            // This must stop the test on -1, because the value is used as an index into the font
            // below.
            ASSERT_GE(read, 0) << "code " << code;
            const Glyph8x8& glyph = font[static_cast<std::size_t>(code)];
            // A glyph with no pixels set, or with all of them set, leaves a cell of a single
            // colour. Such a cell has no shape to recognise and reads as a blank.
            bool blankOrFull = std::all_of(glyph.begin(), glyph.end(), [](auto row) { return row == 0; })
                || std::all_of(glyph.begin(), glyph.end(), [](auto row) { return row == 0xFF; });
            if (blankOrFull) {
                EXPECT_EQ(read, ' ') << "code " << code;
                continue;
            }
            EXPECT_EQ(font[static_cast<std::size_t>(read)], glyph) << "code " << code << " read as " << read;
            if (code >= 33 && code <= 126) {
                EXPECT_EQ(read, code) << "printable ASCII reads as itself";
            }
        }
    }

    TEST_F(Text, ReadTextCellTellsBlankGlyphAndNoGlyphApart)
    {
        struct Case {
            const char* name;
            void (*draw)(Machine&);
            int expected;
        };
        const std::vector<Case> cases {
            { "all colour 0", [](Machine&) {}, ' ' },
            { "all one other colour", [](Machine& m) { m.FillBox(0, 0, 7, 7, 5); }, ' ' },
            { "a glyph in colour 15",
                [](Machine& m) {
                    m.SetColours(15, 1);
                    m.PrintText("Q");
                },
                'Q' },
            { "a glyph in colour 0 over colour 6",
                [](Machine& m) {
                    m.PrintText("Q");
                    for (int y = 0; y < 8; ++y) {
                        // Swaps the two colours pixel by pixel. Each pixel is read just before it
                        // alone is rewritten, so the glyph is not disturbed while the loop runs.
                        // The result is not read as text, because a glyph has to stand on colour
                        // 0.
                        for (int x = 0; x < 8; ++x)
                            m.FillBox(x, y, x, y, m.ReadPixel(x, y) == 0 ? 6 : 0);
                    }
                },
                -1 },
            { "a glyph with one pixel in another colour",
                [](Machine& m) {
                    m.PrintText("H");
                    m.FillBox(0, 0, 7, 0, 0);
                    m.FillBox(1, 1, 1, 1, 2);
                },
                -1 },
            { "a pattern of no glyph", [](Machine& m) { m.FillBox(0, 0, 0, 0, 7); }, -1 },
        };
        for (const Case& testCase : cases) {
            SetUp();
            testCase.draw(machine);
            EXPECT_EQ(machine.ReadTextCell(1, 1), testCase.expected) << testCase.name;
        }
        // Reading outside the grid gives -1, unlike MoveTextCursor, which pulls the position back
        // to the edge.
        EXPECT_EQ(machine.ReadTextCell(0, 1), -1);
        EXPECT_EQ(machine.ReadTextCell(1, 81), -1);
    }

    TEST_F(Text, TheTextScreenKeepsCharactersWithTheirColours)
    {
        machine.SetTextScreen();
        machine.SetColours(7, 0);
        machine.ClearScreen();
        machine.PrintText("C:\\");
        machine.SetColours(23, 0);
        machine.PrintLine("_");
        machine.SetColours(14, 1);
        machine.PrintText("x");

        // The reference is used again after the second ClearScreen, so clearing has to rewrite
        // this same array for the later checks to hold.
        const TextCellArray& cells = *machine.CurrentFrame().cells;
        EXPECT_EQ(cells[0].character, 'C');
        EXPECT_EQ(cells[0].attribute, 0x07);
        EXPECT_EQ(cells[3].character, '_');
        // The low four bits hold the foreground, the next three the background and the top bit the
        // blinking: 23 is 16 + 7, which gives 0x80 + 0x07.
        EXPECT_EQ(cells[3].attribute, 0x87) << "foreground 16 and up blinks";
        EXPECT_EQ(cells[80].character, 'x');
        // Foreground 14 over background 1 is 1 * 16 + 14 = 0x1E. It is at index 80, the first cell
        // of row 2, because PrintLine ended row 1.
        EXPECT_EQ(cells[80].attribute, 0x1E);
        EXPECT_EQ(machine.ReadTextCell(1, 3), '\\');
        EXPECT_EQ(machine.ReadTextCell(2, 1), 'x');
        EXPECT_EQ(machine.Palette(), StandardPalette) << "the text screen shows black as black, not blue";

        machine.SetColours(7, 1);
        machine.ClearScreen();
        EXPECT_EQ(cells[0].character, ' ');
        EXPECT_EQ(cells[0].attribute, 0x17) << "blanks in the current background";
        EXPECT_EQ(cells[TextColumns * TextRows - 1].attribute, 0x17);
    }

    TEST_F(Text, TheTextScreenStartsBlankAndLeavesThePixelsToTheGraphicsScreen)
    {
        machine.FillBox(0, 0, 639, 199, 3);
        machine.SetTextScreen();
        EXPECT_EQ(machine.Mode(), ScreenMode::Text);
        for (const TextCell& cell : *machine.CurrentFrame().cells) {
            ASSERT_EQ(cell.character, ' ');
            // The colours 13 and 1 chosen in SetUp do not show here: the text screen starts with
            // blanks in 7 on 0.
            ASSERT_EQ(cell.attribute, 0x07);
        }
        machine.PrintText("Hi");
        EXPECT_EQ(machine.ReadPixel(0, 0), 3) << "text-screen printing leaves the pixels";
        machine.SetGraphicsScreen();
        // The box drawn in colour 3 lasted through text mode, but going back to the graphics
        // screen clears it. "Hi" does not come along either.
        EXPECT_EQ(machine.ReadPixel(0, 0), 0);
        EXPECT_EQ(scene.TextRow(1), std::string(80, ' '));
    }

} // namespace
} // namespace zorvano
