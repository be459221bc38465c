/*
 * Measures one assignment's column of numeric scores and pushes each through a two-sided linear
 * curve. MeasureCurveScores reads the shared score tables for the high, the low and the exact
 * average. A caller builds a CurveMap from those values, and IsCurveMapSound checks it.
 * CurveAssignmentScores then rewrites each numeric score in place through CurveScore and leaves
 * codes untouched. All values are tenths, and averages stay as a sum over a count, so the map
 * starts from an average that has not been rounded.
 */
#include "app/model/curve.h"

#include <cassert>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

namespace {

bool IsNumericScore(int student, int term, int slot)
{
    // A blank name marks an empty student row, and a stored value that is negative as int16 is a
    // code, not a score.
    return gStudents[student].name[0] != 0 &&
           static_cast<int16_t>(gScores[student][term][slot]) >= 0;
}

// Where tenths stand beside the average, in the average's own units (tenths times its
// count): below 0 under it, above 0 over it.
int64_t FromAverage(const CurveAverage& average, int32_t tenths)
{
    return tenths * average.count - average.sum;
}

int32_t ClampTenths(int64_t tenths)
{
    if (tenths < 0)
        return 0;
    if (tenths > MAX_CURVE_TENTHS)
        return MAX_CURVE_TENTHS;
    return static_cast<int32_t>(tenths);
}

}  // namespace

CurveScores MeasureCurveScores(int term, int slot)
{
    // exactAverage starts at 0 over 1, so an empty column still has a nonzero count.
    CurveScores result = {0, 0, 0, 0, {0, 1}};
    int32_t smallest = 0;
    int64_t sum = 0;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (!IsNumericScore(s, term, slot))
            continue;
        int32_t score = static_cast<int16_t>(gScores[s][term][slot]);
        if (result.count == 0 || score > result.high)
            result.high = score;
        if (result.count == 0 || score < smallest)
            smallest = score;
        sum += score;
        result.count++;
    }
    if (result.count == 0)
        return result;
    // The low is never above the points possible: with 10 points possible and a lowest score of
    // 120 tenths, low is 100.
    result.low = MinInt(gAssignments[term][slot].pointsPossible * 10, smallest);
    result.average = static_cast<int32_t>(
        DivideRounded(static_cast<uint64_t>(sum), static_cast<uint64_t>(result.count)));
    result.exactAverage = {sum, result.count};
    return result;
}

bool IsCurveMapSound(const CurveMap& map)
{
    return map.average.count > 0 && FromAverage(map.average, map.low) < 0 &&
           FromAverage(map.average, map.high) > 0 && map.newLow < map.newAverage &&
           map.newAverage < map.newHigh;
}

int32_t CurveScore(const CurveMap& map, int32_t score)
{
    assert(IsCurveMapSound(map));
    // Exact integers: the high and the low reach the new ones to the tenth. Scores at the
    // average stay with the lower side, which moves them by nothing.
    int64_t offset = FromAverage(map.average, score);
    bool upper = offset > 0;
    int64_t width = FromAverage(map.average, upper ? map.high : map.low);
    int64_t newWidth = (upper ? map.newHigh : map.newLow) - map.newAverage;
    // offset/width is the score's share of its side in the average's units, and it is applied to
    // the new side in tenths. With an average of 700, a high of 900 moving to 1000 and a new
    // average of 800, a score of 800 gives 800 + 100*200/200 = 900. The division cuts toward zero.
    int32_t tenths = ClampTenths(map.newAverage + offset * newWidth / width);
    // 844 becomes 840 and 845 becomes 850.
    if (map.round)
        tenths = (tenths + 5) / 10 * 10;
    return tenths;
}

bool CurveAssignmentScores(const CurveMap& map, int term, int slot)
{
    if (!IsCurveMapSound(map))
        return false;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (!IsNumericScore(s, term, slot))
            continue;
        int32_t score = static_cast<int16_t>(gScores[s][term][slot]);
        // Results never exceed MAX_CURVE_TENTHS, so read as int16 they stay non-negative and
        // remain numeric scores.
        gScores[s][term][slot] = static_cast<ScoreValue>(CurveScore(map, score));
    }
    return true;
}
