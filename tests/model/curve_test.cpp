// The curve's map over a column of scores: the measures the dialog starts from, the two
// sides of the map, the new high, low and average reached exactly over many columns, the
// maps refused, and the columns that would otherwise give scores the class tables read as
// codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/model/curve.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "tests/model/model_test.h"

namespace {

const int TERM = 1;
const int SLOT = 4;

class CurveTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        CopyStringSafe(gAssignments[TERM][SLOT].name, "Quiz");
        gAssignments[TERM][SLOT].pointsPossible = 10;
    }

    // Students 0 up with the given cells of the column (tenths or codes), no others.
    void SetColumn(std::initializer_list<int> cells)
    {
        for (int s = 0; s < MAX_STUDENTS; s++) {
            gStudents[s].name[0] = 0;
            gScores[s][TERM][SLOT] = SCORE_EMPTY;
        }
        int s = 0;
        for (int cell : cells) {
            snprintf(gStudents[s].name, sizeof gStudents[s].name, "Student, %d", s);
            gScores[s][TERM][SLOT] = static_cast<ScoreValue>(cell);
            s++;
        }
    }

    int Cell(int student) const { return static_cast<int16_t>(gScores[student][TERM][SLOT]); }
};

TEST_F(CurveTest, MeasuresOnlyTheNumericScoresOfNamedStudents)
{
    SetColumn({50, SCORE_CODE_EXCUSED, 90, SCORE_CODE_EMPTY, 70, SCORE_CODE_FIRST_SPECIAL});
    // A score in a slot without a name takes no part.
    gScores[6][TERM][SLOT] = 5;
    CurveScores measured = MeasureCurveScores(TERM, SLOT);
    EXPECT_EQ(measured.count, 3);
    EXPECT_EQ(measured.high, 90);
    EXPECT_EQ(measured.low, 50);
    EXPECT_EQ(measured.average, 70);
    EXPECT_EQ(measured.exactAverage.sum, 210);
    EXPECT_EQ(measured.exactAverage.count, 3);

    // The low is never above the points possible; the average shown rounds half up, the
    // exact one is kept beside it.
    SetColumn({120, 130, 125});
    measured = MeasureCurveScores(TERM, SLOT);
    EXPECT_EQ(measured.low, 100);
    EXPECT_EQ(measured.average, 125);
    SetColumn({10, 11});
    measured = MeasureCurveScores(TERM, SLOT);
    EXPECT_EQ(measured.average, 11);
    EXPECT_EQ(measured.exactAverage.sum, 21);
    EXPECT_EQ(measured.exactAverage.count, 2);

    SetColumn({SCORE_CODE_EXCUSED});
    EXPECT_EQ(MeasureCurveScores(TERM, SLOT).count, 0);
}

// 5, 7 and 9 of 10 points to new high 10, low 6 and average 8 give 6, 8 and 10; with the
// new low at 7 the lowest score takes 7; codes and blanks stay as they were.
TEST_F(CurveTest, CurvesTheColumnThroughTheAverage)
{
    SetColumn({50, 70, 90, SCORE_CODE_EXCUSED, SCORE_CODE_EMPTY});
    CurveMap map = {90, 50, {70, 1}, 100, 60, 80, true};
    EXPECT_TRUE(CurveAssignmentScores(map, TERM, SLOT));
    EXPECT_EQ(Cell(0), 60);
    EXPECT_EQ(Cell(1), 80);
    EXPECT_EQ(Cell(2), 100);
    EXPECT_EQ(Cell(3), SCORE_CODE_EXCUSED);
    EXPECT_EQ(Cell(4), SCORE_CODE_EMPTY);

    SetColumn({50, 70, 90});
    map.newLow = 70;
    EXPECT_TRUE(CurveAssignmentScores(map, TERM, SLOT));
    EXPECT_EQ(Cell(0), 70);
    EXPECT_EQ(Cell(1), 80);
    EXPECT_EQ(Cell(2), 100);
}

TEST_F(CurveTest, MapsEachScoreByItsSide)
{
    struct Case {
        const char* what;
        CurveMap map;
        int score;
        int expected;
    };
    const Case cases[] = {
        // Upper ratio 20/20, lower ratio 20/20.
        {"at the average", {90, 50, {70, 1}, 100, 60, 80, false}, 70, 80},
        {"above, cut toward zero", {90, 50, {70, 1}, 100, 60, 80, false}, 83, 93},
        // Upper ratio 1/3: 1 x 1/3 cut to 0, 2 x 1/3 cut to 0.
        {"small steps cut", {100, 40, {70, 1}, 81, 50, 80, false}, 71, 80},
        {"below, cut toward zero", {100, 40, {70, 1}, 90, 60, 80, false}, 41, 80 - 19},
        // An exact average of 71.25: 70 is 1.25 below it, moved by 20/21.25 of that.
        {"below an exact average", {90, 50, {285, 4}, 100, 60, 80, false}, 70, 79},
        {"above an exact average", {90, 50, {285, 4}, 100, 60, 80, false}, 72, 80},
        // Rounding to whole points, halves up.
        {"rounds halves up", {90, 50, {70, 1}, 100, 60, 80, true}, 75, 90},
        {"rounds down", {90, 50, {70, 1}, 100, 60, 80, true}, 74, 80},
        // A current low edited above a real score would send it below 0: it stops at 0.
        {"clamped at 0", {90, 60, {70, 1}, 100, 60, 80, false}, 20, 0},
        // A steep map stops at 1000 points.
        {"clamped at 1000 points", {71, 50, {70, 1}, 10000, 60, 80, false}, 90, 10000},
        {"rounding stays at 1000", {71, 50, {70, 1}, 10000, 60, 80, true}, 72, 10000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveScore(c.map, c.score), c.expected) << c.what;
}

// A map whose average is not strictly between its low and high has a side without width:
// every score there would take the new average, the high one too. Such a map is refused and
// the column kept; an exact average just below a high that rounds to it is no such map.
TEST_F(CurveTest, AMapWithASideWithoutWidthIsRefused)
{
    struct Case {
        const char* what;
        CurveMap map;
        bool sound;
    };
    const Case cases[] = {
        {"average at the high", {70, 50, {70, 1}, 100, 60, 80, false}, false},
        {"average at the low", {90, 50, {50, 1}, 100, 60, 80, false}, false},
        {"average above the high", {70, 50, {71, 1}, 100, 60, 80, false}, false},
        {"new average at the new high", {90, 50, {70, 1}, 100, 60, 100, false}, false},
        {"new average at the new low", {90, 50, {70, 1}, 100, 60, 60, false}, false},
        {"an average of no scores", {90, 50, {70, 0}, 100, 60, 80, false}, false},
        {"exactly 2944 / 31 below a high of 95", {95, 94, {2944, 31}, 100, 96, 98, false}, true},
        {"exactly 2914 / 31 at a low of 94", {95, 94, {2914, 31}, 100, 96, 98, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetColumn({50, 70, 90, 95, 94});
        EXPECT_EQ(IsCurveMapSound(c.map), c.sound);
        EXPECT_EQ(CurveAssignmentScores(c.map, TERM, SLOT), c.sound);
        if (!c.sound) {
            for (int s = 0; s < 5; s++)
                EXPECT_EQ(Cell(s), (std::vector<int>{50, 70, 90, 95, 94})[s]) << s;
        }
    }
}

// 30 scores of 9.5 and one of 9.4 average 9.497, shown as 9.5, the high. Measured on the
// exact average, the curve to 10 / 9.6 / 9.8 takes the thirty to 10 and the one to 9.6.
TEST_F(CurveTest, TheExactAverageSeparatesScoresThatRoundToIt)
{
    std::vector<int> cells(30, 95);
    cells.push_back(94);
    SetColumn({});
    for (size_t s = 0; s < cells.size(); s++) {
        snprintf(gStudents[s].name, sizeof gStudents[s].name, "Student, %zu", s);
        gScores[s][TERM][SLOT] = static_cast<ScoreValue>(cells[s]);
    }
    CurveScores measured = MeasureCurveScores(TERM, SLOT);
    ASSERT_EQ(measured.high, 95);
    ASSERT_EQ(measured.low, 94);
    ASSERT_EQ(measured.average, 95);
    CurveMap map = {measured.high, measured.low, measured.exactAverage, 100, 96, 98, false};
    EXPECT_TRUE(CurveAssignmentScores(map, TERM, SLOT));
    for (int s = 0; s < 30; s++)
        EXPECT_EQ(Cell(s), 100) << s;
    EXPECT_EQ(Cell(30), 96);
}

// 50.0, 50.0 and 50.1 of 100 points average 50.03, shown as 50.0, the low. On the exact
// average the two lowest take the new low and the highest the new high.
TEST_F(CurveTest, AnAverageRoundedToTheLowStillSeparatesTheLowest)
{
    gAssignments[TERM][SLOT].pointsPossible = 100;
    SetColumn({500, 500, 501});
    CurveScores measured = MeasureCurveScores(TERM, SLOT);
    ASSERT_EQ(measured.low, 500);
    ASSERT_EQ(measured.average, 500);
    CurveMap map = {measured.high, measured.low, measured.exactAverage, 1000, 600, 800, false};
    EXPECT_TRUE(CurveAssignmentScores(map, TERM, SLOT));
    EXPECT_EQ(Cell(0), 600);
    EXPECT_EQ(Cell(1), 600);
    EXPECT_EQ(Cell(2), 1000);
}

// Columns and maps drawn by a fixed generator, half of the columns built around a score at
// their exact average, with and without rounding (whole new values then): the current high
// takes the new high, the low the new low and a score at the average the new average, each
// to the tenth, and no score passes another.
TEST_F(CurveTest, EveryMapReachesItsNewValuesExactlyAndKeepsTheOrder)
{
    uint32_t seed = 20261103;
    auto draw = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
    };
    int curved = 0;
    for (bool round : {false, true}) {
        for (int c = 0; c < 2000; c++) {
            int points = 1 + draw(200);
            gAssignments[TERM][SLOT].pointsPossible = static_cast<uint16_t>(points);
            std::vector<int> column;
            int count = 2 + draw(40);
            if (c % 2 == 0) {
                int middle = draw(points * 10 + 1);
                column.push_back(middle);
                for (int k = 0; k < count / 2; k++) {
                    int step = draw(MinInt(middle, points * 10 - middle) + 1);
                    column.push_back(middle - step);
                    column.push_back(middle + step);
                }
            } else {
                for (int k = 0; k < count; k++)
                    column.push_back(draw(points * 10 + 1));
            }
            SetColumn({});
            for (size_t s = 0; s < column.size(); s++) {
                snprintf(gStudents[s].name, sizeof gStudents[s].name, "Student, %zu", s);
                gScores[s][TERM][SLOT] = static_cast<ScoreValue>(column[s]);
            }
            CurveScores measured = MeasureCurveScores(TERM, SLOT);
            int unit = round ? 10 : 1;
            int newLow = draw(MAX_CURVE_TENTHS / unit - 2) * unit;
            int newAverage = newLow + (1 + draw((MAX_CURVE_TENTHS - newLow) / unit - 1)) * unit;
            int newHigh = newAverage + (1 + draw((MAX_CURVE_TENTHS - newAverage) / unit)) * unit;
            CurveMap map = {measured.high, measured.low, measured.exactAverage,
                            newHigh,       newLow,       newAverage,
                            round};
            if (!IsCurveMapSound(map))
                continue;
            ASSERT_TRUE(CurveAssignmentScores(map, TERM, SLOT));
            curved++;
            std::string what = "column " + std::to_string(c) + (round ? " rounded" : "");
            std::vector<std::pair<int, int>> moves;
            for (size_t s = 0; s < column.size(); s++) {
                int before = column[s];
                int after = Cell(static_cast<int>(s));
                moves.push_back({before, after});
                if (before == map.high) {
                    ASSERT_EQ(after, newHigh) << what;
                }
                if (before == map.low) {
                    ASSERT_EQ(after, newLow) << what;
                }
                if (before * map.average.count == map.average.sum) {
                    ASSERT_EQ(after, newAverage) << what;
                }
            }
            std::sort(moves.begin(), moves.end());
            for (size_t k = 1; k < moves.size(); k++)
                ASSERT_LE(moves[k - 1].second, moves[k].second) << what;
        }
    }
    // Most of the drawn columns can be curved.
    EXPECT_GT(curved, 3000);
}

}  // namespace
