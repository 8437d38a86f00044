// Random numbers: a 24-bit linear congruential generator whose upper 16 bits
// are set from the clock's seconds before every draw.
//
// The game reseeds before each draw, so within one second every draw starts
// from the same upper part; the lower 8 bits are carried over from the draw
// before, which is what makes two draws of the same second differ.
#include "machine/machine.hpp"

#include <cmath>

namespace zorvano {

namespace {

    constexpr std::uint64_t StateMask = 0xFFFFFF;
    constexpr double StateRange = 16777216.0;
    constexpr std::uint32_t LowerBitsMask = 0xFF;

    // With the multiplier 1 modulo 4 and an odd increment the step passes
    // through all 2^24 states before repeating, and its lower 8 bits through
    // all 256 values, so the draws of one second do not fall into a short cycle.
    constexpr std::uint64_t Multiplier = 0x3A5C15;
    constexpr std::uint64_t Increment = 0x7E2B1F;

    // An odd factor makes the map from seconds to the upper part one to one.
    constexpr std::uint32_t SecondsFactor = 0x9E37;
    constexpr std::uint32_t SecondsOffset = 0x2B4D;

} // namespace

void Machine::ReseedFromClock()
{
    const std::string time = TimeText();
    const std::string_view seconds = std::string_view(time).substr(time.size() >= 2 ? time.size() - 2 : 0);
    const auto upper = (static_cast<std::uint32_t>(TextToNumber(seconds)) * SecondsFactor + SecondsOffset) & 0xFFFF;
    randomState = (upper << 8) | (randomState & LowerBitsMask);
}

int Machine::RandomPick(int count, int first)
{
    ReseedFromClock();
    randomState = static_cast<std::uint32_t>((randomState * Multiplier + Increment) & StateMask);
    const double draw = randomState / StateRange;
    return first + static_cast<int>(std::floor(draw * count));
}

} // namespace zorvano
