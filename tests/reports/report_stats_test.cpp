// The statistics of the student reports: category percents, term points, attendance over
// semesters and the year, the comment switch and the pages of a Student Scores student.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_layout.h"
#include "tests/model/fake_platform.h"

namespace {

class ReportStatsTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestPlatform().Reset();
        gCurrentTerm = 0;
        ResetToNewClass();
        CopyStringSafe(gStudents[0].name, "Smith, Anna");
        CopyStringSafe(gStudents[1].name, "Lee, Sam");
    }

    static void Assignment(int slot, int category, int points, ScoreValue first,
                           ScoreValue second = SCORE_EMPTY)
    {
        snprintf(gAssignments[0][slot].name, sizeof gAssignments[0][slot].name, "A%d", slot);
        gAssignments[0][slot].category = static_cast<uint16_t>(category);
        gAssignments[0][slot].pointsPossible = static_cast<uint16_t>(points);
        gScores[0][0][slot] = first;
        gScores[1][0][slot] = second;
    }
};

TEST_F(ReportStatsTest, CategoryPercentOverWhatIsPossible)
{
    // Category 0 "Tests": 8 of 10 and 7 of 10; category 1 "Homework" only a blank that
    // nobody scored.
    Assignment(0, 0, 10, 80);
    Assignment(1, 0, 10, 70);
    Assignment(2, 1, 10, SCORE_EMPTY);
    RecountScoresAndGrades();
    EXPECT_EQ(750, PercentTenths(GetCategoryPercent(0, 0)));
    EXPECT_EQ(-1, PercentTenths(GetCategoryPercent(0, 1)));
    // 2 of 3 tenths: 666.67 rounds half up to 667.
    Assignment(3, 1, 3, 20);
    RecountScoresAndGrades();
    EXPECT_EQ(667, PercentTenths(GetCategoryPercent(0, 1)));
    // A dropped score is left out.
    gCategorySets[0].categories[0].dropCount = 1;
    RecountScoresAndGrades();
    EXPECT_EQ(800, PercentTenths(GetCategoryPercent(0, 0)));
}

TEST_F(ReportStatsTest, TermPointsCountGradedCategoriesAndExtraCreditEarnedOnly)
{
    Assignment(0, 0, 10, 80);                       // Tests
    Assignment(1, 1, 20, 150);                      // Homework
    Assignment(2, 9, 50, 500);                      // Ungraded: not counted
    Assignment(3, CATEGORY_EXTRA_CREDIT, 5, 30);    // earned only
    Assignment(4, CATEGORY_FINAL_EXAMS, 100, 900);  // the exam is no term point
    Assignment(5, 1, 10, SCORE_EMPTY, 50);          // a blank counts as 0 of 10
    RecountScoresAndGrades();
    int32_t earned = -1, possible = -1;
    SumStudentTermPoints(0, &earned, &possible);
    EXPECT_EQ(80 + 150 + 30, earned);
    EXPECT_EQ(100 + 200 + 100, possible);
    // Sam's blanks in assignments others have scored count as nothing earned, except in
    // Extra Credit, where a blank costs nothing.
    SumStudentTermPoints(1, &earned, &possible);
    EXPECT_EQ(50, earned);
    EXPECT_EQ(100 + 200 + 100, possible);
}

TEST_F(ReportStatsTest, AttendanceOverSemestersAndTheYear)
{
    const uint16_t ABSENCES[MAX_TERMS] = {10, 20, 30, 40, 50, 60};
    const uint16_t TARDIES[MAX_TERMS] = {1, 2, 3, 4, 5, 6};
    memcpy(gStudents[0].absences, ABSENCES, sizeof ABSENCES);
    memcpy(gStudents[0].tardies, TARDIES, sizeof TARDIES);
    struct Case {
        int layout;
        int32_t firstAbsences, secondAbsences, yearAbsences;
        int32_t firstTardies, secondTardies, yearTardies;
    };
    const Case CASES[] = {
        {LAYOUT_ONE_TERM, 0, 0, 10, 0, 0, 1},        {LAYOUT_SEMESTERS, 0, 0, 30, 0, 0, 3},
        {LAYOUT_TRIMESTERS, 0, 0, 60, 0, 0, 6},      {LAYOUT_QUARTERS, 30, 70, 100, 3, 7, 10},
        {LAYOUT_SIX_TERMS, 60, 150, 210, 6, 15, 21},
    };
    for (const Case& c : CASES) {
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.layout);
        EXPECT_EQ(c.firstAbsences, GetSemesterAbsences(0, 0)) << c.layout;
        EXPECT_EQ(c.secondAbsences, GetSemesterAbsences(1, 0)) << c.layout;
        EXPECT_EQ(c.yearAbsences, GetYearAbsences(0)) << c.layout;
        EXPECT_EQ(c.firstTardies, GetSemesterTardies(0, 0)) << c.layout;
        EXPECT_EQ(c.secondTardies, GetSemesterTardies(1, 0)) << c.layout;
        EXPECT_EQ(c.yearTardies, GetYearTardies(0)) << c.layout;
    }
}

TEST_F(ReportStatsTest, StudentCommentsAnywhereInTheTermWhenShown)
{
    gReportOptions = REPORT_STUDENT_COMMENTS;
    EXPECT_FALSE(AnyStudentComments());
    CopyStringSafe(gStudentComments[3][1], "another term");
    EXPECT_FALSE(AnyStudentComments());
    // A slot behind the first empty name still counts.
    CopyStringSafe(gStudentComments[MAX_STUDENTS - 1][0], "left behind");
    EXPECT_TRUE(AnyStudentComments());
    gReportOptions = 0;
    EXPECT_FALSE(AnyStudentComments());
}

// The pages of a student: the listed rows at `lines` a page and, when any block follows the
// table, the lines the painter advances past: two of the gap under the rows, the category
// summary's categories and four, the grades summary's terms and six (two more with semester
// rows, four in a one-term class whatever it shows), five a comment part, three for the
// signature.
TEST_F(ReportStatsTest, StudentScoresPagesFitTheListAndTheBlocksBelowIt)
{
    gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
    for (int a = 0; a < 25; a++)
        Assignment(a, 0, 10, 50);
    RecountScoresAndGrades();
    ASSERT_EQ(25, CountGradedAssignments());
    ASSERT_EQ(2, CountGradedCategories());
    struct Case {
        int layout;
        uint16_t options;
        bool comment;
        int lines;
        int pages;
    };
    const uint16_t SEMESTERS = REPORT_GRADES_SUMMARY | REPORT_SEMESTER_GRADES;
    // 25 rows: q full pages of `lines`, r rows left, e = r + the lines below them.
    const Case CASES[] = {
        {LAYOUT_QUARTERS, 0, false, 10, 3},                          // q 2, r 5, e 5
        {LAYOUT_QUARTERS, 0, false, 25, 1},                          // q 1, r 0, e 0
        {LAYOUT_QUARTERS, REPORT_SIGNATURE_LINE, false, 25, 2},      // e 2 + 3
        {LAYOUT_QUARTERS, REPORT_SIGNATURE_LINE, false, 30, 1},      // e 25 + 5 fits
        {LAYOUT_QUARTERS, REPORT_SIGNATURE_LINE, false, 29, 2},
        {LAYOUT_QUARTERS, REPORT_CATEGORY_SUMMARY, false, 10, 4},    // e 5 + 2 + 6 > 10, r > 0
        {LAYOUT_QUARTERS, REPORT_GRADES_SUMMARY, false, 36, 1},      // e 25 + 2 + 9
        {LAYOUT_QUARTERS, REPORT_GRADES_SUMMARY, false, 35, 2},
        {LAYOUT_QUARTERS, REPORT_ATTENDANCE_TOTALS, false, 36, 1},
        {LAYOUT_QUARTERS, SEMESTERS, false, 38, 1},                  // e 25 + 2 + 11
        {LAYOUT_QUARTERS, SEMESTERS, false, 37, 2},
        {LAYOUT_TRIMESTERS, SEMESTERS, false, 35, 1},                // no semester rows: 8
        {LAYOUT_QUARTERS, 0, true, 32, 1},                           // e 25 + 2 + 5
        {LAYOUT_QUARTERS, 0, true, 31, 2},
        {LAYOUT_QUARTERS, 0, false, 0, 25},                          // no room: a line a page
        // One term: four lines for the grades summary, also when it shows nothing.
        {LAYOUT_ONE_TERM, REPORT_GRADES_SUMMARY, false, 25, 2},      // r 0, e 2 + 4
        {LAYOUT_ONE_TERM, REPORT_GRADES_SUMMARY, false, 31, 1},
        {LAYOUT_ONE_TERM, REPORT_GRADES_SUMMARY, false, 30, 2},
        {LAYOUT_ONE_TERM, REPORT_ATTENDANCE_TOTALS | REPORT_GRADES_SUMMARY, false, 31, 1},
        // Blocks that do not fit below the rows go on, each to the page where it fits: r 5 at
        // 10 lines, room 12 below the table's top: the rows' page, then the category summary
        // (6), the grades summary (11) and the comment with the signature (5 + 3) a page each.
        {LAYOUT_QUARTERS, SEMESTERS | REPORT_CATEGORY_SUMMARY | REPORT_SIGNATURE_LINE, true, 10,
         6},
        // A block taller than a page's room has a page of its own.
        {LAYOUT_QUARTERS, SEMESTERS, false, 5, 6},
    };
    for (const Case& c : CASES) {
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.layout);
        gReportOptions = c.options;
        CopyStringSafe(gGlobalCommentBefore[0], c.comment ? "before" : "");
        EXPECT_EQ(c.pages, CountStudentScoresPages(c.lines))
            << c.layout << " " << c.options << " " << c.comment << " " << c.lines;
    }
}

// Where the blocks stand: in Student Scores below the rows while they fit, four lines under
// the last row's top; in Student Summary from the table's top of the first page (the category
// summary whatever option 0x0020 says). Then at the table's top of the next page, one below
// the other; the last block keeps the signature line's three lines below it. Everything
// that fits stays on the one page.
TEST_F(ReportStatsTest, StudentReportBlocksGoWhereTheyFit)
{
    for (int a = 0; a < 25; a++)
        Assignment(a, 0, 10, 50);
    RecountScoresAndGrades();
    const uint16_t GRADES = REPORT_GRADES_SUMMARY | REPORT_SEMESTER_GRADES;
    const uint16_t ALL = REPORT_CATEGORY_SUMMARY | GRADES | REPORT_SIGNATURE_LINE;
    // Lines: category summary 6, grades summary 11 (four quarters), comment 5, signature 3.
    struct Case {
        ViewMode view;
        int layout;
        uint16_t options;
        bool comment;
        int lines;
        int tablePages, pages;
        int page[STUDENT_BLOCKS], line[STUDENT_BLOCKS];
    } const CASES[] = {
        // 25 rows on one page, room 42 below the table's top: the category summary stays
        // below the rows (29 + 6), the grades summary would reach 46.
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, ALL, true, 40, 1, 2, {0, 1, 1}, {29, 0, 11}},
        // Room 54: everything below the rows, the signature's lines just fit; a line less
        // and the comment goes on with the signature.
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, ALL, true, 52, 1, 1, {0, 0, 0}, {29, 35, 46}},
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, ALL, true, 51, 1, 2, {0, 0, 1}, {29, 35, 0}},
        // 5 rows on the third page, room 12: each block on a page of its own.
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, ALL, true, 10, 3, 6, {3, 4, 5}, {0, 0, 0}},
        // The grades summary alone, up to the page's foot.
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, GRADES, false, 38, 1, 1, {-1, 0, -1},
         {-1, 29, -1}},
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, GRADES, false, 37, 1, 2, {-1, 1, -1},
         {-1, 0, -1}},
        // Student Summary, room 25: the blocks and the signature fill the page exactly; a
        // line less and the comment goes on with the signature; room 12: a page each but for
        // the category summary, which stands below the heading.
        {VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, ALL, true, 23, 0, 1, {0, 0, 0}, {0, 6, 17}},
        {VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, ALL, true, 22, 0, 2, {0, 0, 1}, {0, 6, 0}},
        {VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, ALL, true, 10, 0, 3, {0, 1, 2}, {0, 0, 0}},
        // Without option 0x0020 the category summary still stands, the grades summary below
        // it to the page's foot, or on the next page.
        {VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, GRADES, false, 15, 0, 1, {0, 0, -1},
         {0, 6, -1}},
        {VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, GRADES, false, 14, 0, 2, {0, 1, -1},
         {0, 0, -1}},
        // One term: the attendance lines (four) with option 0x0040; the grades alone show
        // nothing there, so nothing goes on.
        {VIEW_STUDENT_SUMMARY, LAYOUT_ONE_TERM, REPORT_ATTENDANCE_TOTALS, false, 8, 0, 1,
         {0, 0, -1}, {0, 6, -1}},
        {VIEW_STUDENT_SUMMARY, LAYOUT_ONE_TERM, REPORT_ATTENDANCE_TOTALS, false, 7, 0, 2,
         {0, 1, -1}, {0, 0, -1}},
        {VIEW_STUDENT_SUMMARY, LAYOUT_ONE_TERM, REPORT_GRADES_SUMMARY, false, 4, 0, 1,
         {0, -1, -1}, {0, -1, -1}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE("view " + std::to_string(c.view) + ", layout " + std::to_string(c.layout) +
                     ", options " + std::to_string(c.options) + " at " +
                     std::to_string(c.lines) + " lines");
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.layout);
        gReportOptions = c.options;
        CopyStringSafe(gGlobalCommentBefore[0], c.comment ? "before" : "");
        StudentReportPages plan = c.view == VIEW_STUDENT_SCORES ? PlanStudentScoresPages(c.lines)
                                                                : PlanStudentSummaryPages(c.lines);
        EXPECT_EQ(plan.rowsPerPage, c.lines);
        EXPECT_EQ(plan.tablePages, c.tablePages);
        EXPECT_EQ(plan.pages, c.pages);
        for (int b = 0; b < STUDENT_BLOCKS; b++) {
            EXPECT_EQ(plan.page[b], c.page[b]) << b;
            EXPECT_EQ(plan.line[b], c.line[b]) << b;
        }
    }
}

TEST_F(ReportStatsTest, StudentWithoutAssignmentsStillHasAPage)
{
    gReportOptions = 0;
    EXPECT_EQ(1, CountStudentScoresPages(30));
}

}  // namespace
