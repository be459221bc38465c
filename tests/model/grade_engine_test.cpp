#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "tests/model/model_test.h"

namespace {

const int CODE_EXCUSED = -2;
const int CODE_FULL_CREDIT = -7;
const int CODE_ZERO_SPECIAL = -17;   // special slot 3, set up below as zero points
const int CODE_BLANK = -1;

class GradeEngineTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        CopyStringSafe(gSpecialScores[3].text, "Z");
        gSpecialScores[3].meaning = SPECIAL_ZERO_POINTS;
    }

    void AddStudent(int slot, const char* name = "Student")
    {
        CopyStringSafe(gStudents[slot].name, name);
    }

    void AddAssignment(int term, int slot, int category, uint16_t points)
    {
        CopyStringSafe(gAssignments[term][slot].name, "Work");
        gAssignments[term][slot].category = static_cast<uint16_t>(category);
        gAssignments[term][slot].pointsPossible = points;
    }

    void SetScore(int student, int term, int slot, int value)
    {
        gScores[student][term][slot] = static_cast<ScoreValue>(value);
    }

    void SetCategory(int term, int category, uint16_t weight, uint16_t drops = 0)
    {
        Category& c = gCategorySets[term].categories[category];
        if (c.name[0] == 0)
            CopyStringSafe(c.name, "Category");
        c.weight = weight;
        c.dropCount = drops;
    }

    int32_t Cache(int student, int term)
    {
        return static_cast<int16_t>(gStudents[student].gradeCache[term]);
    }

    std::vector<int> Dropped(int student, int term)
    {
        std::vector<int> slots;
        for (uint16_t entry : gStudents[student].droppedScores[term]) {
            if (entry != DROPPED_FREE)
                slots.push_back(entry);
        }
        return slots;
    }
};

TEST_F(GradeEngineTest, TotalPointsWithExtraCredit)
{
    AddStudent(0);
    AddAssignment(0, 0, 0, 10);
    AddAssignment(0, 1, 0, 10);
    SetScore(0, 0, 0, 80);
    SetScore(0, 0, 1, 60);
    RecountScoresAndGrades();
    EXPECT_EQ(GetTermGrade(0, 0), 700);

    AddAssignment(0, 2, CATEGORY_EXTRA_CREDIT, 5);
    SetScore(0, 0, 2, 50);
    RecountScoresAndGrades();
    EXPECT_EQ(GetTermGrade(0, 0), 950);

    // An ungraded category takes no part; a blank extra-credit score costs nothing.
    AddAssignment(0, 3, 9, 100);
    AddAssignment(0, 4, CATEGORY_EXTRA_CREDIT, 5);
    AddStudent(1);
    SetScore(0, 0, 3, 0);
    SetScore(1, 0, 4, 50);
    RecountScoresAndGrades();
    EXPECT_EQ(GetTermGrade(0, 0), 950);
}

TEST_F(GradeEngineTest, AnAssignmentCountsOnceAnybodyHasAScore)
{
    AddStudent(0);
    AddStudent(1);
    AddAssignment(0, 0, 0, 10);
    AddAssignment(0, 1, 0, 10);
    SetScore(0, 0, 0, 90);
    RecountScoresAndGrades();
    EXPECT_EQ(gAssignmentScoreCounts[0][1], 0);
    EXPECT_EQ(GetTermGrade(0, 0), 900);

    SetScore(1, 0, 1, 50);
    RecountScoresAndGrades();
    EXPECT_EQ(gAssignmentScoreCounts[0][1], 1);
    EXPECT_EQ(GetTermGrade(0, 0), 450);    // the blank is zero of 10 points
    EXPECT_EQ(GetTermGrade(0, 1), 250);
    EXPECT_EQ(CountMissingAssignments(0), 1);
}

TEST_F(GradeEngineTest, WeightedCategoriesLeaveEmptyOnesOut)
{
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    AddStudent(0);
    AddAssignment(0, 0, 0, 10);
    SetScore(0, 0, 0, 90);
    RecountScoresAndGrades();
    EXPECT_EQ(GetTermGrade(0, 0), 900);    // Homework (50) has nothing

    AddAssignment(0, 1, 1, 20);
    SetScore(0, 0, 1, 150);
    AddAssignment(0, 2, CATEGORY_EXTRA_CREDIT, 10);
    SetScore(0, 0, 2, 50);
    RecountScoresAndGrades();
    // (900 x 50 + 750 x 50 + 500 x 10) / 100
    EXPECT_EQ(GetTermGrade(0, 0), 875);
    EXPECT_EQ(ComputeCategoryAverage(0, 0, 1), 750);
}

TEST_F(GradeEngineTest, AttendanceDeduction)
{
    AddStudent(0);
    AddAssignment(0, 0, 0, 100);
    SetScore(0, 0, 0, 880);
    gStudents[0].absences[0] = 20;
    gStudents[0].tardies[0] = 70;
    gAttendanceOptions.flags = 1 | (3 << 8);
    gAttendanceOptions.allowance = 1;
    gAttendanceOptions.deduction = 5;
    RecountScoresAndGrades();
    EXPECT_EQ(Cache(0, 0), 880);
    EXPECT_EQ(GetTermGrade(0, 0), 865);

    struct Case {
        uint16_t flags;
        int16_t allowance;
        int16_t deduction;
        uint16_t absences, tardies;   // tenths
        int32_t grade;
    } cases[] = {
        {0 | (3 << 8), 1, 5, 20, 70, 880},       // not deducting
        {1, 1, 5, 20, 70, 875},                  // tardies not converted: (20 - 10) x 5 / 10
        {1 | (3 << 8), 2, 5, 20, 29, 880},       // 2.9 tardies make no absence
        {1 | (3 << 8), 4, 5, 20, 70, 880},       // within the allowance
        {1 | (3 << 8), 1, 3, 25, 0, 876},        // 15 x 3 / 10 = 4.5, truncated
        {1 | (3 << 8), 0, 250, 20, 70, 0},       // never below 0
        {1, 2, 1500, 25, 0, 380},                // at most 100 % per absence: 5 x 1000 / 10
        {1 | (3 << 8), 0, -50, 20, 70, 880},     // a negative deduction adds nothing
    };
    for (const Case& c : cases) {
        gAttendanceOptions.flags = c.flags;
        gAttendanceOptions.allowance = c.allowance;
        gAttendanceOptions.deduction = c.deduction;
        gStudents[0].absences[0] = c.absences;
        gStudents[0].tardies[0] = c.tardies;
        EXPECT_EQ(GetTermGrade(0, 0), c.grade)
            << "flags " << c.flags << " allowance " << c.allowance << " deduction "
            << c.deduction << " absences " << c.absences << " tardies " << c.tardies;
    }

    // What the reports print as the deduction: the engine's, and none beside a locked grade
    // or a blank one, which nothing is taken off.
    gAttendanceOptions = {1 | (3 << 8), 1, 5};
    gStudents[0].absences[0] = 20;
    gStudents[0].tardies[0] = 70;
    EXPECT_EQ(GetAttendanceDeduction(0, 0), 15);
    gStudents[0].gradeOverride[0] = 900;
    EXPECT_EQ(GetAttendanceDeduction(0, 0), 0);
    gStudents[0].gradeOverride[0] = GRADE_OVERRIDE_NONE;
    SetScore(0, 0, 0, SCORE_EMPTY);
    RecountScoresAndGrades();
    ASSERT_EQ(GetTermGrade(0, 0), GRADE_NONE);
    EXPECT_EQ(GetAttendanceDeduction(0, 0), 0);
}

TEST_F(GradeEngineTest, FinalExamInTheTerm)
{
    AddStudent(0);
    AddAssignment(0, 0, 0, 100);
    AddAssignment(0, 1, CATEGORY_FINAL_EXAMS, 50);
    SetScore(0, 0, 0, 800);
    SetScore(0, 0, 1, 450);
    gClassHeader.finalExamWeight = 200;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_TERM;
    RecountScoresAndGrades();
    EXPECT_EQ(Cache(0, 0), 800);    // the exam is never part of the average
    EXPECT_EQ(GetFinalExamPercent(0, 0), 900);
    EXPECT_EQ(GetTermGrade(0, 0), 820);
    EXPECT_TRUE(FinalExamAppliesToTerm(0));

    // A weight read from a file above 100 % counts as 100 %: the exam alone.
    gClassHeader.finalExamWeight = 1500;
    EXPECT_EQ(GetTermGrade(0, 0), 900);

    // An excused exam is no exam.
    gClassHeader.finalExamWeight = 200;
    SetScore(0, 0, 1, CODE_EXCUSED);
    EXPECT_EQ(GetFinalExamPercent(0, 0), EXAM_NONE);
    EXPECT_EQ(GetTermGrade(0, 0), 800);
}

TEST_F(GradeEngineTest, OverridesAndBlanks)
{
    AddStudent(0);
    AddStudent(1);
    gStudents[0].gradeOverride[0] = 955;
    gAttendanceOptions.flags = 1;
    gAttendanceOptions.deduction = 100;
    gStudents[0].absences[0] = 50;
    RecountScoresAndGrades();
    EXPECT_EQ(Cache(0, 0), GRADE_NONE);
    EXPECT_EQ(GetTermGrade(0, 0), 955);    // no deduction, no exam
    EXPECT_EQ(GetTermGrade(0, 1), GRADE_NONE);
    EXPECT_EQ(GetTermGrade(0, 2), GRADE_NONE);     // past the student list
    EXPECT_EQ(GetTermGrade(-1, 0), GRADE_NONE);
    EXPECT_EQ(GetTermGrade(6, 0), GRADE_NONE);
    EXPECT_EQ(GetYearGrade(0), 955);
    EXPECT_EQ(GetYearGrade(1), GRADE_NONE);
    EXPECT_EQ(GetSemesterGrade(0, 0), 955);
    EXPECT_EQ(GetSemesterGrade(1, 0), GRADE_NONE);
}

TEST_F(GradeEngineTest, SemestersAndYearsByLayout)
{
    AddStudent(0);
    const int32_t grades[6] = {800, 700, 901, 600, GRADE_NONE, 500};
    for (int t = 0; t < 6; t++)
        gStudents[0].gradeOverride[t] = static_cast<int16_t>(grades[t]);

    struct Case {
        int16_t layout;
        int32_t first, second, year;
    } cases[] = {
        {LAYOUT_ONE_TERM, GRADE_NONE, GRADE_NONE, 800},
        {LAYOUT_SEMESTERS, 800, 700, 750},
        {LAYOUT_TRIMESTERS, GRADE_NONE, GRADE_NONE, 800},        // (800 + 700 + 901) / 3
        {LAYOUT_QUARTERS, 750, 751, 750},                        // 3001 / 4 = 750.25
        {LAYOUT_SIX_TERMS, 800, 550, 700},                       // blank term 4 left out
    };
    for (const Case& c : cases) {
        gClassHeader.lastTermIndex = c.layout;
        EXPECT_EQ(GetSemesterGrade(0, 0), c.first) << "layout " << c.layout;
        EXPECT_EQ(GetSemesterGrade(1, 0), c.second) << "layout " << c.layout;
        EXPECT_EQ(GetYearGrade(0), c.year) << "layout " << c.layout;
    }
    EXPECT_EQ(GetSemesterGrade(2, 0), GRADE_NONE);
}

TEST_F(GradeEngineTest, SemesterExamsMakeTheYear)
{
    // Four quarters with a semester exam in quarter 1 and none in quarter 3.
    AddStudent(0);
    gClassHeader.finalExamMode = FINAL_EXAM_IN_SEMESTER;
    gClassHeader.finalExamWeight = 250;
    for (int t = 0; t < 4; t++)
        CopyCategoriesFromPreviousTerm(t);
    AddAssignment(0, 0, 0, 100);
    SetScore(0, 0, 0, 800);
    AddAssignment(1, 0, 0, 100);
    SetScore(0, 1, 0, 700);
    AddAssignment(1, 1, CATEGORY_FINAL_EXAMS, 100);
    SetScore(0, 1, 1, 1000);
    RecountScoresAndGrades();
    EXPECT_EQ(GetTermGrade(1, 0), 700);          // the semester exam stays out of the term
    EXPECT_EQ(GetSemesterGrade(0, 0), 813);      // 750 x 0.75 + 1000 x 0.25 = 812.5
    EXPECT_EQ(GetSemesterGrade(1, 0), GRADE_NONE);
    EXPECT_EQ(GetYearGrade(0), 813);             // a blank semester leaves the other

    const bool applies[4] = {false, true, false, false};
    for (int t = 0; t < 4; t++)
        EXPECT_EQ(FinalExamAppliesToTerm(t), applies[t]) << "term " << t;

    AddAssignment(3, 0, 0, 100);
    SetScore(0, 3, 0, 600);
    RecountScoresAndGrades();
    EXPECT_EQ(GetSemesterGrade(1, 0), 600);
    EXPECT_EQ(GetYearGrade(0), 707);             // (813 + 600) / 2 = 706.5

    // Without a weight the year is the mean of the terms.
    gClassHeader.finalExamWeight = 0;
    EXPECT_EQ(GetYearGrade(0), 700);
    EXPECT_FALSE(FinalExamAppliesToTerm(1));
}

TEST_F(GradeEngineTest, YearExamOfBothSemesters)
{
    // Six terms, the year exam written in two parts: term 2 (first semester) and term 5.
    gClassHeader.lastTermIndex = LAYOUT_SIX_TERMS;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_YEAR;
    gClassHeader.finalExamWeight = 200;
    AddStudent(0);
    for (int t = 0; t < 6; t++) {
        CopyCategoriesFromPreviousTerm(t);
        AddAssignment(t, 0, 0, 10);
        SetScore(0, t, 0, 80);
    }
    AddAssignment(2, 5, CATEGORY_FINAL_EXAMS, 40);
    SetScore(0, 2, 5, 400);
    AddAssignment(5, 7, CATEGORY_FINAL_EXAMS, 60);
    SetScore(0, 5, 7, 300);
    RecountScoresAndGrades();
    EXPECT_EQ(GetFinalExamPercent(2, 0), 1000);
    EXPECT_EQ(GetFinalExamPercent(5, 0), 700);     // (400 + 300) / (400 + 600)
    EXPECT_EQ(GetTermGrade(5, 0), 800);
    EXPECT_EQ(GetYearGrade(0), 780);               // 800 x 0.8 + 700 x 0.2
    EXPECT_EQ(FindFinalExamAssignment(5), 7);
    EXPECT_EQ(FindFinalExamAssignment(6), -1);
    for (int t = 0; t < 6; t++)
        EXPECT_EQ(FinalExamAppliesToTerm(t), t == 5) << "term " << t;
}

TEST_F(GradeEngineTest, LargeSumsDoNotWrap)
{
    // 100 assignments of 3,000 points, all full: 3,000,000 tenths earned, whose 2000-fold
    // passes 32 bits.
    AddStudent(0);
    for (int a = 0; a < 100; a++) {
        AddAssignment(0, a, 0, 3000);
        SetScore(0, 0, a, a % 2 == 0 ? 30000 : CODE_FULL_CREDIT);
    }
    RecountScoresAndGrades();
    EXPECT_EQ(GetTermGrade(0, 0), 1000);

    // Weighted: a huge extra-credit percent times a huge weight; the cached average is held
    // below the blank and stale markers.
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    SetCategory(0, 0, 1);
    AddAssignment(0, 100, CATEGORY_EXTRA_CREDIT, 1);
    SetScore(0, 0, 100, 1000);
    SetCategory(0, CATEGORY_EXTRA_CREDIT, 30000);
    RecountScoresAndGrades();
    EXPECT_EQ(ComputeCategoryAverage(0, 0, CATEGORY_EXTRA_CREDIT), 100000);
    EXPECT_EQ(Cache(0, 0), MAX_CACHED_GRADE);
    EXPECT_EQ(GetTermGrade(0, 0), MAX_CACHED_GRADE);

    // The same in total points: extra credit far above the points possible.
    gGradingModes[0] = GRADING_TOTAL_POINTS;
    for (int a = 100; a < 150; a++) {
        AddAssignment(0, a, CATEGORY_EXTRA_CREDIT, 60000);
        SetScore(0, 0, a, CODE_FULL_CREDIT);
    }
    for (int a = 1; a < 100; a++)
        gAssignments[0][a].name[0] = 0;
    gAssignments[0][0].pointsPossible = 1;
    SetScore(0, 0, 0, 10);
    RecountScoresAndGrades();
    EXPECT_EQ(Cache(0, 0), MAX_CACHED_GRADE);
}

TEST_F(GradeEngineTest, CodesWithoutDefinitionAreNotGraded)
{
    AddStudent(0);
    AddAssignment(0, 0, 0, 10);
    AddAssignment(0, 1, 0, 10);
    AddAssignment(0, 2, 0, 10);
    AddAssignment(0, 3, CATEGORY_FINAL_EXAMS, 10);
    SetScore(0, 0, 0, 80);
    gSpecialScores[6].meaning = SPECIAL_EXCUSED;           // a slot whose text was emptied
    SetScore(0, 0, 1, -14);
    gGradeLetters[1][0] = 0;                               // "D-" emptied
    SetScore(0, 0, 2, -39);
    SetScore(0, 0, 3, -5);                                 // no such code at all
    gClassHeader.finalExamWeight = 500;
    RecountScoresAndGrades();
    EXPECT_EQ(Cache(0, 0), 800);
    EXPECT_EQ(GetFinalExamPercent(0, 0), EXAM_NONE);
    EXPECT_EQ(GetTermGrade(0, 0), 800);
    EXPECT_EQ(CountMissingAssignments(0), 0);

    int32_t earned, possible;
    SumCategoryPoints(0, 0, 0, &earned, &possible);
    EXPECT_EQ(earned, 80);
    EXPECT_EQ(possible, 100);
}

TEST_F(GradeEngineTest, DroppedExtraCreditZeroTakesNothingAway)
{
    // A zero-points code in Extra Credit adds nothing, so dropping it must not take its
    // points possible off the category.
    gGradingModes[0] = GRADING_CATEGORY_WEIGHTED;
    SetCategory(0, 0, 100);
    SetCategory(0, CATEGORY_EXTRA_CREDIT, 10, 1);
    AddStudent(0);
    AddAssignment(0, 0, 0, 10);
    SetScore(0, 0, 0, 80);
    AddAssignment(0, 1, CATEGORY_EXTRA_CREDIT, 5);
    SetScore(0, 0, 1, CODE_ZERO_SPECIAL);
    AddAssignment(0, 2, CATEGORY_EXTRA_CREDIT, 5);
    SetScore(0, 0, 2, 50);
    RecountScoresAndGrades();
    EXPECT_EQ(ComputeCategoryAverage(0, 0, CATEGORY_EXTRA_CREDIT), 1000);
    EXPECT_EQ(Cache(0, 0), 900);    // (800 x 100 + 1000 x 10) / 100
}

TEST_F(GradeEngineTest, StaleCacheOfAnotherTermUsesThatTerm)
{
    // Term 1 is weighted with its own categories and points; the current term is 0.
    AddStudent(0);
    AddAssignment(0, 0, 0, 10);
    SetScore(0, 0, 0, 100);
    gGradingModes[1] = GRADING_CATEGORY_WEIGHTED;
    CopyStringSafe(gCategorySets[1].categories[2].name, "Labs");
    gCategorySets[1].categories[2].weight = 30;
    gCategorySets[1].categories[2].dropCount = 1;
    CopyStringSafe(gCategorySets[1].categories[3].name, "Essays");
    gCategorySets[1].categories[3].weight = 70;
    AddAssignment(1, 0, 2, 20);
    AddAssignment(1, 1, 2, 20);
    AddAssignment(1, 2, 3, 50);
    SetScore(0, 1, 0, 100);
    SetScore(0, 1, 1, 200);
    SetScore(0, 1, 2, 400);
    RecountScoresAndGrades();
    EXPECT_EQ(Cache(0, 1), 860);    // (1000 x 30 + 800 x 70) / 100, the 10/20 dropped
    EXPECT_EQ(Dropped(0, 1), std::vector<int>{0});
    // Averaging the category again later drops nothing twice.
    EXPECT_EQ(ComputeCategoryAverage(1, 0, 2), 1000);
    EXPECT_EQ(Dropped(0, 1), std::vector<int>{0});

    gStudents[0].gradeCache[1] = GRADE_STALE;
    gStudents[0].droppedScores[1][0] = 2;    // a stale list is freed first
    ASSERT_EQ(gCurrentTerm, 0);
    EXPECT_EQ(GetTermGrade(1, 0), 860);
    EXPECT_EQ(Cache(0, 1), 860);
    EXPECT_EQ(Dropped(0, 1), std::vector<int>{0});
    EXPECT_EQ(Cache(0, 0), 1000);
}

TEST_F(GradeEngineTest, MissingAssignments)
{
    AddStudent(0);
    AddStudent(1);
    const int scores[] = {CODE_BLANK, CODE_ZERO_SPECIAL, -6, -18, CODE_EXCUSED, 0, -5, 50};
    const int count = sizeof scores / sizeof scores[0];
    for (int a = 0; a < count; a++) {
        AddAssignment(0, a, 0, 10);
        SetScore(0, 0, a, scores[a]);
        SetScore(1, 0, a, 10);
    }
    // Not counted: nobody scored it, no points, exams, extra credit, an ungraded category.
    AddAssignment(0, 20, 0, 10);
    AddAssignment(0, 21, 0, 0);
    AddAssignment(0, 22, CATEGORY_FINAL_EXAMS, 10);
    AddAssignment(0, 23, CATEGORY_EXTRA_CREDIT, 10);
    AddAssignment(0, 24, 9, 10);
    for (int a = 21; a < 25; a++)
        SetScore(1, 0, a, 10);
    RecountScoresAndGrades();
    EXPECT_EQ(CountMissingAssignments(0), 4);   // blank, zero points, "inc" and "Inc"
    EXPECT_EQ(CountMissingAssignments(1), 0);
}

TEST_F(GradeEngineTest, RecountCountsTheListedStudentsOnly)
{
    AddStudent(0);
    AddStudent(2);     // after the first empty name
    AddAssignment(0, 0, 0, 10);
    AddAssignment(3, 4, 0, 10);
    SetScore(0, 0, 0, CODE_EXCUSED);
    SetScore(2, 0, 0, 50);
    SetScore(0, 3, 4, 50);
    // An unnamed slot is counted too: a count that an assignment standing there before left
    // would grade the next one named in the slot. Terms past the layout keep theirs.
    gAssignmentScoreCounts[0][7] = 9;
    gAssignmentScoreCounts[5][0] = 9;
    gCurrentTerm = 2;
    RecountScoresAndGrades();
    EXPECT_EQ(gCurrentTerm, 2);
    EXPECT_EQ(gAssignmentScoreCounts[0][0], 1);
    EXPECT_EQ(gAssignmentScoreCounts[3][4], 1);
    EXPECT_EQ(gAssignmentScoreCounts[0][7], 0);
    EXPECT_EQ(gAssignmentScoreCounts[5][0], 9);
    EXPECT_EQ(Cache(0, 3), 500);

    // RecomputeAllGrades refreshes every slot of the current term only.
    gCurrentTerm = 3;
    gStudents[0].gradeCache[3] = 1;
    gStudents[0].gradeCache[0] = 1;
    gStudents[249].gradeCache[3] = 1;
    RecomputeAllGrades();
    EXPECT_EQ(Cache(0, 3), 500);
    EXPECT_EQ(Cache(0, 0), 1);
    EXPECT_EQ(Cache(249, 3), 0);     // an empty slot: the blank counts as zero
}

TEST_F(GradeEngineTest, DroppedListAndReportSums)
{
    AddStudent(0);
    SetCategory(0, 0, 50, 13);
    for (int a = 0; a < 15; a++) {
        AddAssignment(0, a, 0, 10);
        SetScore(0, 0, a, 100 - a);
    }
    RecountScoresAndGrades();
    // 13 of the 14 allowed are dropped: the class file's list holds the first 12, and every
    // one of them is recorded.
    std::vector<int> dropped = Dropped(0, 0);
    ASSERT_EQ(dropped.size(), 12u);
    for (int a : dropped)
        EXPECT_GE(a, 2);
    for (int a = 0; a < 15; a++)
        EXPECT_EQ(IsScoreDropped(0, 0, a), a >= 2) << a;
    EXPECT_EQ(Cache(0, 0), 995);     // the two best: 100 + 99 of 200 tenths

    // Reports sum a category after the grades: every drop stays out.
    int32_t earned, possible;
    SumCategoryPoints(0, 0, 0, &earned, &possible);
    EXPECT_EQ(earned, 199);
    EXPECT_EQ(possible, 200);
    EXPECT_FALSE(IsScoreDropped(1, 0, dropped[0]));
    FreeDroppedScores(0, 0);
    EXPECT_EQ(Dropped(0, 0).size(), 0u);
    for (int a = 0; a < 15; a++)
        EXPECT_FALSE(IsScoreDropped(0, 0, a)) << a;
}

// The options allow 4 drops in each of the ten categories: all 40 lower the grade, all 40
// are recorded, and the reports' category sums leave every one of them out.
TEST_F(GradeEngineTest, EveryDropOfEveryCategoryIsRecorded)
{
    AddStudent(0);
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        SetCategory(0, c, 10, 4);
        // Six assignments a category: 10, 9, ..., 5 of 10 points; the four worst go.
        for (int i = 0; i < 6; i++) {
            int slot = c * 6 + i;
            AddAssignment(0, slot, c, 10);
            SetScore(0, 0, slot, 100 - 10 * i);
        }
    }
    for (int mode : {GRADING_TOTAL_POINTS, GRADING_CATEGORY_WEIGHTED}) {
        SCOPED_TRACE(mode);
        gGradingModes[0] = static_cast<uint16_t>(mode);
        RecountScoresAndGrades();
        EXPECT_EQ(Cache(0, 0), 950);   // 10 and 9 of 20 in every category
        EXPECT_EQ(Dropped(0, 0).size(), 12u);
        for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
            for (int i = 0; i < 6; i++)
                EXPECT_EQ(IsScoreDropped(0, 0, c * 6 + i), i >= 2) << c << "/" << i;
            int32_t earned, possible;
            SumCategoryPoints(0, 0, c, &earned, &possible);
            EXPECT_EQ(earned, 190) << c;
            EXPECT_EQ(possible, 200) << c;
        }
    }
}

// One score of a drop-search case: points possible, and the stored score in tenths or a
// code (negative).
struct DropScore {
    uint16_t points;
    int stored;
};

class DropSearchTest : public GradeEngineTest {
protected:
    static const int MAX_CASE_SCORES = 8;

    void SetUp() override
    {
        GradeEngineTest::SetUp();
        gClassHeader.lastTermIndex = LAYOUT_ONE_TERM;
        AddStudent(0);
        AddStudent(1);
    }

    // Category 0 of the one term holds the scores, with drops; the student's term average is
    // computed, which drops them. Returns the slots dropped.
    std::vector<int> RunDrop(const std::vector<DropScore>& scores, int drops)
    {
        for (int a = 0; a < MAX_CASE_SCORES; a++) {
            ClearAssignmentSlot(0, a);
            SetScore(0, 0, a, CODE_BLANK);
            SetScore(1, 0, a, CODE_BLANK);
        }
        SetCategory(0, 0, 50, static_cast<uint16_t>(drops));
        for (size_t a = 0; a < scores.size(); a++) {
            AddAssignment(0, static_cast<int>(a), 0, scores[a].points);
            SetScore(0, 0, static_cast<int>(a), scores[a].stored);
            SetScore(1, 0, static_cast<int>(a), 0);    // so that every slot counts
        }
        RecountScoresAndGrades();
        std::vector<int> dropped = Dropped(0, 0);
        std::sort(dropped.begin(), dropped.end());
        return dropped;
    }

    // What a score adds to the category sums, and whether it may be dropped.
    static bool Counts(const DropScore& score, int64_t* earned, int64_t* possible,
                       bool* candidate)
    {
        int64_t p = score.points * 10;
        *candidate = score.stored != CODE_BLANK && p > 0;
        if (score.stored == CODE_EXCUSED)
            return false;
        *earned = score.stored >= 0 ? score.stored
                                    : (score.stored == CODE_FULL_CREDIT ? p : 0);
        *possible = p;
        return true;
    }

    // Checks that the kept scores reach the best ratio of any choice of that many drops
    // among the candidates (every subset tried), and that the right number was dropped.
    void ExpectBestChoice(const std::vector<DropScore>& scores, int drops,
                          const std::vector<int>& dropped)
    {
        int64_t totalEarned = 0, totalPossible = 0;
        std::vector<int> candidates;
        std::vector<int64_t> earned(scores.size()), possible(scores.size());
        for (size_t a = 0; a < scores.size(); a++) {
            bool candidate;
            if (!Counts(scores[a], &earned[a], &possible[a], &candidate))
                continue;
            totalEarned += earned[a];
            totalPossible += possible[a];
            if (candidate)
                candidates.push_back(static_cast<int>(a));
        }
        int allowed = std::min<int>(drops, static_cast<int>(candidates.size()) - 1);
        ASSERT_EQ(static_cast<int>(dropped.size()), std::max(allowed, 0));
        for (int a : dropped)
            ASSERT_NE(std::find(candidates.begin(), candidates.end(), a), candidates.end());
        // With nothing possible there is no ratio to compare.
        if (allowed < 1 || totalPossible == 0)
            return;

        int64_t keptEarned = totalEarned, keptPossible = totalPossible;
        for (int a : dropped) {
            keptEarned -= earned[a];
            keptPossible -= possible[a];
        }
        int64_t bestEarned = -1, bestPossible = 1;
        int k = static_cast<int>(candidates.size());
        for (uint32_t mask = 0; mask < (1u << k); mask++) {
            if (static_cast<int>(std::bitset<32>(mask).count()) != allowed)
                continue;
            int64_t e = totalEarned, p = totalPossible;
            for (int i = 0; i < k; i++) {
                if (mask & (1u << i)) {
                    e -= earned[candidates[i]];
                    p -= possible[candidates[i]];
                }
            }
            if (p > 0 && e * bestPossible > bestEarned * p) {
                bestEarned = e;
                bestPossible = p;
            }
        }
        EXPECT_EQ(keptEarned * bestPossible, bestEarned * keptPossible)
            << "kept " << keptEarned << "/" << keptPossible << ", best " << bestEarned << "/"
            << bestPossible;
    }
};

TEST_F(DropSearchTest, ChosenCases)
{
    struct Case {
        const char* what;
        int drops;
        std::vector<DropScore> scores;
        std::vector<int> dropped;
        int32_t average;
    } cases[] = {
        {"the big low score goes", 1, {{10, 100}, {10, 20}, {100, 500}}, {2}, 600},
        {"no more than all but one", 3, {{10, 50}, {10, 70}}, {0}, 700},
        {"equal scores: the later slot goes", 1, {{10, 50}, {10, 90}, {10, 50}}, {2}, 700},
        {"a blank counts but is never dropped", 1, {{10, CODE_BLANK}, {10, 30}, {10, 80}},
         {1}, 400},
        {"a blank stays in the ratio the kept scores reach", 2,
         {{2, CODE_BLANK}, {1, 11}, {4, 39}, {4, 31}}, {1, 3}, 650},
        {"a zero-points code may be dropped", 1,
         {{10, CODE_ZERO_SPECIAL}, {10, 60}, {10, 90}}, {0}, 750},
        {"excused is no candidate", 2, {{10, CODE_EXCUSED}, {10, 40}, {10, 90}}, {1}, 900},
        {"full credit is the points possible", 1, {{10, CODE_FULL_CREDIT}, {20, 100}}, {1},
         1000},
        {"nothing to drop", 2, {{10, 30}}, {}, 300},
        {"nothing possible: nothing to drop, no ratio", 1, {{0, 30}, {0, 70}, {0, 50}}, {},
         GRADE_NONE},
        {"equal ratios: the larger possible goes first", 2,
         {{10, 40}, {20, 80}, {10, 40}, {10, 100}}, {1, 2}, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDrop(c.scores, c.drops), c.dropped);
        EXPECT_EQ(Cache(0, 0), c.average);
        ExpectBestChoice(c.scores, c.drops, RunDrop(c.scores, c.drops));
    }
}

// A score worth no points never raises the ratio by going, so it is never dropped: the
// category keeps at least one score with points, and the drop count is capped by those.
TEST_F(DropSearchTest, ScoresWorthNoPointsStay)
{
    struct Case {
        const char* what;
        int drops;
        std::vector<DropScore> scores;
        std::vector<int> dropped;
        int32_t average;
    } cases[] = {
        {"drop 1 beside a check-in of 0", 1, {{10, 70}, {10, 90}, {0, 0}}, {0}, 900},
        {"drop 2 beside a check-in of 0", 2, {{10, 70}, {10, 90}, {0, 0}}, {0}, 900},
        {"drop 2 beside a check-in of 1", 2, {{10, 70}, {10, 90}, {0, 10}}, {0}, 1000},
        {"drop 2 beside a zero-points code", 2, {{10, 70}, {0, CODE_ZERO_SPECIAL}, {10, 90}},
         {0}, 900},
        {"drop 2 beside full credit of nothing", 2, {{0, CODE_FULL_CREDIT}, {10, 70}, {10, 90}},
         {1}, 900},
        {"all but one of those with points", 4,
         {{0, 0}, {10, 70}, {10, 90}, {0, 20}, {10, 50}, {0, 0}}, {1, 4}, 1100},
        {"one score with points: nothing to drop", 2, {{0, 0}, {10, 70}, {0, 0}}, {}, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDrop(c.scores, c.drops), c.dropped);
        EXPECT_EQ(Cache(0, 0), c.average);
        ExpectBestChoice(c.scores, c.drops, RunDrop(c.scores, c.drops));
    }
}

// Beside a second category, in both grading modes: the quizzes keep their best score.
TEST_F(DropSearchTest, ScoresWorthNoPointsLeaveTheOtherCategoriesAlone)
{
    RunDrop({{10, 70}, {10, 90}, {0, 0}}, 2);
    SetCategory(0, 1, 50, 0);
    AddAssignment(0, 5, 1, 100);
    SetScore(0, 0, 5, 500);
    SetScore(1, 0, 5, 0);
    struct Mode {
        uint16_t mode;
        int32_t average;
    } modes[] = {
        {GRADING_TOTAL_POINTS, 536},       // (90 + 500) / (100 + 1000)
        {GRADING_CATEGORY_WEIGHTED, 700},  // (900 + 500) / 2
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.mode);
        gGradingModes[0] = m.mode;
        RecountScoresAndGrades();
        EXPECT_EQ(Dropped(0, 0), std::vector<int>{0});
        EXPECT_EQ(Cache(0, 0), m.average);
    }
}

TEST_F(DropSearchTest, RandomCategoriesAgainstEverySubset)
{
    std::mt19937 random(20261014);
    for (int round = 0; round < 500; round++) {
        int count = 1 + static_cast<int>(random() % 7);
        int drops = 1 + static_cast<int>(random() % 4);
        std::vector<DropScore> scores;
        for (int i = 0; i < count; i++) {
            DropScore score;
            score.points = static_cast<uint16_t>(1 + random() % 5);
            uint32_t roll = random() % 20;
            if (roll == 0)
                score.stored = CODE_BLANK;
            else if (roll == 1)
                score.stored = CODE_EXCUSED;
            else if (roll == 2)
                score.stored = CODE_ZERO_SPECIAL;
            else if (roll == 3)
                score.stored = CODE_FULL_CREDIT;
            else
                score.stored = static_cast<int>(random() % (score.points * 10 + 6));
            scores.push_back(score);
        }
        std::string trace = "round " + std::to_string(round) + ", drops " + std::to_string(drops) + ":";
        for (const DropScore& score : scores)
            trace += " " + std::to_string(score.stored) + "/" + std::to_string(score.points * 10);
        SCOPED_TRACE(trace);
        ExpectBestChoice(scores, drops, RunDrop(scores, drops));
        if (HasFatalFailure() || HasNonfatalFailure())
            break;
    }
}

TEST(DropKeyTest, LargerKeyFirstThenSlot)
{
    DropCandidate a = {4, 0, 0, 1.5};
    DropCandidate b = {2, 0, 0, 0.5};
    DropCandidate c = {3, 0, 0, 1.5};
    EXPECT_LT(CompareDropKeys(a, b), 0);
    EXPECT_GT(CompareDropKeys(b, a), 0);
    EXPECT_GT(CompareDropKeys(a, c), 0);
    EXPECT_LT(CompareDropKeys(c, a), 0);
    EXPECT_EQ(CompareDropKeys(a, a), 0);

    // f(q) is the margin of the category without the worst dropCount at q, which it names,
    // last last; the candidates stay where they are. A blank of 10 points is in the sums too.
    DropCandidate list[3] = {{0, 100, 100, 0}, {1, 20, 100, 0}, {2, 500, 1000, 0}};
    int last[3] = {-1, -1, -1};
    EXPECT_DOUBLE_EQ(SumKeptScoreMargins(list, 3, 1, 0.6, 620, 1300, last),
                     40.0 - 40.0 - 60.0);
    EXPECT_EQ(last[0], 2);     // 500 - 600 = -100 is the worst
    EXPECT_EQ(list[0].assignment, 0u);
    EXPECT_EQ(list[2].assignment, 2u);
    EXPECT_DOUBLE_EQ(list[1].key, -40.0);
}

TEST(DropKeyTest, TheLastPlacesInOrderWhateverTheCandidatesOrder)
{
    // margins at q = 0.5: slot 7: 0, slot 3: -10, slot 5: -10, slot 1: 5, slot 9: -30,
    // slot 2: 0; in order 1, 2, 7, 3, 5, 9
    const DropCandidate candidates[6] = {{7, 10, 20, 0}, {3, 0, 20, 0}, {5, 10, 40, 0},
                                         {1, 15, 20, 0}, {9, 10, 80, 0}, {2, 5, 10, 0}};
    const uint32_t order[6] = {1, 2, 7, 3, 5, 9};
    const double margins[6] = {5, 0, 0, -10, -10, -30};
    for (int dropCount = 1; dropCount < 6; dropCount++) {
        DropCandidate list[6];
        memcpy(list, candidates, sizeof list);
        int last[6];
        double kept = 0;
        for (int i = 0; i < 6 - dropCount; i++)
            kept += margins[i];
        SCOPED_TRACE(dropCount);
        EXPECT_DOUBLE_EQ(SumKeptScoreMargins(list, 6, dropCount, 0.5, 50, 190, last), kept);
        for (int i = 0; i < dropCount; i++)
            EXPECT_EQ(list[last[i]].assignment, order[6 - dropCount + i]);
    }
}

}  // namespace
