// The time of day from a start and the tick count, and the wall clock.
#include "hosts/common/time_of_day.hpp"

#include <chrono>
#include <ctime>

namespace zorvano {

namespace {

    // Carries a start date and time forward by elapsed clock counts, leaving month and leap-year
    // lengths to std::chrono's day arithmetic, and separately reads the system clock as local
    // time. Neither function keeps state between calls.
    constexpr std::int64_t SecondsPerDay = 24 * 60 * 60;

} // namespace

CalendarTime TimeOfDayAt(const CalendarTime& start, std::uint64_t nowPit)
{
    using namespace std::chrono;
    // The division drops an unfinished second, so the time changes only on whole seconds of
    // nowPit.
    const auto elapsedSeconds = static_cast<std::int64_t>(nowPit / PitHz);
    const std::int64_t secondOfDay = start.hour * 3600 + start.minute * 60 + start.second + elapsedSeconds;
    const sys_days startDay { year { start.year } / month { static_cast<unsigned>(start.month) }
        / day { static_cast<unsigned>(start.day) } };
    // Whole days move the date and the remainder gives the time: 23:59:50 plus 15 seconds is
    // 86405, so one day on at 00:00:05.
    const year_month_day date { startDay + days { secondOfDay / SecondsPerDay } };
    const std::int64_t second = secondOfDay % SecondsPerDay;
    return { static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
        static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(second / 3600),
        static_cast<int>(second / 60 % 60), static_cast<int>(second % 60) };
}

CalendarTime WallClockNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts {};
    localtime_r(&now, &parts);
    // std::tm counts years from 1900 and months from 0.
    return { parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec };
}

} // namespace zorvano
