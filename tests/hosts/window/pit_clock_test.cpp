// The window's clock: PIT counts from the steady clock's nanoseconds.
#include "hosts/window/pit_clock.hpp"

#include <gtest/gtest.h>

namespace zorvano {
namespace {

    TEST(PitClock, CountsNeverDrift)
    {
        EXPECT_EQ(PitFromNanoseconds(1'000'000'000), 1193182U);
        EXPECT_EQ(PitFromNanoseconds(3600ULL * 1'000'000'000), 3600ULL * 1193182U);
        EXPECT_EQ(PitFromNanoseconds(30ULL * 24 * 3600 * 1'000'000'000), 30ULL * 24 * 3600 * 1193182U);
    }

} // namespace
} // namespace zorvano
