// Captured rectangles of pixels: the game builds its cell images by drawing
// and capturing them, and changes a cell by putting one, which replaces every
// pixel under it.
#include "machine/machine.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zorvano {

namespace {

    constexpr std::uint64_t ColourBitsOfEveryByte = 0x0F0F0F0F0F0F0F0FULL;

    // Eight pixels, each kept to the 16 colour indices.
    void CopyEightColours(const std::uint8_t* from, std::uint8_t* to)
    {
        std::uint64_t eight = 0;
        std::memcpy(&eight, from, sizeof eight);
        eight &= ColourBitsOfEveryByte;
        std::memcpy(to, &eight, sizeof eight);
    }

    // Sixteen pixels, each kept to the 16 colour indices: two words, which
    // the compilers make one vector load, mask and store.
    void CopySixteenColours(const std::uint8_t* from, std::uint8_t* to)
    {
        std::uint64_t sixteen[2] {};
        std::memcpy(sixteen, from, sizeof sixteen);
        sixteen[0] &= ColourBitsOfEveryByte;
        sixteen[1] &= ColourBitsOfEveryByte;
        std::memcpy(to, sixteen, sizeof sixteen);
    }

    // Copies count pixels, each kept to the 16 colour indices (an image's
    // pixels come from the screen, where they are, but an Image can be
    // filled by hand). Whole blocks are masked at once and the last block of
    // a row ends at the row's end, so it may copy some pixels again: the
    // same values, as the image and the screen never overlap. A board is
    // laid out with hundreds of cell images, a row of 25 pixels each: two
    // blocks of sixteen.
    void CopyColours(const std::uint8_t* from, std::uint8_t* to, int count)
    {
        if (count >= 16) {
            CopySixteenColours(from, to);
            for (int i = 16; i < count - 16; i += 16)
                CopySixteenColours(from + i, to + i);
            CopySixteenColours(from + count - 16, to + count - 16);
            return;
        }
        if (count >= 8) {
            CopyEightColours(from, to);
            CopyEightColours(from + count - 8, to + count - 8);
            return;
        }
        for (int i = 0; i < count; ++i)
            to[i] = static_cast<std::uint8_t>(from[i] & 0x0F);
    }

} // namespace

// The game captures only rectangles on the screen; a pixel off the screen
// would be captured as 0. Rows are copied whole: a game lays out hundreds of
// cells and saves the turn indicator's rectangle after every move.
Image Machine::CaptureImage(int x1, int y1, int x2, int y2) const
{
    Image image;
    CaptureImageInto(x1, y1, x2, y2, image);
    return image;
}

void Machine::CaptureImageInto(int x1, int y1, int x2, int y2, Image& image) const
{
    int left = std::min(x1, x2);
    int top = std::min(y1, y2);
    image.width = std::max(x1, x2) - left + 1;
    image.height = std::max(y1, y2) - top + 1;
    const int first = std::max(left, 0);
    const int last = std::min(left + image.width - 1, ScreenWidth - 1);
    if (first == left && last == left + image.width - 1 && top >= 0 && top + image.height <= ScreenHeight) {
        // Wholly on the screen, as every rectangle the game captures is:
        // every pixel of the image is copied over, so nothing it held
        // before shows through, and an image captured again at the same
        // size (the turn indicator's, at every turn) keeps its memory as
        // it is.
        image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
        std::uint8_t* to = image.pixels.data();
        const std::uint8_t* from = pixels.data() + static_cast<std::ptrdiff_t>(top * ScreenWidth + left);
        const auto width = static_cast<std::size_t>(image.width);
        for (int row = 0; row < image.height; ++row, to += width, from += ScreenWidth)
            std::memcpy(to, from, width);
        return;
    }
    // Every element replaced, so what it held before never shows through.
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), 0);
    if (first > last)
        return;
    for (int dy = 0; dy < image.height; ++dy) {
        int y = top + dy;
        if (y < 0 || y >= ScreenHeight)
            continue;
        auto source = pixels.begin() + (y * ScreenWidth + first);
        std::copy(source, source + (last - first + 1), image.pixels.begin() + (dy * image.width + (first - left)));
    }
}

// Pixels that fall off the screen are left out; an image whose pixel count
// does not match its size (one not made by CaptureImage) draws nothing.
void Machine::PutImage(int x, int y, const Image& image)
{
    if (image.width <= 0 || image.height <= 0
        || image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return;
    const int first = std::max(x, 0);
    const int last = std::min(x + image.width - 1, ScreenWidth - 1);
    const int top = std::max(y, 0);
    const int bottom = std::min(y + image.height - 1, ScreenHeight - 1);
    if (first > last)
        return;
    const int count = last - first + 1;
    // An image wholly above or below the screen still counts as a change.
    if (top <= bottom) {
        const int width = image.width;
        const std::uint8_t* from = image.pixels.data() + static_cast<std::ptrdiff_t>((top - y) * width + (first - x));
        std::uint8_t* to = pixels.data() + static_cast<std::ptrdiff_t>(top * ScreenWidth + first);
        if (count >= 16 && count <= 32) {
            // Every row is two blocks, the second ending at the row's end,
            // as CopyColours copies it: the cell images' rows are 25 pixels.
            for (int row = top; row <= bottom; ++row, from += width, to += ScreenWidth) {
                CopySixteenColours(from, to);
                CopySixteenColours(from + count - 16, to + count - 16);
            }
        } else {
            for (int row = top; row <= bottom; ++row, from += width, to += ScreenWidth)
                CopyColours(from, to, count);
        }
    }
    screenChanged = true;
}

} // namespace zorvano
