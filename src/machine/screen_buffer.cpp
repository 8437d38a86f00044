// Saving and restoring the whole graphics screen in the adapter's layout of
// four bit planes, so that a copy is what the EGA's memory would have held.
#include "machine/machine.hpp"

namespace zorvano {

namespace {

    constexpr int Planes = 4;
    constexpr int BytesPerRow = ScreenWidth / 8;
    constexpr int BytesPerPlane = BytesPerRow * ScreenHeight;

    std::size_t ByteOf(int plane, int x, int y)
    {
        return static_cast<std::size_t>(plane * BytesPerPlane + y * BytesPerRow + x / 8);
    }

    // The most significant bit of a byte is its leftmost pixel.
    std::uint8_t BitOf(int x)
    {
        return static_cast<std::uint8_t>(0x80 >> (x % 8));
    }

} // namespace

void Machine::SaveScreen(ScreenBuffer& buffer) const
{
    buffer.planes.fill(0);
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            int colour = pixels[static_cast<std::size_t>(y * ScreenWidth + x)];
            for (int plane = 0; plane < Planes; ++plane) {
                if ((colour >> plane & 1) != 0)
                    buffer.planes[ByteOf(plane, x, y)] |= BitOf(x);
            }
        }
    }
}

void Machine::RestoreScreen(const ScreenBuffer& buffer)
{
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            int colour = 0;
            for (int plane = 0; plane < Planes; ++plane) {
                if ((buffer.planes[ByteOf(plane, x, y)] & BitOf(x)) != 0)
                    colour |= 1 << plane;
            }
            pixels[static_cast<std::size_t>(y * ScreenWidth + x)] = static_cast<std::uint8_t>(colour);
        }
    }
    screenChanged = true;
}

} // namespace zorvano
