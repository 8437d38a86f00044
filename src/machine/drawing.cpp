// Lines and boxes on the graphics screen. End points are included and every
// shape is clipped at the screen's edges, so a shape partly off the screen
// draws exactly its visible part.
#include "machine/machine.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zorvano {

void Machine::DrawLine(int x1, int y1, int x2, int y2, int colour)
{
    if (y1 == y2) {
        FillRow(y1, std::min(x1, x2), std::max(x1, x2), colour);
        return;
    }
    if (x1 == x2) {
        FillColumn(x1, std::min(y1, y2), std::max(y1, y2), colour);
        return;
    }
    // Bresenham's line, in 64 bits so that far-off end points cannot overflow.
    std::int64_t dx = std::llabs(static_cast<std::int64_t>(x2) - x1);
    std::int64_t dy = -std::llabs(static_cast<std::int64_t>(y2) - y1);
    int stepX = x1 < x2 ? 1 : -1;
    int stepY = y1 < y2 ? 1 : -1;
    std::int64_t error = dx + dy;
    int x = x1;
    int y = y1;
    while (true) {
        SetPixel(x, y, colour);
        if (x == x2 && y == y2)
            break;
        std::int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

namespace {

    // Sets count pixels (at least sixteen) from at to one value, sixteen at
    // once; the last block ends at the row's end, so it may set some pixels
    // again to the same value.
    void FillRowOfSixteenOrMore(std::uint8_t* at, int count, const std::array<std::uint8_t, 16>& sixteen)
    {
        std::memcpy(at, sixteen.data(), sixteen.size());
        for (int i = 16; i < count - 16; i += 16)
            std::memcpy(at + i, sixteen.data(), sixteen.size());
        std::memcpy(at + count - 16, sixteen.data(), sixteen.size());
    }

} // namespace

// The four edges are the lines DrawLine would draw between the corners, one
// row or one column each. The cursor box is drawn and taken off at every
// step of the cursor and of the computer's sweep, wholly on the screen and
// 21 pixels wide: such a box is drawn at once after one clip test, its rows
// in blocks of sixteen and its columns between them, the same pixels in the
// same colour as the four edges drawn one by one.
void Machine::DrawBox(int x1, int y1, int x2, int y2, int colour)
{
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    const int width = right - left + 1;
    if (left >= 0 && right < ScreenWidth && top >= 0 && bottom < ScreenHeight && width >= 16) {
        const auto value = static_cast<std::uint8_t>(colour & 15);
        std::array<std::uint8_t, 16> sixteen {};
        sixteen.fill(value);
        std::uint8_t* const topRow = pixels.data() + static_cast<std::ptrdiff_t>(top * ScreenWidth + left);
        std::uint8_t* const bottomRow = pixels.data() + static_cast<std::ptrdiff_t>(bottom * ScreenWidth + left);
        FillRowOfSixteenOrMore(topRow, width, sixteen);
        FillRowOfSixteenOrMore(bottomRow, width, sixteen);
        for (std::uint8_t* row = topRow + ScreenWidth; row < bottomRow; row += ScreenWidth) {
            row[0] = value;
            row[width - 1] = value;
        }
        screenChanged = true;
        return;
    }
    DrawClippedBox(x1, y1, x2, y2, colour);
}

[[gnu::noinline]] void Machine::DrawClippedBox(int x1, int y1, int x2, int y2, int colour)
{
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    FillRow(y1, left, right, colour);
    FillRow(y2, left, right, colour);
    FillColumn(x1, std::min(y1, y2), std::max(y1, y2), colour);
    FillColumn(x2, std::min(y1, y2), std::max(y1, y2), colour);
}

// Clipped once for the whole box: the rows are then the same clipped row of
// every visible line, the pixels FillRow would set row by row, and the
// screen counts as changed exactly when some pixel is set.
void Machine::FillBox(int x1, int y1, int x2, int y2, int colour)
{
    const int first = std::max(std::min(x1, x2), 0);
    const int last = std::min(std::max(x1, x2), ScreenWidth - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), ScreenHeight - 1);
    if (first > last || top > bottom)
        return;
    const auto value = static_cast<std::uint8_t>(colour & 15);
    const auto count = static_cast<std::size_t>(last - first + 1);
    std::uint8_t* row = pixels.data() + static_cast<std::ptrdiff_t>(top * ScreenWidth + first);
    for (int y = top; y <= bottom; ++y, row += ScreenWidth)
        std::memset(row, value, count);
    screenChanged = true;
}

} // namespace zorvano
