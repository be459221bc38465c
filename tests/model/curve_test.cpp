// The curve's map over a column of scores: the measures the dialog starts from, the two
// sides of the map, and the columns that would otherwise give scores the class tables read
// as codes.
#include <gtest/gtest.h>

#include <cstring>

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

    // The low is never above the points possible; the average rounds half up.
    SetColumn({120, 130, 125});
    measured = MeasureCurveScores(TERM, SLOT);
    EXPECT_EQ(measured.low, 100);
    EXPECT_EQ(measured.average, 125);
    SetColumn({10, 11});
    EXPECT_EQ(MeasureCurveScores(TERM, SLOT).average, 11);

    SetColumn({SCORE_CODE_EXCUSED});
    EXPECT_EQ(MeasureCurveScores(TERM, SLOT).count, 0);
}

// 5, 7 and 9 of 10 points to new high 10, low 6 and average 8 give 6, 8 and 10; with the
// new low at 7 the lowest score takes 7; codes and blanks stay as they were.
TEST_F(CurveTest, CurvesTheColumnThroughTheAverage)
{
    SetColumn({50, 70, 90, SCORE_CODE_EXCUSED, SCORE_CODE_EMPTY});
    CurveMap map = {90, 50, 70, 100, 60, 80, true};
    CurveAssignmentScores(map, TERM, SLOT);
    EXPECT_EQ(Cell(0), 60);
    EXPECT_EQ(Cell(1), 80);
    EXPECT_EQ(Cell(2), 100);
    EXPECT_EQ(Cell(3), SCORE_CODE_EXCUSED);
    EXPECT_EQ(Cell(4), SCORE_CODE_EMPTY);

    SetColumn({50, 70, 90});
    map.newLow = 70;
    CurveAssignmentScores(map, TERM, SLOT);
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
        {"at the average", {90, 50, 70, 100, 60, 80, false}, 70, 80},
        {"above, cut toward zero", {90, 50, 70, 100, 60, 80, false}, 83, 93},
        // Upper ratio 1/3: 1 x 1/3 cut to 0, 2 x 1/3 cut to 0.
        {"small steps cut", {100, 40, 70, 81, 50, 80, false}, 71, 80},
        {"below, cut toward zero", {100, 40, 70, 90, 60, 80, false}, 41, 80 - 19},
        // Rounding to whole points, halves up.
        {"rounds halves up", {90, 50, 70, 100, 60, 80, true}, 75, 90},
        {"rounds down", {90, 50, 70, 100, 60, 80, true}, 74, 80},
        // A current low edited above a real score would send it below 0: it stops at 0.
        {"clamped at 0", {90, 60, 70, 100, 60, 80, false}, 20, 0},
        // A steep map stops at 1000 points.
        {"clamped at 1000 points", {71, 50, 70, 10000, 60, 80, false}, 90, 10000},
        {"rounding stays at 1000", {71, 50, 70, 10000, 60, 80, true}, 72, 10000},
        // A side without width: its scores sit at the average and take the new one.
        {"average at the high", {70, 50, 70, 100, 60, 80, false}, 75, 80},
        {"average at the low", {90, 50, 50, 100, 60, 80, false}, 50, 80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurveScore(c.map, c.score), c.expected) << c.what;
}

// 50.0, 50.0 and 50.1 of 100 points average 50.0, the low: the lower side has no width, and
// its scores take the new average instead of a product of 0 and infinity.
TEST_F(CurveTest, AnAverageRoundedToTheLowGivesTheNewAverage)
{
    gAssignments[TERM][SLOT].pointsPossible = 100;
    SetColumn({500, 500, 501});
    CurveScores measured = MeasureCurveScores(TERM, SLOT);
    ASSERT_EQ(measured.low, 500);
    ASSERT_EQ(measured.average, 500);
    CurveMap map = {measured.high, measured.low, measured.average, 1000, 600, 800, false};
    CurveAssignmentScores(map, TERM, SLOT);
    EXPECT_EQ(Cell(0), 800);
    EXPECT_EQ(Cell(1), 800);
    EXPECT_EQ(Cell(2), 1000);
}

}  // namespace
