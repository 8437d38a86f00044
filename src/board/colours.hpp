// The colour indices of the standard 16-colour palette under their names,
// and the colours the board's cells are known by. In the game's graphics
// screen index 0 is shown blue: blocked cells read back Black but look blue.
#pragma once

namespace zorvano {

namespace Colour {
    inline constexpr int Black = 0;
    inline constexpr int Blue = 1;
    inline constexpr int Green = 2;
    inline constexpr int Cyan = 3;
    inline constexpr int Red = 4;
    inline constexpr int Magenta = 5;
    inline constexpr int LightGrey = 7;
    inline constexpr int LightBlue = 9;
    inline constexpr int LightGreen = 10;
    inline constexpr int LightCyan = 11;
    inline constexpr int LightRed = 12;
    inline constexpr int LightMagenta = 13;
    inline constexpr int Yellow = 14;
    inline constexpr int White = 15;
} // namespace Colour

// A cell's state is the colour at its sample point.
inline constexpr int BlankColour = Colour::LightBlue;
inline constexpr int BlockedColour = Colour::Black;
inline constexpr int RedPieceColour = Colour::Red;
inline constexpr int WhitePieceColour = Colour::White;
// The frame around every cell and the board's edge lines.
inline constexpr int FrameColour = Colour::Cyan;

// The game's own colours from start-up on: text in light magenta, colour 0
// shown blue.
inline constexpr int GameTextColour = Colour::LightMagenta;
inline constexpr int GameBackground = Colour::Blue;
// The plain text screen of the boss key and of the program's end: light grey
// on black.
inline constexpr int PlainTextColour = Colour::LightGrey;
inline constexpr int PlainTextBackground = Colour::Black;

} // namespace zorvano
