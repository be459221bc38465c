// What the Assignment Scores report works out for one assignment of the current term: each
// student's percent, the assignment's statistics (count, mean, median and standard
// deviation) and its breakdown by letter grade. Plain code over the class tables, built in
// both trees.
#pragma once

#include <cstdint>

#include "app/model/score_text.h"

// Statistics of the scores of an assignment, in tenths of a point; a value that cannot be
// worked out (the mean and median of no score, the deviation of fewer than two) is -1.
struct ScoreStatistics {
    int32_t count;
    int32_t mean;
    int32_t median;
    int32_t deviation;
};

// The statistics of count scores in tenths, none negative: the rounded mean, the median (the
// rounded mean of the middle two for an even count) and the standard deviation around the
// rounded mean over count - 1, rounded half up.
ScoreStatistics ComputeScoreStatistics(const int32_t* scores, int count);

// The statistics of the effective scores of assignment slot of the current term that are 0
// or more, over the students in table order; zero points, excused, pending and undefined
// codes are left out, full credit counts as the points possible.
ScoreStatistics ComputeAssignmentStatistics(int slot);

// A student's percent on assignment slot of the current term, before its rounding: the
// effective score over the points possible; -1 when the score is no number of points
// (blank, a code) or the assignment has no points possible.
ExactPercent GetAssignmentPercent(int student, int slot);

// The percent of value tenths of assignment slot's points possible, before its rounding; -1
// when value is negative or there are no points possible.
ExactPercent PercentOfAssignment(int32_t value, int slot);

// The 13 letter-grade counters (gGradeBreakdown) of the students' percents on assignment
// slot of the current term.
void CountAssignmentGradeBreakdown(int slot);

// The slot of the n-th (from 0) named assignment of the current term, -1 when there are not
// that many.
int FindNamedAssignment(int n);
