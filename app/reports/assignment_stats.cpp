/*
 * Works out per-assignment figures for the current term from the class tables. Effective scores
 * feed the statistics, the percents and the letter-grade counts, and FindNamedAssignment maps a
 * report's assignment number to its slot.
 */
#include "app/reports/assignment_stats.h"

#include <algorithm>
#include <cmath>

#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/class_grades_table.h"

namespace {

const int32_t UNDEFINED = -1;

int32_t EffectiveScoreOf(int student, int slot)
{
    return GetEffectiveScore(gScores[student][CurrentTerm()][slot], slot);
}

}  // namespace

ScoreStatistics ComputeScoreStatistics(const int32_t* scores, int count)
{
    ScoreStatistics statistics = {count, UNDEFINED, UNDEFINED, UNDEFINED};
    if (count <= 0)
        return statistics;
    // Summed in 64 bits and divided unsigned, since no score is negative. For example, 80, 95 and
    // 100 tenths sum to 275, which gives a rounded mean of 92.
    int64_t sum = 0;
    for (int i = 0; i < count; i++)
        sum += scores[i];
    int32_t mean = static_cast<int32_t>(DivideRounded(uint64_t(sum), uint64_t(count)));
    statistics.mean = mean;

    int32_t sorted[MAX_STUDENTS];
    // The median sorts a copy of at most MAX_STUDENTS scores, the size of the local buffer.
    int kept = MinInt(count, MAX_STUDENTS);
    std::copy(scores, scores + kept, sorted);
    std::sort(sorted, sorted + kept);
    if (kept % 2 == 1)
        statistics.median = sorted[kept / 2];
    else
        statistics.median = static_cast<int32_t>(
            DivideRounded(uint64_t(sorted[kept / 2 - 1]) + uint64_t(sorted[kept / 2]), 2));

    if (count > 1) {
        // 250 scores of 1,000 points spread widely overflow 32 bits.
        int64_t squares = 0;
        for (int i = 0; i < count; i++) {
            int64_t offset = int64_t(scores[i]) - mean;
            squares += offset * offset;
        }
        // Sample deviation over count - 1, rounded half up. Scores 80 and 100 with mean 90 give
        // squares of 200 and a root of 14.14, so 14.
        double root = std::sqrt(static_cast<double>(squares) / (count - 1));
        double whole = std::floor(root);
        if (root - whole >= 0.5)
            whole += 1;
        statistics.deviation = static_cast<int32_t>(whole);
    }
    return statistics;
}

ScoreStatistics ComputeAssignmentStatistics(int slot)
{
    int32_t kept[MAX_STUDENTS];
    int count = 0;
    int students = CountStudents();
    for (int s = 0; s < students; s++) {
        int32_t score = EffectiveScoreOf(s, slot);
        // Blanks and codes have negative effective scores and are left out of the count.
        if (score >= 0)
            kept[count++] = score;
    }
    return ComputeScoreStatistics(kept, count);
}

ExactPercent PercentOfAssignment(int32_t value, int slot)
{
    uint32_t points = gAssignments[CurrentTerm()][slot].pointsPossible;
    if (value < 0 || points == 0)
        return UNDEFINED;
    // Scores are in tenths and points are whole, so the denominator is points times 10; 85 tenths
    // of a 10-point assignment is 85/100.
    return ExactRatioPercent(value, int64_t(points) * 10);
}

ExactPercent GetAssignmentPercent(int student, int slot)
{
    return PercentOfAssignment(EffectiveScoreOf(student, slot), slot);
}

void CountAssignmentGradeBreakdown(int slot)
{
    std::fill(gGradeBreakdown, gGradeBreakdown + MAX_LETTER_GRADES, 0u);
    int students = CountStudents();
    for (int s = 0; s < students; s++) {
        ExactPercent percent = GetAssignmentPercent(s, slot);
        if (percent.numerator >= 0)
            AddToGradeBreakdown(percent);
    }
}

int FindNamedAssignment(int n)
{
    int term = CurrentTerm();
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        // n counts down only on named slots. With names in slots 0 and 3, n = 1 gives slot 3.
        if (gAssignments[term][a].name[0] != 0 && n-- == 0)
            return a;
    }
    return -1;
}
