// The curve of one assignment: the numeric scores of its column measured (highest, lowest,
// average), and the piecewise-linear map through the average that moves the current high,
// low and average to new ones. Plain code over the class tables, built in both trees.
#pragma once

#include <cstdint>

// The largest score a curve reads or writes, in tenths (1000 points).
const int32_t MAX_CURVE_TENTHS = 10000;

// An average of tenths kept exact: sum / count tenths. A typed average is its tenths over 1.
struct CurveAverage {
    int64_t sum;
    int64_t count;
};

// The numeric scores (0 or more) of the named students in one assignment: their number,
// the largest, the smaller of the points possible and the smallest, and their average, as
// shown (rounded half up to tenths) and exact; all in tenths, and 0 when there are none.
struct CurveScores {
    int count;
    int32_t high;
    int32_t low;
    int32_t average;
    CurveAverage exactAverage;
};
CurveScores MeasureCurveScores(int term, int slot);

// A map from current high, low and average to new ones, in tenths; round takes every result
// to the nearest whole point (halves up).
struct CurveMap {
    int32_t high;
    int32_t low;
    CurveAverage average;
    int32_t newHigh;
    int32_t newLow;
    int32_t newAverage;
    bool round;
};

// Whether the map can be applied: the average strictly between the low and the high, before
// and after, so that each side of the map has a width and none turns scores round.
bool IsCurveMapSound(const CurveMap& map);

// One numeric score through a sound map. The current high, low and average go exactly to the
// new ones; every other score moves by its side's ratio, cut toward zero to whole tenths, so
// that no score passes another. Results lie in 0 to MAX_CURVE_TENTHS, so that no score is
// stored as a code.
int32_t CurveScore(const CurveMap& map, int32_t score);

// Every numeric score of the named students in the assignment through the map; codes and
// blanks stay. False, with nothing changed, for a map that is not sound.
bool CurveAssignmentScores(const CurveMap& map, int term, int slot);
