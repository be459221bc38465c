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
        // A block taller than a page's room goes on over the pages it needs: the grades
        // summary's terms (7 lines) on one, its semesters on the next.
        {LAYOUT_QUARTERS, SEMESTERS, false, 5, 7},
    };
    for (const Case& c : CASES) {
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.layout);
        gReportOptions = c.options;
        CopyStringSafe(gGlobalCommentBefore[0], c.comment ? "before" : "");
        EXPECT_EQ(c.pages, CountStudentScoresPages(c.lines))
            << c.layout << " " << c.options << " " << c.comment << " " << c.lines;
    }
}

std::vector<StudentBlockPart> PartsOfBlock(const StudentReportPages& plan, int block)
{
    std::vector<StudentBlockPart> parts;
    for (const StudentBlockPart& part : plan.parts) {
        if (part.block == block)
            parts.push_back(part);
    }
    return parts;
}

// Where the blocks stand: together, in Student Scores four lines under the last row's top when
// they fit there with the signature line's three lines below them, else from the table's top
// of a page of their own; in Student Summary from the table's top of the first page (the
// category summary whatever option 0x0020 says). Only blocks that do not fit one page together
// go on one by one: each below the one before where it fits, else on a page of its own, the
// last keeping the signature line's room below it.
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
        // 25 rows on one page, room 42 below the table's top: the category summary would fit
        // below the rows (29 + 6), the blocks together (25 with the signature) do not; they
        // stay together on a page of their own.
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, ALL, true, 40, 1, 2, {1, 1, 1}, {0, 6, 17}},
        // Room 54: everything below the rows, the signature's lines just fit; a line less
        // and the blocks go together to the next page.
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, ALL, true, 52, 1, 1, {0, 0, 0}, {29, 35, 46}},
        {VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, ALL, true, 51, 1, 2, {1, 1, 1}, {0, 6, 17}},
        // 5 rows on the third page, room 12: the blocks do not fit one page together, and
        // each goes on a page of its own.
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
            // Each block shown stands whole on one page.
            std::vector<StudentBlockPart> parts = PartsOfBlock(plan, b);
            ASSERT_LE(parts.size(), 1u) << b;
            EXPECT_EQ(parts.empty() ? -1 : parts[0].page, c.page[b]) << b;
            EXPECT_EQ(parts.empty() ? -1 : parts[0].line, c.line[b]) << b;
            if (!parts.empty()) {
                EXPECT_EQ(parts[0].firstRow, 0) << b;
                EXPECT_TRUE(parts[0].last) << b;
            }
        }
    }
}

// A class of the given shape in its first term: categories 0 to categories - 1 graded (and the
// final exam counting by term with a weight, when asked), assignments listed ones spread over
// them, the report options, and the comment parts with something to say: the term's text
// before, the students' comments (shown with option 0x1000), the term's text after.
void ShapeClass(int layout, int categories, bool examInTerm, int assignments, uint16_t options,
                int commentParts)
{
    ResetToNewClass();
    CopyStringSafe(gStudents[0].name, "Smith, Anna");
    gClassHeader.lastTermIndex = static_cast<int16_t>(layout);
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        Category& category = gCategorySets[0].categories[c];
        snprintf(category.name, sizeof category.name, "%s", c < categories ? "Unit" : "");
        category.weight = 10;
    }
    gClassHeader.finalExamWeight = examInTerm ? 20 : 0;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_TERM;
    for (int a = 0; a < assignments; a++) {
        snprintf(gAssignments[0][a].name, sizeof gAssignments[0][a].name, "A%d", a);
        gAssignments[0][a].category = static_cast<uint16_t>(a % MaxInt(categories, 1));
        gAssignments[0][a].pointsPossible = 10;
        gScores[0][0][a] = 50;
    }
    RecountScoresAndGrades();
    gReportOptions = static_cast<uint16_t>(options | (commentParts > 1 ? REPORT_STUDENT_COMMENTS : 0));
    CopyStringSafe(gGlobalCommentBefore[0], commentParts > 0 ? "Before." : "");
    CopyStringSafe(gStudentComments[0][0], commentParts > 1 ? "Hers." : "");
    CopyStringSafe(gGlobalCommentAfter[0], commentParts > 2 ? "After." : "");
}

struct ClassShape {
    const char* what;
    ViewMode view;
    int layout;
    int categories;
    bool examInTerm;
    int assignments;
    uint16_t options;
    int commentParts;
};

// The lines of each block as the painters advance past them (the category summary's
// categories, the exam's row and four; the grades summary's terms and six, two more with
// semesters, four in a one-term class; five a comment part), 0 when not shown.
std::vector<int> BlockLines(const ClassShape& c)
{
    bool scores = c.view == VIEW_STUDENT_SCORES;
    bool oneTerm = c.layout == LAYOUT_ONE_TERM;
    bool semesters = (c.options & REPORT_SEMESTER_GRADES) &&
                     (c.layout == LAYOUT_QUARTERS || c.layout == LAYOUT_SIX_TERMS);
    uint16_t grades = REPORT_GRADES_SUMMARY | REPORT_ATTENDANCE_TOTALS;
    if (!scores && oneTerm)
        grades = REPORT_ATTENDANCE_TOTALS;
    return {!scores || (c.options & REPORT_CATEGORY_SUMMARY)
                ? c.categories + (c.examInTerm ? 1 : 0) + 4
                : 0,
            (c.options & grades) ? (oneTerm ? 4 : c.layout + 6 + (semesters ? 2 : 0)) : 0,
            5 * c.commentParts};
}

const uint16_t ALL_BLOCKS = REPORT_CATEGORY_SUMMARY | REPORT_GRADES_SUMMARY |
                            REPORT_ATTENDANCE_TOTALS | REPORT_SEMESTER_GRADES |
                            REPORT_YEAR_GRADE | REPORT_SIGNATURE_LINE;

const ClassShape CLASS_SHAPES[] = {
    // Letter paper, portrait, 100 %: a quarter of 40 listed assignments, 4 categories, both
    // summaries, comments and the signature line.
    {"quarter of 40", VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, 4, false, 40, ALL_BLOCKS, 3},
    {"six terms, all", VIEW_STUDENT_SCORES, LAYOUT_SIX_TERMS, 10, true, 150, ALL_BLOCKS, 3},
    {"one term", VIEW_STUDENT_SCORES, LAYOUT_ONE_TERM, 2, false, 20,
     REPORT_GRADES_SUMMARY | REPORT_SIGNATURE_LINE, 1},
    {"nothing listed", VIEW_STUDENT_SCORES, LAYOUT_SEMESTERS, 0, false, 0,
     REPORT_CATEGORY_SUMMARY | REPORT_ATTENDANCE_TOTALS | REPORT_SIGNATURE_LINE, 0},
    {"signature alone", VIEW_STUDENT_SCORES, LAYOUT_TRIMESTERS, 3, false, 25,
     REPORT_SIGNATURE_LINE, 0},
    {"no signature", VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, 6, true, 60,
     REPORT_ATTENDANCE_TOTALS | REPORT_YEAR_GRADE | REPORT_CATEGORY_SUMMARY, 3},
    {"comments alone", VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, 3, false, 33, REPORT_SIGNATURE_LINE,
     2},
    {"summary, quarters", VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, 10, true, 12, ALL_BLOCKS, 3},
    {"summary, one term", VIEW_STUDENT_SUMMARY, LAYOUT_ONE_TERM, 5, false, 12,
     REPORT_ATTENDANCE_TOTALS | REPORT_SIGNATURE_LINE, 1},
    {"summary, six terms", VIEW_STUDENT_SUMMARY, LAYOUT_SIX_TERMS, 2, false, 12,
     ALL_BLOCKS & ~REPORT_CATEGORY_SUMMARY, 0},
};

// Wherever everything fits one page, the blocks stand as they always have: together after the
// score table's rows, four lines below the last row's top when they fit there above the page's
// foot with the signature line's three lines, else from the table's top of a page of their
// own (in Student Summary below the heading of the student's one page), with the pages
// counted as before. Where they do not, each block goes on where it fits: every block's rows
// once and in order, nothing past the page's foot, the signature line's room on the last page,
// no page without something to show. Every shape at every page size from 1 to 70 rows.
TEST_F(ReportStatsTest, StudentBlocksStayTogetherWhereverTheyFitAPage)
{
    int fitting = 0, parted = 0;
    for (const ClassShape& c : CLASS_SHAPES) {
        ShapeClass(c.layout, c.categories, c.examInTerm, c.assignments, c.options,
                   c.commentParts);
        std::vector<int> lines = BlockLines(c);
        int tail = lines[0] + lines[1] + lines[2];
        int signature = (c.options & REPORT_SIGNATURE_LINE) ? 3 : 0;
        bool scores = c.view == VIEW_STUDENT_SCORES;
        for (int L = 1; L <= 70; L++) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(L) + " rows");
            StudentReportPages plan =
                scores ? PlanStudentScoresPages(L) : PlanStudentSummaryPages(L);
            int room = L + 2;
            // The pages as counted before, and the line of the blocks on the last of them.
            int pages = 1, top = 0;
            if (scores) {
                int listed = std::max(c.assignments, 1);
                int rest = listed % L;
                int extra = rest + (tail + signature > 0 ? 2 + tail + signature : 0);
                pages = listed / L + (extra > 0 ? 1 : 0) + (extra > L && rest > 0 ? 1 : 0);
                int first = (pages - 1) * L + 1;
                top = c.assignments == 0 ? 5 : first <= c.assignments ? c.assignments - first + 5 : 0;
            }
            if (top + tail + signature <= room) {
                fitting++;
                EXPECT_EQ(plan.pages, pages);
                int line = top;
                size_t next = 0;
                for (int b = 0; b < STUDENT_BLOCKS; b++) {
                    if (lines[b] == 0)
                        continue;
                    ASSERT_LT(next, plan.parts.size()) << b;
                    const StudentBlockPart& part = plan.parts[next++];
                    EXPECT_EQ(part.block, b);
                    EXPECT_EQ(part.page, pages - 1) << b;
                    EXPECT_EQ(part.line, line) << b;
                    EXPECT_EQ(part.lines, lines[b]) << b;
                    EXPECT_EQ(part.firstRow, 0) << b;
                    EXPECT_TRUE(part.last) << b;
                    line += lines[b];
                }
                EXPECT_EQ(next, plan.parts.size());
                continue;
            }
            // What does not fit goes on.
            int page = scores ? plan.tablePages - 1 : 0;
            int bottom = scores ? std::max(c.assignments, 1) - page * L + 4 : 0;
            int block = -1, nextRow = 0;
            for (const StudentBlockPart& part : plan.parts) {
                if (part.block != block) {
                    EXPECT_GT(part.block, block);
                    EXPECT_TRUE(block < 0 || nextRow == 0) << "block " << block << " left unended";
                    block = part.block;
                    nextRow = 0;
                }
                EXPECT_EQ(part.firstRow, nextRow) << part.block;
                EXPECT_GT(part.endRow, part.firstRow) << part.block;
                nextRow = part.last ? 0 : part.endRow;
                EXPECT_TRUE(part.page > page || (part.page == page && part.line >= bottom))
                    << part.block << " on page " << part.page;
                // A page of one row holds a row of a block and its heading a page, one line
                // more than its room.
                EXPECT_LE(part.line + part.lines, room + (L == 1 ? 1 : 0))
                    << part.block << " on page " << part.page;
                if (!(part.firstRow == 0 && part.last)) {
                    parted++;
                    EXPECT_GE(part.lines, 2 + part.endRow - part.firstRow);
                }
                page = part.page;
                bottom = part.line + part.lines;
            }
            EXPECT_EQ(nextRow, 0) << "the last block left unended";
            for (int b = 0; b < STUDENT_BLOCKS; b++)
                EXPECT_EQ(PartsOfBlock(plan, b).empty(), lines[b] == 0) << b;
            // The signature below the last block, or alone on the page after it when it has
            // no room there.
            if (!plan.parts.empty() && L > 1) {
                bool below = bottom + signature <= room;
                EXPECT_EQ(plan.pages, page + (below ? 1 : 2));
            }
        }
    }
    // Both sides of the boundary, and blocks taller than a page.
    EXPECT_GT(fitting, 100);
    EXPECT_GT(parted, 10);
}

// A summary block too tall for a page with what must stand below it goes on over the pages
// it needs from the top of a page of its own, each page as many of its rows as fit under its
// heading, a rule closing a part that goes on, the last row never alone: the ten categories
// and the exam (fifteen lines, three more for the signature line) on a page of sixteen, the
// exam and the term row with the signature on the next; whole on a page of eighteen. The grades summary of six terms with semesters and
// the year (thirteen lines) on pages of ten: its terms on one, the rest on the next. The
// comment text is never parted: it takes a page's room above the signature line.
TEST_F(ReportStatsTest, ABlockTallerThanAPageGoesOnOverThePagesItNeeds)
{
    const uint16_t SIGNATURE = REPORT_SIGNATURE_LINE;
    const uint16_t GRADES = REPORT_GRADES_SUMMARY | REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE;
    struct Part {
        int block, page, line, lines, firstRow, endRow;
        bool last;
    };
    struct Case {
        ClassShape shape;
        int rows;
        int pages;
        std::vector<Part> parts;
    };
    const int CATEGORIES = STUDENT_CATEGORY_SUMMARY, GRADES_BLOCK = STUDENT_GRADES_SUMMARY,
              COMMENTS = STUDENT_COMMENTS;
    const Case CASES[] = {
        {{"ten and the exam", VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, 10, true, 0, SIGNATURE, 0},
         14,
         2,
         {{CATEGORIES, 0, 0, 13, 0, 10, false}, {CATEGORIES, 1, 0, 5, 10, 12, true}}},
        {{"ten and the exam, room for all", VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, 10, true, 0,
          SIGNATURE, 0},
         16,
         1,
         {{CATEGORIES, 0, 0, 15, 0, 12, true}}},
        {{"ten and the exam after the table", VIEW_STUDENT_SCORES, LAYOUT_QUARTERS, 10, true, 20,
          REPORT_CATEGORY_SUMMARY | SIGNATURE, 0},
         14,
         4,
         {{CATEGORIES, 2, 0, 13, 0, 10, false}, {CATEGORIES, 3, 0, 5, 10, 12, true}}},
        {{"six terms", VIEW_STUDENT_SCORES, LAYOUT_SIX_TERMS, 3, false, 8, GRADES, 0},
         8,
         3,
         {{GRADES_BLOCK, 1, 0, 9, 0, 6, false}, {GRADES_BLOCK, 2, 0, 6, 6, 9, true}}},
        {{"comments", VIEW_STUDENT_SUMMARY, LAYOUT_QUARTERS, 2, false, 0, SIGNATURE, 3},
         10,
         2,
         {{CATEGORIES, 0, 0, 6, 0, 3, true}, {COMMENTS, 1, 0, 9, 0, 1, true}}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.shape.what);
        ShapeClass(c.shape.layout, c.shape.categories, c.shape.examInTerm, c.shape.assignments,
                   c.shape.options, c.shape.commentParts);
        StudentReportPages plan = c.shape.view == VIEW_STUDENT_SCORES
                                      ? PlanStudentScoresPages(c.rows)
                                      : PlanStudentSummaryPages(c.rows);
        EXPECT_EQ(plan.pages, c.pages);
        ASSERT_EQ(plan.parts.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); i++) {
            SCOPED_TRACE(i);
            const StudentBlockPart& got = plan.parts[i];
            const Part& want = c.parts[i];
            EXPECT_EQ(got.block, want.block);
            EXPECT_EQ(got.page, want.page);
            EXPECT_EQ(got.line, want.line);
            EXPECT_EQ(got.lines, want.lines);
            EXPECT_EQ(got.firstRow, want.firstRow);
            EXPECT_EQ(got.endRow, want.endRow);
            EXPECT_EQ(got.last, want.last);
        }
    }
}

TEST_F(ReportStatsTest, StudentWithoutAssignmentsStillHasAPage)
{
    gReportOptions = 0;
    EXPECT_EQ(1, CountStudentScoresPages(30));
}

}  // namespace
