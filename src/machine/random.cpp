// Random numbers: a stream carried from draw to draw, and a key that the
// reseed sets from the clock's seconds before every draw.
//
// The game reseeds before each draw, so the key alone would give every draw
// of one second the same number; the stream, which each draw moves on, is
// what makes them differ. The draw mixes the two through a finaliser in
// which every bit of either changes every bit of the result, so that each
// of the 60 seconds starts a run of its own and the draws of one second are
// spread as evenly as those of many.
#include "machine/machine.hpp"

#include <cmath>

namespace zorvano {

namespace {

    // SplitMix64: a Weyl sequence of this odd step through its 64-bit
    // finaliser, a generator known to pass the common test batteries.
    constexpr std::uint64_t StreamStep = 0x9E3779B97F4A7C15;

    std::uint64_t Mix(std::uint64_t value)
    {
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EB;
        return value ^ (value >> 31);
    }

    // The upper 53 bits, as many as a double holds exactly.
    constexpr int DrawBits = 53;
    const double DrawRange = std::ldexp(1.0, DrawBits);

} // namespace

void Machine::ReseedFromClock()
{
    const std::string time = TimeText();
    const std::string_view seconds = std::string_view(time).substr(time.size() >= 2 ? time.size() - 2 : 0);
    // Mix is one to one, so no two seconds share a key.
    randomKey = Mix(static_cast<std::uint64_t>(TextToNumber(seconds)));
}

int Machine::RandomPick(int count, int first)
{
    ReseedFromClock();
    randomStream += StreamStep;
    const double draw = static_cast<double>(Mix(randomStream ^ randomKey) >> (64 - DrawBits)) / DrawRange;
    return first + static_cast<int>(std::floor(draw * count));
}

} // namespace zorvano
