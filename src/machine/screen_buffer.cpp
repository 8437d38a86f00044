// Saving and restoring the whole graphics screen in the adapter's layout of
// four bit planes, so that a copy is what the EGA's memory would have held.
//
// The adapter moved whole bytes of its planes, eight pixels at a time, and so
// does this copy: eight pixels are gathered into one plane byte, and a plane
// byte is spread back over eight pixels, with a shift and a mask or a table
// look-up instead of a loop over the bits of every pixel. Planes restored
// unchanged since the last save are not spread again: the pixels kept at that
// save are copied back. The score table and the covering commands save and
// restore the screen once each time they show.
#include "machine/machine.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace zorvano {

namespace {

    constexpr int Planes = 4;
    constexpr int PixelsPerByte = 8;
    constexpr int BytesPerRow = ScreenWidth / PixelsPerByte;
    constexpr int BytesPerPlane = BytesPerRow * ScreenHeight;
    // The lowest bit of each of the eight bytes of a word.
    constexpr std::uint64_t LowBitOfEveryByte = 0x0101010101010101ULL;

    // Eight neighbouring pixels as one word, the leftmost in the lowest byte:
    // on a little-endian processor (every one the game is built for) that is
    // the word the eight bytes make.
    std::uint64_t EightPixels(const std::uint8_t* pixels)
    {
        std::uint64_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&word, pixels, sizeof word);
        } else {
            for (int i = 0; i < PixelsPerByte; ++i)
                word |= std::uint64_t { pixels[i] } << (PixelsPerByte * i);
        }
        return word;
    }

    void StoreEightPixels(std::uint8_t* pixels, std::uint64_t word)
    {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(pixels, &word, sizeof word);
        } else {
            for (int i = 0; i < PixelsPerByte; ++i)
                pixels[i] = static_cast<std::uint8_t>(word >> (PixelsPerByte * i));
        }
    }

    // The plane byte of eight pixels: bit p of each pixel's colour, the
    // leftmost pixel in the most significant bit. The mask leaves one bit in
    // each byte (bit 8i for pixel i); the multiplication adds up shifted
    // copies of the word, and exactly one copy of each of those bits lands
    // on bit 63 - i of the top byte (none of the other copies reach it, and
    // no two copies meet, so nothing carries).
    std::uint8_t PlaneByte(std::uint64_t eightPixels, int plane)
    {
        constexpr std::uint64_t Gather = 0x8040201008040201ULL;
        const std::uint64_t bits = eightPixels >> plane & LowBitOfEveryByte;
        return static_cast<std::uint8_t>(bits * Gather >> 56);
    }

    // For each plane byte, its eight bits as eight pixels of 0 or 1, the most
    // significant bit in the lowest (leftmost) byte, as EightPixels lays them.
    constexpr std::array<std::uint64_t, 256> MakeSpreadBits()
    {
        std::array<std::uint64_t, 256> spread {};
        for (unsigned bits = 0; bits < spread.size(); ++bits) {
            for (int i = 0; i < PixelsPerByte; ++i)
                spread[bits] |= std::uint64_t { bits >> (PixelsPerByte - 1 - i) & 1U } << (PixelsPerByte * i);
        }
        return spread;
    }
    constexpr std::array<std::uint64_t, 256> SpreadBits = MakeSpreadBits();

    std::size_t PlaneOffset(int plane)
    {
        return static_cast<std::size_t>(plane * BytesPerPlane);
    }

} // namespace

void Machine::SaveScreen(ScreenBuffer& buffer)
{
    screenSaved = true;
    marksChanged = marksChanged || !marks.empty();
    for (int byte = 0; byte < BytesPerPlane; ++byte) {
        const std::uint64_t eight = EightPixels(&pixels[static_cast<std::size_t>(byte * PixelsPerByte)]);
        for (int plane = 0; plane < Planes; ++plane)
            buffer.planes[PlaneOffset(plane) + static_cast<std::size_t>(byte)] = PlaneByte(eight, plane);
    }
    lastSavedPlanes = buffer;
    lastSavedPixels = pixels;
}

// A caller that restores the planes it saved, unchanged (the score table,
// the covering commands): those planes
// hold exactly the pixels they were made from, as every pixel is a colour
// index 0..15 (each drawing keeps it so), so the pixels are copied back.
// Other planes are spread over the pixels byte by byte.
void Machine::RestoreScreen(const ScreenBuffer& buffer)
{
    if (buffer.planes == lastSavedPlanes.planes) {
        pixels = lastSavedPixels;
        screenChanged = true;
        screenSaved = false;
        return;
    }
    for (int byte = 0; byte < BytesPerPlane; ++byte) {
        std::uint64_t eight = 0;
        for (int plane = 0; plane < Planes; ++plane)
            eight |= SpreadBits[buffer.planes[PlaneOffset(plane) + static_cast<std::size_t>(byte)]] << plane;
        StoreEightPixels(&pixels[static_cast<std::size_t>(byte * PixelsPerByte)], eight);
    }
    screenChanged = true;
    screenSaved = false;
}

} // namespace zorvano
