#pragma once
// The benchmarks' clock: CPU time of the calling thread, so a busy machine's other work falls
// outside what is measured.
#include <ctime>

namespace Bench {

inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace Bench
