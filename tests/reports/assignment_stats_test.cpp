// The statistics of an assignment's scores against those Python's statistics module gives
// for the same stored scores (tests/tools/score_statistics.py), and the students' percents
// and breakdown by grade that the Assignment Scores report prints.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/assignment_stats.h"
#include "app/reports/class_grades_table.h"
#include "tests/model/fake_platform.h"
#include "tests/reports/score_statistics_vectors.h"

namespace {

const int SLOT = 3;

class AssignmentStatsTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestPlatform().Reset();
        gCurrentTerm = 0;
        ResetToNewClass();
        CopyStringSafe(gCategorySets[0].categories[0].name, "Tests");
        gCategorySets[0].categories[0].weight = 100;
        CopyStringSafe(gAssignments[0][SLOT].name, "Unit Test");
        gAssignments[0][SLOT].category = 0;
    }

    // The students of the class with the stored scores (read as signed) on the assignment.
    void GiveScores(int points, const int* scores, int count)
    {
        gAssignments[0][SLOT].pointsPossible = static_cast<uint16_t>(points);
        for (int s = 0; s < count; s++) {
            snprintf(gStudents[s].name, sizeof gStudents[s].name, "Student %03d", s + 1);
            gScores[s][0][SLOT] = static_cast<ScoreValue>(static_cast<int16_t>(scores[s]));
        }
        RecountScoresAndGrades();
    }
};

TEST_F(AssignmentStatsTest, StatisticsAsPythonWorksThemOut)
{
    ASSERT_GT(kScoreStatisticsVectorCount, 10u);
    for (size_t i = 0; i < kScoreStatisticsVectorCount; i++) {
        const ScoreStatisticsVector& v = kScoreStatisticsVectors[i];
        SCOPED_TRACE(v.name);
        ResetToNewClass();
        SetUp();
        GiveScores(v.pointsPossible, v.scores, v.studentCount);
        ScoreStatistics statistics = ComputeAssignmentStatistics(SLOT);
        EXPECT_EQ(statistics.count, v.count);
        EXPECT_EQ(statistics.mean, v.mean);
        EXPECT_EQ(statistics.median, v.median);
        EXPECT_EQ(statistics.deviation, v.deviation);
    }
}

// Only the class's students count: a score left in a slot behind the first empty name is no
// student's.
TEST_F(AssignmentStatsTest, ScoresBehindTheLastStudentAreNotCounted)
{
    const int scores[] = {100, 60};
    GiveScores(10, scores, 2);
    gScores[5][0][SLOT] = 0;
    ScoreStatistics statistics = ComputeAssignmentStatistics(SLOT);
    EXPECT_EQ(statistics.count, 2);
    EXPECT_EQ(statistics.mean, 80);
}

TEST_F(AssignmentStatsTest, PercentsOfTheScores)
{
    const int scores[] = {75, -7, -2, -1, -6, 0};
    GiveScores(8, scores, 6);
    EXPECT_EQ(PercentTenths(GetAssignmentPercent(0, SLOT)), 938);   // 7.5 of 8 points, rounded half up
    EXPECT_EQ(PercentTenths(GetAssignmentPercent(1, SLOT)), 1000);  // full credit
    EXPECT_EQ(PercentTenths(GetAssignmentPercent(2, SLOT)), -1);    // excused
    EXPECT_EQ(PercentTenths(GetAssignmentPercent(3, SLOT)), -1);    // blank
    EXPECT_EQ(PercentTenths(GetAssignmentPercent(4, SLOT)), -1);    // pending
    EXPECT_EQ(PercentTenths(GetAssignmentPercent(5, SLOT)), 0);
    EXPECT_EQ(PercentTenths(PercentOfAssignment(40, SLOT)), 500);
    EXPECT_EQ(PercentTenths(PercentOfAssignment(-1, SLOT)), -1);
    // No points possible: no percent, whatever the score.
    gAssignments[0][SLOT].pointsPossible = 0;
    EXPECT_EQ(PercentTenths(GetAssignmentPercent(0, SLOT)), -1);
    EXPECT_EQ(PercentTenths(PercentOfAssignment(40, SLOT)), -1);
}

// The breakdown counts each student with a percent under his letter (the new class's
// cutoffs: 97 % A+, 93 % A, 63 % D, below 60 % F); excused, blank and pending students are
// not counted.
TEST_F(AssignmentStatsTest, BreakdownCountsTheStudentsWithAPercent)
{
    const int scores[] = {75, -7, -2, -1, -6, 0, 52};
    GiveScores(8, scores, 7);
    CountAssignmentGradeBreakdown(SLOT);
    uint32_t expected[MAX_LETTER_GRADES] = {};
    expected[12] = 1;   // 100 %
    expected[11] = 1;   // 93.8 %
    expected[2] = 1;    // 65 %
    expected[0] = 1;    // 0 %
    for (int letter = 0; letter < MAX_LETTER_GRADES; letter++)
        EXPECT_EQ(gGradeBreakdown[letter], expected[letter]) << gGradeLetters[letter];
}

TEST_F(AssignmentStatsTest, NamedAssignmentsCountFromTheFirstSlot)
{
    CopyStringSafe(gAssignments[0][0].name, "Quiz");
    CopyStringSafe(gAssignments[0][9].name, "Project");
    EXPECT_EQ(FindNamedAssignment(0), 0);
    EXPECT_EQ(FindNamedAssignment(1), SLOT);
    EXPECT_EQ(FindNamedAssignment(2), 9);
    EXPECT_EQ(FindNamedAssignment(3), -1);
    gCurrentTerm = 1;
    EXPECT_EQ(FindNamedAssignment(0), -1);
}

}  // namespace
