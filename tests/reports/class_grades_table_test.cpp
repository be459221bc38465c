// What the Class Grades table shows: its grade columns by term layout, report options and
// current term; column values and class averages; the count of students per letter grade.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/class_grades_table.h"
#include "app/reports/report_stats.h"
#include "tests/model/fake_platform.h"

namespace {

class ClassGradesTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestPlatform().Reset();
        gCurrentTerm = 0;
        ResetToNewClass();
        gReportOptions = 0;
        for (int t = 0; t < MAX_TERMS; t++)
            snprintf(gTermNames[t], sizeof gTermNames[t], "Term %d", t + 1);
    }

    // The columns as text: "T1" for term index 1, "SE3" the semester exam of term 3,
    // "S0" the first semester, "YE5" the year's exam of term 5, "Y".
    static std::string Columns()
    {
        BuildGradeColumnSet();
        GradeColumn columns[MAX_GRADE_COLUMNS];
        int count = ListGradeColumns(columns);
        std::string text;
        for (int i = 0; i < count; i++) {
            static const char* const KINDS[] = {"T", "SE", "S", "YE", "Y"};
            if (!text.empty())
                text += " ";
            text += KINDS[columns[i].kind];
            if (columns[i].kind != GRADE_COLUMN_YEAR)
                text += std::to_string(columns[i].index);
        }
        return text;
    }
};

TEST_F(ClassGradesTableTest, ColumnsByLayoutOptionsAndTerm)
{
    const uint16_t ALL = REPORT_ALL_TERM_GRADES;
    const uint16_t SEM = REPORT_SEMESTER_GRADES;
    const uint16_t YEAR = REPORT_YEAR_GRADE;
    struct Case {
        int layout;
        int term;
        uint16_t options;
        uint16_t examMode;   // with an exam weight of 150
        const char* columns;
    };
    const Case cases[] = {
        // One term never shows semester or year columns, whatever the options.
        {LAYOUT_ONE_TERM, 0, ALL | SEM | YEAR, FINAL_EXAM_IN_YEAR, "T0"},
        // Two and three terms never show a semester column.
        {LAYOUT_SEMESTERS, 1, SEM | YEAR, FINAL_EXAM_IN_YEAR, "T1 YE1 Y"},
        {LAYOUT_SEMESTERS, 1, ALL | SEM, FINAL_EXAM_IN_SEMESTER, "T0 T1"},
        {LAYOUT_TRIMESTERS, 2, ALL | YEAR, FINAL_EXAM_IN_TERM, "T0 T1 T2 Y"},
        // Four quarters: the semester of the current term, its exam when it counts there.
        {LAYOUT_QUARTERS, 0, SEM, FINAL_EXAM_IN_SEMESTER, "T0 SE1 S0"},
        {LAYOUT_QUARTERS, 2, SEM, FINAL_EXAM_IN_SEMESTER, "T2 SE3 S1"},
        {LAYOUT_QUARTERS, 3, ALL | SEM | YEAR, FINAL_EXAM_IN_YEAR, "T2 T3 S1 YE3 Y"},
        {LAYOUT_QUARTERS, 1, ALL | SEM, FINAL_EXAM_IN_TERM, "T0 T1 S0"},
        {LAYOUT_QUARTERS, 3, ALL, FINAL_EXAM_IN_TERM, "T0 T1 T2 T3"},
        // Six terms: halves of three.
        {LAYOUT_SIX_TERMS, 1, ALL | SEM, FINAL_EXAM_IN_SEMESTER, "T0 T1 T2 SE2 S0"},
        {LAYOUT_SIX_TERMS, 4, ALL | SEM, FINAL_EXAM_IN_SEMESTER, "T3 T4 T5 SE5 S1"},
        {LAYOUT_SIX_TERMS, 4, ALL, FINAL_EXAM_IN_TERM, "T3 T4 T5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + ", term " + std::to_string(c.term) +
                     ", options " + std::to_string(c.options));
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.layout);
        gCurrentTerm = static_cast<int16_t>(c.term);
        gReportOptions = c.options;
        gClassHeader.finalExamWeight = 150;
        gClassHeader.finalExamMode = c.examMode;
        EXPECT_EQ(Columns(), c.columns);
    }
    // Without an exam weight no exam column appears.
    gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
    gCurrentTerm = 0;
    gReportOptions = SEM;
    gClassHeader.finalExamWeight = 0;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_SEMESTER;
    EXPECT_EQ(Columns(), "T0 S0");
}

TEST_F(ClassGradesTableTest, HeadingsNameTheTermsAndTheSemester)
{
    gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
    gClassHeader.finalExamWeight = 100;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_YEAR;
    gReportOptions = REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE;
    gCurrentTerm = 2;
    BuildGradeColumnSet();
    GradeColumn columns[MAX_GRADE_COLUMNS];
    ASSERT_EQ(ListGradeColumns(columns), 4);
    EXPECT_STREQ(columns[0].heading, "Term 3");
    EXPECT_STREQ(columns[1].heading, "2nd Semester");
    EXPECT_STREQ(columns[2].heading, "Final Exam");
    EXPECT_STREQ(columns[3].heading, "Year");
    gCurrentTerm = 1;
    BuildGradeColumnSet();
    ListGradeColumns(columns);
    EXPECT_STREQ(columns[1].heading, "1st Semester");
}

TEST_F(ClassGradesTableTest, PointsColumnsOnlyForOneTotalPointsTerm)
{
    gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
    gGradingModes[0] = GRADING_TOTAL_POINTS;
    gReportOptions = 0;
    BuildGradeColumnSet();
    EXPECT_TRUE(ShowsPointsColumns());
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    BuildGradeColumnSet();
    EXPECT_FALSE(ShowsPointsColumns());
    gGradingModes[0] = GRADING_TOTAL_POINTS;
    for (uint16_t options : {REPORT_SEMESTER_GRADES, REPORT_YEAR_GRADE, REPORT_ALL_TERM_GRADES}) {
        gReportOptions = options;
        BuildGradeColumnSet();
        EXPECT_FALSE(ShowsPointsColumns()) << options;
    }
}

// Averages take the values that are 0 or more, rounded half up; a column without any is
// blank.
TEST_F(ClassGradesTableTest, AveragesSkipStudentsWithoutAGrade)
{
    gClassHeader.lastTermIndex = LAYOUT_ONE_TERM;
    gGradingModes[0] = GRADING_TOTAL_POINTS;
    CopyStringSafe(gCategorySets[0].categories[0].name, "Tests");
    gCategorySets[0].categories[0].weight = 100;
    CopyStringSafe(gAssignments[0][0].name, "Test 1");
    gAssignments[0][0].category = 0;
    gAssignments[0][0].pointsPossible = 10;
    const char* names[] = {"A, A", "B, B", "C, C", "D, D"};
    // 10.0, 8.5, excused and 7.0 of 10 points.
    const ScoreValue EXCUSED = 65534;
    const ScoreValue scores[] = {100, 85, EXCUSED, 70};
    for (int s = 0; s < 4; s++) {
        CopyStringSafe(gStudents[s].name, names[s]);
        gScores[s][0][0] = scores[s];
    }
    RecountScoresAndGrades();
    BuildGradeColumnSet();
    GradeColumn columns[MAX_GRADE_COLUMNS];
    ASSERT_EQ(ListGradeColumns(columns), 1);
    EXPECT_EQ(PercentTenths(GradeColumnValue(columns[0], 1)), 850);
    EXPECT_LT(PercentTenths(GradeColumnValue(columns[0], 2)), 0);
    // (1000 + 850 + 700) / 3 = 850.
    EXPECT_EQ(PercentTenths(GradeColumnAverage(columns[0])), 850);
    // Points over all four students: (100 + 85 + 0 + 70) / 4 = 63.75 -> 64 tenths.
    int32_t earned, possible;
    AverageTermPoints(&earned, &possible);
    EXPECT_EQ(earned, 64);
    EXPECT_EQ(possible, 75);   // the excused score is not possible: 30 / 4 = 7.5 points

    for (int s = 0; s < 4; s++)
        gScores[s][0][0] = SCORE_EMPTY;
    RecountScoresAndGrades();
    EXPECT_EQ(PercentTenths(GradeColumnAverage(columns[0])), -1);
    ResetToNewClass();
    AverageTermPoints(&earned, &possible);
    EXPECT_EQ(earned, 0);
    EXPECT_EQ(possible, 0);
}

TEST_F(ClassGradesTableTest, BreakdownCountsEachGradeUnderItsLetter)
{
    const uint16_t UNSET = 65535;
    // Letters 0 "F" to 12; cutoffs 600 (D), 700 (C), 800 (B), 900 (A), the rest unset.
    for (uint16_t& cutoff : gGradeCutoffs)
        cutoff = UNSET;
    gGradeCutoffs[0] = 600;
    gGradeCutoffs[1] = 700;
    gGradeCutoffs[2] = 800;
    gGradeCutoffs[3] = 900;
    gClassHeader.displayFlags = 0;
    struct Case {
        int32_t grade;
        int counter;   // -1: not counted
    };
    const Case cases[] = {
        {0, 0}, {599, 0}, {600, 1}, {699, 1}, {700, 2}, {899, 3}, {900, 4}, {1000, 4},
        {1200, 4}, {-1, -1}, {-2, -1}, {-4, -1}, {-6, -1}, {-7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        for (uint32_t& counter : gGradeBreakdown)
            counter = 0;
        AddToGradeBreakdown(c.grade);
        for (int i = 0; i < MAX_LETTER_GRADES; i++)
            EXPECT_EQ(gGradeBreakdown[i], i == c.counter ? 1u : 0u) << "counter " << i;
    }

    // Whole percents: counted under the letter shown beside the rounded percent (89.5 shows
    // as 90% with an A, 79.4 as 79% with a C).
    gClassHeader.displayFlags = DISPLAY_ROUND_PERCENTS;
    gGradeCutoffs[2] = 795;
    for (uint32_t& counter : gGradeBreakdown)
        counter = 0;
    AddToGradeBreakdown(895);
    AddToGradeBreakdown(794);
    AddToGradeBreakdown(796);
    EXPECT_EQ(gGradeBreakdown[4], 1u);
    EXPECT_EQ(gGradeBreakdown[2], 1u);
    EXPECT_EQ(gGradeBreakdown[3], 1u);
}

TEST_F(ClassGradesTableTest, ClassBreakdownCountsTheCurrentTermsGrades)
{
    gClassHeader.lastTermIndex = LAYOUT_SEMESTERS;
    gCurrentTerm = 1;
    for (uint16_t& cutoff : gGradeCutoffs)
        cutoff = 65535;
    gGradeCutoffs[0] = 500;
    for (int s = 0; s < 3; s++) {
        snprintf(gStudents[s].name, sizeof gStudents[s].name, "S%d", s);
        gStudents[s].gradeOverride[1] = static_cast<int16_t>(s == 0 ? 400 : 900);
        gStudents[s].gradeOverride[0] = 100;
    }
    // A named slot after the first empty one is not a student of the report.
    CopyStringSafe(gStudents[4].name, "Dropped");
    gStudents[4].gradeOverride[1] = 900;
    RecountScoresAndGrades();
    gGradeBreakdown[7] = 99;
    CountClassGradeBreakdown();
    EXPECT_EQ(gGradeBreakdown[0], 1u);
    EXPECT_EQ(gGradeBreakdown[1], 2u);
    EXPECT_EQ(gGradeBreakdown[7], 0u);
}

}  // namespace
