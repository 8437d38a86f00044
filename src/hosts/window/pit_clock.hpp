// The window host's clock: PIT counts from the steady clock, without drift.
#pragma once

#include "machine/machine.hpp"

#include <chrono>
#include <cstdint>

namespace zorvano {

// The PIT counts (1193182 a second) in `nanoseconds`, floored. Computed from
// the whole span in 128-bit arithmetic, so the count never drifts however
// long the program runs.
[[nodiscard]] inline std::uint64_t PitFromNanoseconds(std::uint64_t nanoseconds)
{
    __extension__ using Wide = unsigned __int128;
    return static_cast<std::uint64_t>(static_cast<Wide>(nanoseconds) * PitHz / 1'000'000'000U);
}

// PIT counts since a fixed start on the steady clock. Reading it is safe from
// any thread.
class PitClock {
public:
    [[nodiscard]] std::uint64_t Now() const
    {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return PitFromNanoseconds(
            static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

} // namespace zorvano
