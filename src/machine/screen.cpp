// The two screens of the display adapter: entering and clearing them, the
// colours, single pixels, and the frame the host shows. The pixel array is the
// authority for what the graphics screen holds; the palette only decides how
// an index looks, which is why index 0 can be seen blue and still read 0.
#include "machine/machine.hpp"

#include <algorithm>
#include <utility>

namespace zorvano {

namespace {

    constexpr int ColourMask = 15;
    constexpr int BlinkingForeground = 16;
    constexpr std::uint8_t BlinkBit = 0x80;

    bool OnScreen(int x, int y)
    {
        return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
    }

} // namespace

// A mode set also reloads the standard palette and resets the colours, as the
// adapter's BIOS does: white text in graphics, light grey on black on the text
// screen. So the text screen's black is black even after index 0 was blue.
void Machine::SetGraphicsScreen()
{
    mode = ScreenMode::Graphics;
    pixels.fill(0);
    palette = StandardPalette;
    foreground = 15;
    background = 0;
    textRow = 1;
    textColumn = 1;
    screenChanged = true;
}

void Machine::SetTextScreen()
{
    mode = ScreenMode::Text;
    palette = StandardPalette;
    foreground = 7;
    background = 0;
    textCells.fill(TextCell { ' ', TextAttribute() });
    textRow = 1;
    textColumn = 1;
    screenChanged = true;
}

void Machine::ClearScreen()
{
    if (mode == ScreenMode::Graphics)
        pixels.fill(0);
    else
        textCells.fill(TextCell { ' ', TextAttribute() });
    textRow = 1;
    textColumn = 1;
    screenChanged = true;
}

void Machine::SetColours(int foregroundColour, int backgroundColour)
{
    foreground = foregroundColour;
    background = backgroundColour;
    if (mode == ScreenMode::Graphics) {
        palette[0] = StandardPalette[static_cast<std::size_t>(backgroundColour & ColourMask)];
        screenChanged = true;
    }
}

std::uint8_t Machine::TextAttribute() const
{
    int attribute = (foreground & ColourMask) | (background & 7) << 4;
    if (foreground >= BlinkingForeground)
        attribute |= BlinkBit;
    return static_cast<std::uint8_t>(attribute);
}

void Machine::SetPixel(int x, int y, int colour)
{
    if (!OnScreen(x, y))
        return;
    pixels[static_cast<std::size_t>(y * ScreenWidth + x)] = static_cast<std::uint8_t>(colour & ColourMask);
    screenChanged = true;
}

void Machine::FillRow(int y, int x1, int x2, int colour)
{
    if (y < 0 || y >= ScreenHeight || x2 < 0 || x1 >= ScreenWidth)
        return;
    int first = std::max(x1, 0);
    int last = std::min(x2, ScreenWidth - 1);
    auto row = pixels.begin() + y * ScreenWidth;
    std::fill(row + first, row + last + 1, static_cast<std::uint8_t>(colour & ColourMask));
    screenChanged = true;
}

void Machine::FillColumn(int x, int y1, int y2, int colour)
{
    if (x < 0 || x >= ScreenWidth || y2 < 0 || y1 >= ScreenHeight)
        return;
    const int first = std::max(y1, 0);
    const int last = std::min(y2, ScreenHeight - 1);
    const auto value = static_cast<std::uint8_t>(colour & ColourMask);
    auto at = static_cast<std::size_t>(first * ScreenWidth + x);
    for (int y = first; y <= last; ++y, at += ScreenWidth)
        pixels[at] = value;
    screenChanged = true;
}

// Built in place, every member named: a frame is made for every present.
Frame Machine::CurrentFrame() const
{
    return Frame {
        .mode = mode,
        .pixels = &pixels,
        .palette = palette,
        .cells = &textCells,
        .pointerVisible = mouseVisibility == 0,
        .pointerX = mouseX,
        .pointerY = mouseY,
        .marks = !marks.empty() && !MarksCovered() ? &marks : nullptr,
    };
}

void Machine::SetMarks(std::vector<Mark> newMarks)
{
    if (newMarks == marks)
        return;
    marks = std::move(newMarks);
    marksChanged = true;
}

} // namespace zorvano
