// Statistics of assignments' scores computed by tests/tools/score_statistics.py with Python's
// statistics module.
#pragma once

#include <cstddef>

struct ScoreStatisticsVector {
    const char* name;
    int pointsPossible;
    const int* scores;   // stored scores read as signed: tenths, or a code
    int studentCount;
    int count;
    int mean;
    int median;
    int deviation;
};

extern const ScoreStatisticsVector kScoreStatisticsVectors[];
extern const size_t kScoreStatisticsVectorCount;
