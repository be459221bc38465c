// What the benchmark programs share: a monotonic clock, the best of several runs, whole
// files, and the one output line each figure is printed as ("name seconds"), which
// bench/compare.py reads.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

inline double NowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The fastest of `runs` runs of the work: the one least disturbed by the rest of the machine.
template <class Work>
double BestSeconds(int runs, Work work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double start = NowSeconds();
        work();
        const double elapsed = NowSeconds() - start;
        if (elapsed < best)
            best = elapsed;
    }
    return best;
}

inline void PrintFigure(const char* name, double seconds)
{
    std::printf("%s %.9f\n", name, seconds);
    std::fflush(stdout);
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
