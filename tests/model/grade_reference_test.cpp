// The grade engine against the independent reference: generated classes of every layout,
// grading mode and final-exam mode, loaded into the class tables, graded, and compared for
// every student slot with the grades computed by tests/tools/grade_reference.py.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "tests/model/grade_reference.h"
#include "tests/model/model_test.h"

namespace {

template <size_t N>
void SetText(char (&field)[N], const char* text)
{
    memset(field, 0, N);
    CopyStringSafe(field, text);
}

void LoadGradeClass(const GradeClass& k)
{
    gClassHeader.lastTermIndex = k.lastTermIndex;
    gClassHeader.finalExamWeight = k.finalExamWeight;
    gClassHeader.finalExamMode = k.finalExamMode;
    memcpy(gGradingModes, k.gradingModes, sizeof gGradingModes);
    gAttendanceOptions.flags = k.attendanceFlags;
    gAttendanceOptions.allowance = k.allowance;
    gAttendanceOptions.deduction = k.deduction;
    memcpy(gGradeCutoffs, k.cutoffs, sizeof gGradeCutoffs);
    for (int i = 0; i < MAX_LETTER_GRADES; i++)
        SetText(gGradeLetters[i], k.letters[i]);
    for (int i = 0; i < MAX_SPECIAL_SCORES; i++) {
        SetText(gSpecialScores[i].text, k.specials[i].text);
        gSpecialScores[i].meaning = k.specials[i].meaning;
    }
    for (size_t i = 0; i < k.categoryCount; i++) {
        const GradeCategoryRow& row = k.categories[i];
        Category& category = gCategorySets[row.term].categories[row.slot];
        SetText(category.name, row.name);
        category.dropCount = row.dropCount;
        category.weight = row.weight;
    }
    for (size_t i = 0; i < k.assignmentCount; i++) {
        const GradeAssignmentRow& row = k.assignments[i];
        Assignment& assignment = gAssignments[row.term][row.slot];
        SetText(assignment.name, row.name);
        assignment.category = row.category;
        assignment.pointsPossible = row.points;
    }
    for (size_t s = 0; s < k.studentCount; s++) {
        const GradeStudentRow& row = k.students[s];
        SetText(gStudents[s].name, row.name);
        memcpy(gStudents[s].gradeOverride, row.overrides, sizeof row.overrides);
        memcpy(gStudents[s].absences, row.absences, sizeof row.absences);
        memcpy(gStudents[s].tardies, row.tardies, sizeof row.tardies);
    }
    for (size_t i = 0; i < k.scoreCount; i++) {
        const GradeScoreRow& row = k.scores[i];
        gScores[row.student][row.term][row.slot] = row.value;
    }
}

// Leaves every cached average and dropped list of the class's students in a state the
// engine must not trust: a value that is no average, or the stale marker.
void SpoilCaches(const GradeClass& k, uint16_t cache)
{
    for (size_t s = 0; s < k.studentCount; s++) {
        for (int t = 0; t <= k.lastTermIndex; t++) {
            gStudents[s].gradeCache[t] = cache;
            for (int i = 0; i < MAX_DROPPED_SCORES; i++)
                gStudents[s].droppedScores[t][i] = static_cast<uint16_t>(i);
            memset(gDroppedScoreMarks[s][t], 1, sizeof gDroppedScoreMarks[s][t]);
        }
    }
}

// Compares the engine's grades with the reference, their tenths and the whole percents shown
// (rounded once from the exact grades), and with withCaches its cached averages, dropped
// lists and every drop too; counts the mismatches so that one fault does not bury the output.
int CompareWithReference(const GradeClass& k, bool withCaches)
{
    int mismatches = 0;
    auto check = [&](int32_t actual, int32_t expected, int student, const char* what,
                     int index) {
        if (actual == expected)
            return;
        if (++mismatches <= 20)
            ADD_FAILURE() << k.name << ": student " << student << " " << what << " " << index
                          << ": engine " << actual << ", reference " << expected;
    };
    for (size_t i = 0; i < k.expectedCount; i++) {
        const GradeExpectedRow& row = k.expected[i];
        int s = row.student;
        for (int t = 0; t <= k.lastTermIndex; t++) {
            check(GetTermGrade(t, s), row.term[t], s, "term grade", t);
            check(PercentTenths(ExactTermGrade(t, s)), row.term[t], s, "exact term grade", t);
            check(WholePercent(ExactTermGrade(t, s)), row.termWhole[t], s, "whole term grade",
                  t);
            check(GetFinalExamPercent(t, s), row.exam[t], s, "exam percent", t);
            if (!withCaches)
                continue;
            check(static_cast<int16_t>(gStudents[s].gradeCache[t]), row.average[t], s,
                  "term average", t);
            for (int e = 0; e < MAX_DROPPED_SCORES; e++)
                check(gStudents[s].droppedScores[t][e], row.dropped[t][e], s, "dropped entry",
                      t * 100 + e);
        }
        for (int semester = 0; semester < 2; semester++) {
            check(GetSemesterGrade(semester, s), row.semester[semester], s, "semester",
                  semester);
            check(PercentTenths(ExactSemesterGrade(semester, s)), row.semester[semester], s,
                  "exact semester", semester);
            check(WholePercent(ExactSemesterGrade(semester, s)), row.semesterWhole[semester],
                  s, "whole semester", semester);
        }
        check(GetYearGrade(s), row.year, s, "year", 0);
        check(PercentTenths(ExactYearGrade(s)), row.year, s, "exact year", 0);
        check(WholePercent(ExactYearGrade(s)), row.yearWhole, s, "whole year", 0);
    }
    if (withCaches) {
        // Every drop, the ones past the 12 a list records too.
        static uint8_t expected[MAX_STUDENTS][MAX_TERMS][MAX_ASSIGNMENTS];
        memset(expected, 0, sizeof expected);
        for (size_t i = 0; i < k.dropCount; i++)
            expected[k.drops[i].student][k.drops[i].term][k.drops[i].slot] = 1;
        for (size_t s = 0; s < k.studentCount; s++) {
            for (int t = 0; t <= k.lastTermIndex; t++) {
                for (int a = 0; a < MAX_ASSIGNMENTS; a++)
                    check(IsScoreDropped(t, int(s), a), expected[s][t][a], int(s), "drop",
                          t * 1000 + a);
            }
        }
    }
    for (int t = 0; t <= k.lastTermIndex; t++)
        check(FinalExamAppliesToTerm(t), k.examApplies[t], -1, "exam applies to term", t);
    return mismatches;
}

class GradeReferenceTest : public ModelTest {};

TEST_F(GradeReferenceTest, EveryGradeOfEveryGeneratedClassMatches)
{
    ASSERT_GE(kGradeClassCount, 9u);
    size_t drops = 0;
    int halfTenths = 0;   // grades shown x.5 % in tenths whose exact value rounds down whole
    for (size_t c = 0; c < kGradeClassCount; c++) {
        const GradeClass& k = kGradeClasses[c];
        SCOPED_TRACE(k.name);
        gCurrentTerm = 0;
        ResetToNewClass();
        LoadGradeClass(k);

        // The score counts come from the recount; then every term's caches are spoiled and
        // rebuilt by RecomputeAllGrades with that term current.
        RecountScoresAndGrades();
        SpoilCaches(k, 0x1234);
        for (int t = 0; t <= k.lastTermIndex; t++) {
            gCurrentTerm = static_cast<int16_t>(t);
            RecomputeAllGrades();
        }
        gCurrentTerm = 0;
        EXPECT_EQ(CompareWithReference(k, true), 0);
        drops += k.dropCount;
        for (size_t i = 0; i < k.expectedCount; i++) {
            for (int t = 0; t <= k.lastTermIndex; t++)
                halfTenths += k.expected[i].term[t] >= 0 && k.expected[i].term[t] % 10 == 5 &&
                              k.expected[i].termWhole[t] * 10 < k.expected[i].term[t];
        }

        // Stale caches are recomputed on read for the term asked for, whichever is current
        // (a student past the list or with an override leaves the cache alone).
        SpoilCaches(k, GRADE_STALE);
        gCurrentTerm = static_cast<int16_t>(k.lastTermIndex == 0 ? 0 : 1);
        EXPECT_EQ(CompareWithReference(k, false), 0);
    }
    // The classes hold what the comparison must see: drops past a list's 12, and grades
    // whose tenths end in 5 though their exact value lies below the half.
    EXPECT_GT(drops, 400u);
    EXPECT_GT(halfTenths, 10);
}

TEST_F(GradeReferenceTest, RecountLeavesTheCurrentTermAndGradesEveryTerm)
{
    const GradeClass& k = kGradeClasses[kGradeClassCount - 1];
    LoadGradeClass(k);
    gCurrentTerm = 2;
    RecountScoresAndGrades();
    EXPECT_EQ(gCurrentTerm, 2);
    EXPECT_EQ(CompareWithReference(k, true), 0);
}

}  // namespace
