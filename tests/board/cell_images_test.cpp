// The seven cell images as start-up builds them, pixel by pixel, what a cell
// showing each reads as, and the empty board they leave behind.
#include "board/cells.hpp"
#include "support/scene.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace zorvano {
namespace {

    using test::Scene;

    // The colour an image should hold at (dx, dy).
    using PixelRule = std::function<int(int dx, int dy)>;

    // Frame colour 3 runs round all four sides of the 25 by 12 cell, with 9 inside. The bottom
    // line is dy 11, so an image only 11 lines high does not reach it.
    int BlankCell(int dx, int dy)
    {
        return dx == 0 || dx == 24 || dy == 0 || dy == 11 ? 3 : 9;
    }

    // Same frame as a blank cell but with no test for dy 11, because a piece image is 11 lines
    // high and stops at dy 10.
    PixelRule Piece(int colour)
    {
        return [colour](int dx, int dy) { return dx == 0 || dx == 24 || dy == 0 ? 3 : colour; };
    }

    // The panel covers dx 7 to 18 and dy 4 to 7. Its outline takes one pixel on each side, which
    // leaves 10 by 2 pixels of the panel colour, at dx 8 to 17 and dy 5 to 6.
    PixelRule NewPiece(int colour, int panel)
    {
        return [colour, panel](int dx, int dy) {
            const bool inPanel = dx >= 7 && dx <= 18 && dy >= 4 && dy <= 7;
            if (!inPanel)
                return Piece(colour)(dx, dy);
            const bool outline = dx == 7 || dx == 18 || dy == 4 || dy == 7;
            return outline ? 7 : panel;
        };
    }

    // Six upright strokes form a rounded disc, 15 on the left half and 4 on the right, with
    // lengths 6, 8, 10, 10, 8 and 6. Pixels outside the strokes follow the blank cell, so (1, 1)
    // stays 9.
    int Flip(int dx, int dy)
    {
        struct Stroke {
            int dx;
            int firstDy;
            int lastDy;
            int colour;
        };
        const Stroke strokes[] = {
            { 11, 3, 8, 15 },
            { 12, 2, 9, 15 },
            { 13, 1, 10, 15 },
            { 14, 1, 10, 4 },
            { 15, 2, 9, 4 },
            { 16, 3, 8, 4 },
        };
        for (const Stroke& s : strokes) {
            if (dx == s.dx && dy >= s.firstDy && dy <= s.lastDy)
                return s.colour;
        }
        return BlankCell(dx, dy);
    }

    // Reports the first pixel that breaks the rule, or nothing.
    std::string Mismatch(const Image& image, int width, int height, const PixelRule& rule)
    {
        // The size must match before the loops run, since they index the pixels by the expected
        // width and height.
        if (image.width != width || image.height != height)
            return "size " + std::to_string(image.width) + " x " + std::to_string(image.height);
        for (int dy = 0; dy < height; ++dy) {
            for (int dx = 0; dx < width; ++dx) {
                // Pixels are stored line by line: in an image 25 wide, dx 3 on dy 2 is at index 2
                // * 25 + 3 = 53.
                const int colour = image.pixels[static_cast<std::size_t>(dy * width + dx)];
                if (colour != rule(dx, dy))
                    return "colour " + std::to_string(colour) + " at dx " + std::to_string(dx) + " dy "
                        + std::to_string(dy);
            }
        }
        return "";
    }

    // GoogleTest makes a new fixture for each test, so cells one test draws on do not reach the
    // next.
    struct CellImages : ::testing::Test {
        CellImages() { scene.BuildBoard(); }
        Scene scene;
        Game& game = scene.game;
    };

    TEST_F(CellImages, EachImageHoldsItsPixels)
    {
        struct Case {
            const char* name;
            const Image& image;
            int width;
            int height;
            PixelRule rule;
        };
        // The blocked image is 23 by 10, the inside of a 25 by 12 cell without its frame.
        const Case cases[] = {
            { "BlankCellImage", game.BlankCellImage, 25, 12, BlankCell },
            { "BlockedImage", game.BlockedImage, 23, 10, [](int, int) { return 0; } },
            { "RedPieceImage", game.RedPieceImage, 25, 11, Piece(4) },
            { "WhitePieceImage", game.WhitePieceImage, 25, 11, Piece(15) },
            { "NewRedImage", game.NewRedImage, 25, 11, NewPiece(4, 12) },
            { "NewWhiteImage", game.NewWhiteImage, 25, 11, NewPiece(15, 14) },
            { "FlipImage", game.FlipImage, 25, 11, Flip },
        };
        for (const Case& c : cases)
            EXPECT_EQ(Mismatch(c.image, c.width, c.height, c.rule), "") << c.name;
    }

    // ReadCell looks at one pixel, one in from the cell's top left corner. The new-piece panels
    // start at dx 7 and the flip strokes at dx 11, so neither changes the result.
    TEST_F(CellImages, CellShowingAnImageReadsAsItsState)
    {
        struct Case {
            const char* name;
            const Image& image;
            CellState state;
        };
        const Case cases[] = {
            { "NewRedImage", game.NewRedImage, CellState::Red },
            { "NewWhiteImage", game.NewWhiteImage, CellState::White },
            { "FlipImage", game.FlipImage, CellState::Blank },
            { "RedPieceImage", game.RedPieceImage, CellState::Red },
            { "WhitePieceImage", game.WhitePieceImage, CellState::White },
        };
        // Each image goes over the one before in the same cell, so a put that left the sample
        // pixel alone would show the previous state.
        for (const Case& c : cases) {
            PutCell(game, 9, 5, c.image);
            EXPECT_EQ(StateOfColour(ReadCell(game, 9, 5)), c.state) << c.name;
        }
    }

    TEST_F(CellImages, PiecesLeaveTheBottomLineToTheRowBelow)
    {
        // Colour 2 occurs in none of the image rules, so any pixel the piece writes on this line
        // shows up. Rows are 11 apart, so an 11-line image at row 5 ends just above RowY[6].
        scene.machine.FillBox(game.ColumnX[9], game.RowY[6], game.ColumnX[9] + 24, game.RowY[6], 2);
        PutCell(game, 9, 5, game.RedPieceImage);
        for (int dx = 0; dx <= 24; ++dx)
            EXPECT_EQ(scene.machine.ReadPixel(game.ColumnX[9] + dx, game.RowY[6]), 2) << "dx " << dx;
    }

    TEST_F(CellImages, BuildingLeavesEveryCellBlank)
    {
        // The pieces, panels and strokes drawn on cells (1, 1) to (3, 1) to
        // capture them are all gone again.
        for (int column = 1; column <= 23; ++column) {
            for (int row = 1; row <= 14; ++row) {
                // Captures 12 lines although rows are 11 apart, so the bottom line of one cell is
                // checked again as the top line of the next.
                const Image cell = scene.machine.CaptureImage(
                    game.ColumnX[column], game.RowY[row], game.ColumnX[column] + 24, game.RowY[row] + 11);
                EXPECT_EQ(Mismatch(cell, 25, 12, BlankCell), "") << "cell " << column << ", " << row;
            }
        }
    }

} // namespace
} // namespace zorvano
