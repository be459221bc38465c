// The curve of one assignment: the numeric scores of its column measured (highest, lowest,
// average), and the piecewise-linear map through the average that moves the current high,
// low and average to new ones. Plain code over the class tables, built in both trees.
#pragma once

#include <cstdint>

// The largest score a curve reads or writes, in tenths (1000 points).
const int32_t MAX_CURVE_TENTHS = 10000;

// The numeric scores (0 or more) of the named students in one assignment: their number,
// the largest, the smaller of the points possible and the smallest, and their average
// rounded half up; all in tenths, and 0 when there are none.
struct CurveScores {
    int count;
    int32_t high;
    int32_t low;
    int32_t average;
};
CurveScores MeasureCurveScores(int term, int slot);

// A map from current high, low and average to new ones, in tenths; round takes every result
// to the nearest whole point (halves up).
struct CurveMap {
    int32_t high;
    int32_t low;
    int32_t average;
    int32_t newHigh;
    int32_t newLow;
    int32_t newAverage;
    bool round;
};

// One numeric score through the map. A side of the map without width (the average at the
// high or the low) sends its scores to the new average; results lie in 0 to MAX_CURVE_TENTHS,
// so that no score is stored as a code.
int32_t CurveScore(const CurveMap& map, int32_t score);

// Every numeric score of the named students in the assignment through the map; codes and
// blanks stay.
void CurveAssignmentScores(const CurveMap& map, int term, int slot);
