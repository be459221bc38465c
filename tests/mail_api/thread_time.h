// The processor time the calling thread spends on a call, for the tests that compare the cost
// of reading one text with that of another in the same run: a busy machine slows the wall
// clock, not the time a thread is given.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

// The coarsest step in which a system counts a thread's time: Windows counts whole clock
// ticks (15.6 ms by default, 10 ms under Wine).
constexpr double kThreadTimeGrain = 0.016;

// Seconds of processor time the calling thread has used.
inline double ThreadSeconds()
{
#ifdef _WIN32
    FILETIME creation, exit, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &creation, &exit, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) * 1e-7;
#else
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

// The least processor time `call` takes the calling thread in `runs` runs.
template <typename Call>
double LeastThreadSeconds(int runs, Call call)
{
    double least = 0;
    for (int run = 0; run < runs; ++run) {
        const double start = ThreadSeconds();
        call();
        const double spent = ThreadSeconds() - start;
        if (run == 0 || spent < least)
            least = spent;
    }
    return least;
}
