// The process's CPU time, which the benchmarks measure: unlike the wall
// clock it leaves out what other programs on the machine take.
#pragma once

#include <ctime>

namespace zorvano::bench {

inline double CpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace zorvano::bench
