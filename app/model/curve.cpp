#include "app/model/curve.h"

#include <cmath>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

namespace {

bool IsNumericScore(int student, int term, int slot)
{
    return gStudents[student].name[0] != 0 &&
           static_cast<int16_t>(gScores[student][term][slot]) >= 0;
}

int32_t ClampTenths(double tenths)
{
    if (!(tenths > 0))   // NaN too
        return 0;
    if (tenths > MAX_CURVE_TENTHS)
        return MAX_CURVE_TENTHS;
    return static_cast<int32_t>(tenths);
}

}  // namespace

CurveScores MeasureCurveScores(int term, int slot)
{
    CurveScores result = {0, 0, 0, 0};
    int32_t smallest = 0;
    uint64_t sum = 0;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (!IsNumericScore(s, term, slot))
            continue;
        int32_t score = static_cast<int16_t>(gScores[s][term][slot]);
        if (result.count == 0 || score > result.high)
            result.high = score;
        if (result.count == 0 || score < smallest)
            smallest = score;
        sum += static_cast<uint64_t>(score);
        result.count++;
    }
    if (result.count == 0)
        return result;
    result.low = MinInt(gAssignments[term][slot].pointsPossible * 10, smallest);
    result.average = static_cast<int32_t>(DivideRounded(sum, static_cast<uint64_t>(result.count)));
    return result;
}

int32_t CurveScore(const CurveMap& map, int32_t score)
{
    bool upper = score > map.average;
    int32_t from = upper ? map.high : map.low;
    int32_t to = upper ? map.newHigh : map.newLow;
    int32_t divisor = from - map.average;
    double result = map.newAverage;
    if (divisor != 0) {
        double ratio = static_cast<double>(to - map.newAverage) / divisor;
        // The product is cut toward zero to whole tenths, within reach of any result.
        double moved = std::trunc(static_cast<double>(score - map.average) * ratio);
        if (moved > 2.0 * MAX_CURVE_TENTHS)
            moved = 2.0 * MAX_CURVE_TENTHS;
        if (moved < -2.0 * MAX_CURVE_TENTHS)
            moved = -2.0 * MAX_CURVE_TENTHS;
        result += moved;
    }
    int32_t tenths = ClampTenths(result);
    if (map.round)
        tenths = (tenths + 5) / 10 * 10;
    return tenths;
}

void CurveAssignmentScores(const CurveMap& map, int term, int slot)
{
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (!IsNumericScore(s, term, slot))
            continue;
        int32_t score = static_cast<int16_t>(gScores[s][term][slot]);
        gScores[s][term][slot] = static_cast<ScoreValue>(CurveScore(map, score));
    }
}
