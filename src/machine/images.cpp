// Captured rectangles of pixels: the game builds its cell images by drawing
// and capturing them, and changes a cell by putting one, which replaces every
// pixel under it.
#include "machine/machine.hpp"

#include <algorithm>

namespace zorvano {

// The game captures only rectangles on the screen; a pixel off the screen
// would be captured as 0.
Image Machine::CaptureImage(int x1, int y1, int x2, int y2) const
{
    Image image;
    int left = std::min(x1, x2);
    int top = std::min(y1, y2);
    image.width = std::max(x1, x2) - left + 1;
    image.height = std::max(y1, y2) - top + 1;
    image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = top; y < top + image.height; ++y) {
        for (int x = left; x < left + image.width; ++x)
            image.pixels.push_back(static_cast<std::uint8_t>(std::max(ReadPixel(x, y), 0)));
    }
    return image;
}

// Pixels that fall off the screen are left out; an image whose pixel count
// does not match its size (one not made by CaptureImage) draws nothing.
void Machine::PutImage(int x, int y, const Image& image)
{
    if (image.width <= 0 || image.height <= 0
        || image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return;
    for (int dy = 0; dy < image.height; ++dy) {
        for (int dx = 0; dx < image.width; ++dx)
            SetPixel(x + dx, y + dy, image.pixels[static_cast<std::size_t>(dy * image.width + dx)]);
    }
}

} // namespace zorvano
