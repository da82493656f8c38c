#pragma once
#include <ctime>

namespace bench {

// This thread's CPU time in seconds: on a shared machine the wall clock also counts the time
// others ran.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace bench
