// The time of day the headless host, the window and the replaying host
// give: a start time carried on by the host's own clock.
//
// The game reseeds its random numbers from the seconds of the time of day at
// every draw, so the window and the headless runner must read the same
// seconds at the same point of a game: both count them from a start time by
// the clock the machine runs on, never from the wall clock, whose second
// boundaries fall wherever they like against that clock.
#pragma once

#include "machine/host.hpp"

#include <cstdint>

namespace zorvano {

// start, moved on by the whole seconds in nowPit (a day, a month and a year
// roll over as the calendar does).
[[nodiscard]] CalendarTime TimeOfDayAt(const CalendarTime& start, std::uint64_t nowPit);

// The wall clock's local date and time now, truncated to the second.
[[nodiscard]] CalendarTime WallClockNow();

} // namespace zorvano
