// The page counts of the report views from a device's metrics, and the choice of printed
// pages: copies, the blocks of the grid printout, and the screen's page numbers turned into
// the printout's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/print_pages.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_layout.h"
#include "tests/model/fake_platform.h"

namespace {

// A page of the given height with 20-pixel lines, 10-pixel characters and margins of 100:
// room for (height - 10 x 20 - 200) / 20 class-list rows.
ReportPageMetrics Page(int height, int width = 850)
{
    return {width, height, 20, 10, 100, 100, 100, 100, 4, 55, 90};
}

// The page height whose class-list pages take rows students each.
int HeightForRows(int rows)
{
    return rows * 20 + 200 + 200;
}

void AddStudents(int count)
{
    for (int s = 0; s < count; s++)
        snprintf(gStudents[s].name, sizeof gStudents[s].name, "Student %03d", s + 1);
}

// Screen pages from to to, and the printout's pages that hold what they hold.
struct PageRange {
    int from, to;
    int printerFrom, printerTo;
};

void ExpectPrintoutPages(ViewMode view, const ReportPageMetrics& screen,
                         const ReportPageMetrics& printer, const std::vector<PageRange>& ranges)
{
    for (const PageRange& r : ranges) {
        SCOPED_TRACE(std::to_string(r.from) + " to " + std::to_string(r.to));
        int from = r.from, to = r.to;
        MapScreenPagesToPrinter(view, screen, printer, &from, &to);
        EXPECT_EQ(from, r.printerFrom);
        EXPECT_EQ(to, r.printerTo);
    }
}

class ReportPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestPlatform().Reset();
        gCurrentTerm = 0;
        ResetToNewClass();
        gReportOptions = 0;
    }
};

TEST_F(ReportPagesTest, RowsPerPageLeaveTheReservedLinesAndMargins)
{
    EXPECT_EQ(ClassListRowsPerPage(Page(HeightForRows(35))), 35);
    EXPECT_EQ(ClassListRowsPerPage(Page(HeightForRows(35) + 19)), 35);
    EXPECT_EQ(AssignmentScoresRowsPerPage(Page(HeightForRows(35))), 31);
    // A page with no room (a large scale on a small paper) still takes one row, so no count
    // or painter divides by zero.
    EXPECT_EQ(ClassListRowsPerPage(Page(300)), 1);
    ReportPageMetrics noLine = Page(1000);
    noLine.lineHeight = 0;
    EXPECT_EQ(ClassListRowsPerPage(noLine), 1);
}

// Class-list pages: the students in pages of N, and in Class Grades with the breakdown one
// page more when the last page has fewer than six free lines.
TEST_F(ReportPagesTest, ClassListPagesAndTheBreakdownPage)
{
    struct Case {
        int students;
        int rows;
        ViewMode view;
        bool breakdown;
        int pages;
    };
    const Case cases[] = {
        {0, 35, VIEW_CLASS_GRADES, false, 1},
        {0, 35, VIEW_CLASS_GRADES, true, 1},
        {0, 5, VIEW_CLASS_GRADES, true, 1},
        {1, 35, VIEW_CLASS_GRADES, false, 1},
        {35, 35, VIEW_CLASS_GRADES, false, 1},
        {35, 35, VIEW_CLASS_GRADES, true, 2},
        {29, 35, VIEW_CLASS_GRADES, true, 1},
        {30, 35, VIEW_CLASS_GRADES, true, 2},
        {36, 35, VIEW_CLASS_GRADES, false, 2},
        {250, 35, VIEW_CLASS_GRADES, false, 8},
        {250, 35, VIEW_CLASS_GRADES, true, 8},
        {245, 35, VIEW_CLASS_GRADES, true, 8},
        {35, 35, VIEW_ATTENDANCE_TOTALS, true, 1},
        {35, 35, VIEW_ATTENDANCE_SUMMARY, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.students) + " students, " + std::to_string(c.rows) +
                     " rows, view " + std::to_string(c.view) +
                     (c.breakdown ? ", breakdown" : ""));
        ResetToNewClass();
        AddStudents(c.students);
        gReportOptions = c.breakdown ? REPORT_CLASS_BREAKDOWN : 0;
        ReportPageMetrics m = Page(HeightForRows(c.rows));
        EXPECT_EQ(CountClassListPages(m, c.view), c.pages);
        EXPECT_EQ(CountLastReportPage(m, c.view), c.pages - 1);
    }
}

TEST_F(ReportPagesTest, ClassSummaryPagesAcrossAndDown)
{
    AddStudents(50);
    gClassHeader.displayFlags = DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID;
    for (int c = 0; c < 7; c++) {
        snprintf(gCategorySets[0].categories[c].name, 22, "Cat %d", c);
        gCategorySets[0].categories[c].weight = 10;
    }
    gClassHeader.finalExamWeight = 0;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_TERM;
    // 850 wide: 850 - 160 - 200 - 180 - 340 leaves no category column: one per page.
    ClassListPages narrow = CountClassSummaryPages(Page(HeightForRows(20), 850));
    EXPECT_EQ(narrow.columnsPerPage, 1);
    EXPECT_EQ(narrow.pagesAcross, 7);
    EXPECT_EQ(narrow.rowsPerPage, 20);
    EXPECT_EQ(narrow.Pages(), 3 * 7);
    // 1200 wide: (1200 - 880) / 160 = 2 columns a page, 4 pages across.
    ClassListPages wide = CountClassSummaryPages(Page(HeightForRows(20), 1200));
    EXPECT_EQ(wide.columnsPerPage, 2);
    EXPECT_EQ(wide.pagesAcross, 4);
    EXPECT_EQ(wide.Pages(), 12);
    // Without ID and name the same page fits 5 columns; a term without graded categories
    // still has one page across.
    gClassHeader.displayFlags = 0;
    EXPECT_EQ(CountClassSummaryPages(Page(HeightForRows(20), 1200)).columnsPerPage, 5);
    for (int c = 0; c < 7; c++)
        gCategorySets[0].categories[c].weight = WEIGHT_NOT_GRADED;
    EXPECT_EQ(CountClassSummaryPages(Page(HeightForRows(20), 1200)).pagesAcross, 1);
}

// A six-term class with IDs and names, all term grades, the semester and the year: five
// columns of 16 characters right of 18 + 34, each followed by a gap of one.
void SetUpSixTermClass(int students)
{
    AddStudents(students);
    gClassHeader.lastTermIndex = LAYOUT_SIX_TERMS;
    gClassHeader.finalExamWeight = 0;
    gClassHeader.displayFlags = DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID | DISPLAY_SHOW_LETTERS;
    gReportOptions = REPORT_ALL_TERM_GRADES | REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE;
    gCurrentTerm = 0;
}

// No column runs past the page's right edge: the columns that do not fit go on to the next
// pages across, each listing the same students, and pages across follow each other within a
// block of students. The tables start at the left margin of 100 and may reach into the right
// one: 520 of student columns, then columns 160 wide every 170.
TEST_F(ReportPagesTest, ClassListColumnsGoOnToPagesAcross)
{
    SetUpSixTermClass(50);
    struct Case {
        ViewMode view;
        int width;
        int columnsPerPage;
        int pagesAcross;
    };
    const Case cases[] = {
        {VIEW_CLASS_GRADES, 1500, 5, 1},   // 100 + 520 + 4 x 170 + 160 = 1460 of 1500
        {VIEW_CLASS_GRADES, 1460, 5, 1},   // exactly
        {VIEW_CLASS_GRADES, 1459, 4, 2},
        {VIEW_CLASS_GRADES, 1200, 3, 2},
        {VIEW_CLASS_GRADES, 700, 1, 5},    // not one column beside the students: one a page
        {VIEW_ATTENDANCE_SUMMARY, 1200, 3, 2},
        // Codes 80 wide beside 220 + 380 of student columns: 50 left of 750, one a page.
        {VIEW_ATTENDANCE_TOTALS, 750, 1, 3},
        {VIEW_ATTENDANCE_TOTALS, 900, 2, 2},
        {VIEW_ATTENDANCE_TOTALS, 940, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view) + ", " + std::to_string(c.width) +
                     " wide");
        ReportPageMetrics m = Page(HeightForRows(20), c.width);
        ClassListPages grid = CountClassListPageGrid(m, c.view);
        EXPECT_EQ(grid.columnsPerPage, c.columnsPerPage);
        EXPECT_EQ(grid.pagesAcross, c.pagesAcross);
        EXPECT_EQ(grid.rowBlocks, 3);
        EXPECT_EQ(CountClassListPages(m, c.view), 3 * c.pagesAcross);
        EXPECT_EQ(CountLastReportPage(m, c.view), 3 * c.pagesAcross - 1);
        ClassListColumns columns = MeasureClassListColumns(m, c.view);
        for (int p = 0; p < grid.Pages(); p++) {
            ClassListPage page = LocateClassListPage(m, c.view, p);
            EXPECT_EQ(page.firstStudent, p / c.pagesAcross * 20 + 1) << p;
            EXPECT_EQ(page.lastStudent, page.firstStudent + 19) << p;
            EXPECT_EQ(page.firstColumn, p % c.pagesAcross * c.columnsPerPage) << p;
            EXPECT_EQ(page.last, p == grid.Pages() - 1) << p;
            // The page's last column ends on the page unless it stands alone.
            int shown = std::min(page.lastColumn, columns.count - 1) - page.firstColumn + 1;
            if (shown > 1) {
                EXPECT_LE(100 + columns.studentWidth + (shown - 1) * columns.step + columns.width,
                          c.width) << p;
            }
        }
    }
}

// With the breakdown by grade and no room for it below the last block of students, one page
// more ends the report, listing nobody; it stands after all the last block's pages across.
TEST_F(ReportPagesTest, ClassListBreakdownPageComesAfterThePagesAcross)
{
    SetUpSixTermClass(40);
    gReportOptions |= REPORT_CLASS_BREAKDOWN;
    ReportPageMetrics m = Page(HeightForRows(20), 1200);
    ClassListPages grid = CountClassListPageGrid(m, VIEW_CLASS_GRADES);
    EXPECT_TRUE(grid.breakdownPage);
    EXPECT_EQ(grid.Pages(), 2 * 2 + 1);
    ClassListPage lastOfStudents = LocateClassListPage(m, VIEW_CLASS_GRADES, 3);
    EXPECT_EQ(lastOfStudents.firstStudent, 21);
    EXPECT_EQ(lastOfStudents.firstColumn, 3);
    EXPECT_FALSE(lastOfStudents.last);
    ClassListPage breakdown = LocateClassListPage(m, VIEW_CLASS_GRADES, 4);
    EXPECT_GT(breakdown.firstStudent, 40);
    EXPECT_LT(breakdown.lastColumn, breakdown.firstColumn);
    EXPECT_TRUE(breakdown.last);
    // Attendance Summary has no breakdown.
    EXPECT_EQ(CountClassListPages(m, VIEW_ATTENDANCE_SUMMARY), 4);
}

// A range of screen pages prints the printout's pages of the same students, all their
// columns, though the printer's page takes fewer columns than the screen's.
TEST_F(ReportPagesTest, ScreenPagesBecomeThePrintoutsPagesAcross)
{
    SetUpSixTermClass(70);
    ReportPageMetrics screen = Page(HeightForRows(30), 1500);   // 1-30, 31-60, 61-70
    ReportPageMetrics printer = Page(HeightForRows(20), 1200);  // 1-20 ... 61-70, 2 across
    ASSERT_EQ(CountClassListPages(screen, VIEW_CLASS_GRADES), 3);
    ASSERT_EQ(CountClassListPages(printer, VIEW_CLASS_GRADES), 8);
    ExpectPrintoutPages(VIEW_CLASS_GRADES, screen, printer,
                        {{1, 3, 1, 8}, {2, 2, 3, 6}, {3, 3, 7, 8}, {1, 1, 1, 4}});
}

// The breakdown by grade (option 0x0008) stands on the very last page: one page more, once,
// when the last row block has fewer than six free lines (it lists nobody, so repeating it
// for every page across would print blank pages); two pages across, and one.
TEST_F(ReportPagesTest, ClassSummaryBreakdownGetsOnePageWhenTheLastBlockIsFull)
{
    struct Case {
        int students;
        bool breakdown;
        int width;
        int rowBlocks;
        bool breakdownPage;
        int pages;
    };
    // At 850 wide two graded categories take a page each: two pages across; at 1500 one.
    const Case cases[] = {
        {0, true, 850, 1, false, 2},   {14, true, 850, 1, false, 2}, {15, true, 850, 1, true, 3},
        {20, true, 850, 1, true, 3},   {20, false, 850, 1, false, 2}, {21, true, 850, 2, false, 4},
        {34, true, 850, 2, false, 4},  {35, true, 850, 2, true, 5},   {14, true, 1500, 1, false, 1},
        {15, true, 1500, 1, true, 2},  {35, true, 1500, 2, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.students) + (c.breakdown ? " with breakdown" : "") +
                     ", " + std::to_string(c.width) + " wide");
        ResetToNewClass();
        AddStudents(c.students);
        gClassHeader.displayFlags = DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID;
        gReportOptions = c.breakdown ? REPORT_CLASS_BREAKDOWN : 0;
        ReportPageMetrics m = Page(HeightForRows(20), c.width);
        ClassListPages grid = CountClassSummaryPages(m);
        ASSERT_EQ(grid.pagesAcross, c.width == 850 ? 2 : 1);
        EXPECT_EQ(grid.rowBlocks, c.rowBlocks);
        EXPECT_EQ(grid.breakdownPage, c.breakdownPage);
        EXPECT_EQ(grid.Pages(), c.pages);
        EXPECT_EQ(CountLastReportPage(m, VIEW_CLASS_SUMMARY), c.pages - 1);
    }
}

// The rows, and on the assignment's last page the lines below its last row: the statistics
// (0x0400) four, the breakdown (0x0004) seven, both ten; what does not fit takes a page more.
TEST_F(ReportPagesTest, AssignmentScoresPagesPerAssignment)
{
    struct Case {
        int students;
        uint16_t options;
        int pages;
    };
    const uint16_t BREAKDOWN = REPORT_ASSIGNMENT_BREAKDOWN;
    const uint16_t STATISTICS = REPORT_ASSIGNMENT_STATISTICS;
    // 31 rows a page below the twelve heading lines.
    const Case cases[] = {
        {0, 0, 1}, {31, 0, 1}, {32, 0, 2}, {250, 0, 9},
        {24, BREAKDOWN, 1}, {25, BREAKDOWN, 2}, {31, BREAKDOWN, 2}, {62, BREAKDOWN, 3},
        {0, BREAKDOWN, 1},
        {27, STATISTICS, 1}, {28, STATISTICS, 2}, {31, STATISTICS, 2}, {58, STATISTICS, 2},
        {21, BREAKDOWN | STATISTICS, 1}, {22, BREAKDOWN | STATISTICS, 2},
        {0, BREAKDOWN | STATISTICS, 1}, {52, BREAKDOWN | STATISTICS, 2},
        {53, BREAKDOWN | STATISTICS, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.students) + " students, options " +
                     std::to_string(c.options));
        ResetToNewClass();
        AddStudents(c.students);
        gReportOptions = c.options;
        EXPECT_EQ(CountAssignmentScoresPages(Page(HeightForRows(35))), c.pages);
    }
    // Three named assignments of the current term, two pages each.
    ResetToNewClass();
    AddStudents(40);
    gReportOptions = 0;
    for (int a : {0, 4, 9})
        CopyStringSafe(gAssignments[0][a].name, "Quiz");
    EXPECT_EQ(CountLastReportPage(Page(HeightForRows(35)), VIEW_ASSIGNMENT_SCORES), 5);
}

// Missing Assignments: blocks of (missing + 8) lines packed below each other or one per page,
// never split, the first block of a page kept even when it is taller than the page.
TEST_F(ReportPagesTest, MissingAssignmentBlocksArePlacedWhole)
{
    AddStudents(4);
    // Two assignments everybody but some students scored: student 0 misses 2, student 2
    // misses 1, students 1 and 3 miss nothing.
    for (int a = 0; a < 2; a++) {
        snprintf(gAssignments[0][a].name, 48, "Homework %d", a + 1);
        gAssignments[0][a].category = 0;
        gAssignments[0][a].pointsPossible = 10;
        for (int s = 0; s < 4; s++)
            gScores[s][0][a] = 80;
    }
    CopyStringSafe(gCategorySets[0].categories[0].name, "Homework");
    gCategorySets[0].categories[0].weight = 100;
    gScores[0][0][0] = gScores[0][0][1] = SCORE_EMPTY;
    gScores[2][0][1] = SCORE_EMPTY;
    RecountScoresAndGrades();
    ASSERT_EQ(CountMissingAssignments(0), 2);
    ASSERT_EQ(CountMissingAssignments(2), 1);

    struct Placed {
        int student, page, offset;
    };
    auto place = [](const ReportPageMetrics& m) {
        std::vector<Placed> placed;
        int pages = PlaceMissingAssignmentBlocks(m, [&placed](int s, int p, int y) {
            placed.push_back({s, p, y});
        });
        return std::make_pair(pages, placed);
    };

    // Packed on a page with 25 lines between the margins: blocks of 10 and 9 lines fit.
    auto packed = place(Page(25 * 20 + 200));
    EXPECT_EQ(packed.first, 1);
    ASSERT_EQ(packed.second.size(), 2u);
    EXPECT_EQ(packed.second[0].student, 0);
    EXPECT_EQ(packed.second[0].offset, 100);
    EXPECT_EQ(packed.second[1].student, 2);
    EXPECT_EQ(packed.second[1].page, 0);
    EXPECT_EQ(packed.second[1].offset, 100 + 10 * 20);

    // 15 lines: the second block goes to a new page; 5 lines: the first stays on its page.
    auto short_ = place(Page(15 * 20 + 200));
    EXPECT_EQ(short_.first, 2);
    EXPECT_EQ(short_.second[1].page, 1);
    EXPECT_EQ(short_.second[1].offset, 100);
    auto tiny = place(Page(5 * 20 + 200));
    EXPECT_EQ(tiny.first, 2);
    EXPECT_EQ(tiny.second[0].page, 0);

    // All students, one per page: four pages; nobody missing anything, one page.
    gReportOptions = REPORT_ALL_MISSING_STUDENTS | REPORT_ONE_STUDENT_PER_PAGE;
    auto all = place(Page(25 * 20 + 200));
    EXPECT_EQ(all.first, 4);
    EXPECT_EQ(all.second[3].page, 3);
    EXPECT_EQ(all.second[3].offset, 100);
    gReportOptions = REPORT_ONE_STUDENT_PER_PAGE;
    for (int s = 0; s < 4; s++)
        gScores[s][0][0] = gScores[s][0][1] = 80;
    RecountScoresAndGrades();
    EXPECT_EQ(CountMissingAssignmentsPages(Page(25 * 20 + 200)), 0);
    EXPECT_EQ(CountLastReportPage(Page(25 * 20 + 200), VIEW_MISSING_ASSIGNMENTS), 0);
}

TEST_F(ReportPagesTest, LastPagePerView)
{
    AddStudents(12);
    ReportPageMetrics m = Page(HeightForRows(5));
    EXPECT_EQ(CountLastReportPage(m, VIEW_CLASS_GRADES), 2);
    EXPECT_EQ(CountLastReportPage(m, VIEW_STUDENT_SUMMARY), 11);
    // The three codes' lines leave no room below them for the totals: a page more each.
    EXPECT_EQ(CountLastReportPage(m, VIEW_STUDENT_ATTENDANCE), 23);
    // No graded assignments: one page per student.
    EXPECT_EQ(CountLastReportPage(m, VIEW_STUDENT_SCORES), 11);
    EXPECT_EQ(CountLastReportPage(m, VIEW_ASSIGNMENT_SCORES), 0);
    EXPECT_EQ(CountLastReportPage(m, VIEW_GRADEBOOK), 0);
    ResetToNewClass();
    EXPECT_EQ(CountLastReportPage(m, VIEW_STUDENT_SUMMARY), 0);
}

TEST(PrintPagesTest, CopiesCollatedOrPageByPage)
{
    auto order = [](int first, int last, int copies, bool collate) {
        std::vector<int> pages;
        ForEachPrintedPage(first, last, copies, collate, [&pages](int page) {
            pages.push_back(page);
            return true;
        });
        return pages;
    };
    EXPECT_EQ(order(0, 2, 1, false), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(order(1, 2, 2, true), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(order(1, 2, 2, false), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(order(0, 0, 0, false), (std::vector<int>{0}));
    EXPECT_TRUE(order(3, 2, 2, true).empty());

    // A failing page ends the job at once.
    int sent = 0;
    EXPECT_FALSE(ForEachPrintedPage(0, 5, 3, true, [&sent](int) { return ++sent < 4; }));
    EXPECT_EQ(sent, 4);
}

// 60 students on pages of 25 rows and 20 assignments on pages of 15 columns: 6 pages, the
// rows of a column block first.
TEST(PrintPagesTest, GridPagesRunDownTheRowsFirst)
{
    PageBlocks b = CutIntoPages(59, 19, 25, 15);
    EXPECT_EQ(b.rowBlocks, 3);
    EXPECT_EQ(b.columnBlocks, 2);
    EXPECT_EQ(b.Pages(), 6);
    // Page 2: students 26-50 of assignments 1-15; page 4: students 1-25 of 16-20.
    EXPECT_EQ(b.RowBlockOf(1), 1);
    EXPECT_EQ(b.ColumnBlockOf(1), 0);
    EXPECT_EQ(b.RowBlockOf(3), 0);
    EXPECT_EQ(b.ColumnBlockOf(3), 1);
    // Nothing fits: a page still takes one row and one column.
    PageBlocks tight = CutIntoPages(2, 0, 0, -3);
    EXPECT_EQ(tight.rowBlocks, 3);
    EXPECT_EQ(tight.columnBlocks, 1);
    // Six rows of seats where six fit: one page row.
    EXPECT_EQ(CutIntoPages(5, 3, 6, 10).Pages(), 1);

    EXPECT_EQ(WholeWeekColumns(17, 5), 15);
    EXPECT_EQ(WholeWeekColumns(5, 5), 5);
    EXPECT_EQ(WholeWeekColumns(4, 5), 4);
    EXPECT_EQ(WholeWeekColumns(17, 0), 17);
}

// The dialog's page numbers are the screen's pages; the printout, paginated with the
// printer's metrics, prints the pages that hold the same students.
TEST_F(ReportPagesTest, ScreenPageNumbersBecomeThePrintoutsPages)
{
    AddStudents(70);
    ReportPageMetrics screen = Page(HeightForRows(30));    // pages 1-30, 31-60, 61-70
    ReportPageMetrics printer = Page(HeightForRows(20));   // 1-20, 21-40, 41-60, 61-70
    ExpectPrintoutPages(VIEW_CLASS_GRADES, screen, printer,
                        {
                            {1, 3, 1, 4},   // everything
                            {2, 2, 2, 3},   // students 31-60
                            {3, 3, 4, 4},   // students 61-70
                            {1, 1, 1, 2},   // students 1-30
                            {2, 9, 2, 4},   // past the last page
                        });

    // With the breakdown the screen's last page and the printout's extra page go together.
    gReportOptions = REPORT_CLASS_BREAKDOWN;
    ASSERT_EQ(CountClassListPages(printer, VIEW_CLASS_GRADES), 4);
    AddStudents(60);
    for (int s = 60; s < 70; s++)
        gStudents[s].name[0] = 0;
    ASSERT_EQ(CountClassListPages(screen, VIEW_CLASS_GRADES), 3);
    ASSERT_EQ(CountClassListPages(printer, VIEW_CLASS_GRADES), 4);
    int from = 3, to = 3;
    MapScreenPagesToPrinter(VIEW_CLASS_GRADES, screen, printer, &from, &to);
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 4);
    from = 1;
    to = 3;
    MapScreenPagesToPrinter(VIEW_CLASS_GRADES, screen, printer, &from, &to);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 4);
}

// The Class Summary's pages across list the same students: the screen's pages become the
// printout's pages across of the blocks that hold their students, and the breakdown's own
// page the printout's last.
TEST_F(ReportPagesTest, ClassSummaryScreenPagesBecomeThePrintoutsPagesOfTheirStudents)
{
    AddStudents(70);
    gClassHeader.displayFlags = DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID;
    ReportPageMetrics screen = Page(HeightForRows(30));    // 1-30, 31-60, 61-70; 2 across
    ReportPageMetrics printer = Page(HeightForRows(20));   // 1-20, 21-40, 41-60, 61-70
    ASSERT_EQ(CountClassSummaryPages(screen).pagesAcross, 2);
    ASSERT_EQ(CountClassSummaryPages(screen).Pages(), 6);
    ASSERT_EQ(CountClassSummaryPages(printer).Pages(), 8);
    ExpectPrintoutPages(VIEW_CLASS_SUMMARY, screen, printer,
                        {
                            {1, 6, 1, 8},   // everything
                            {1, 1, 1, 4},   // students 1-30
                            {2, 2, 1, 4},   // the same students' second page across
                            {3, 3, 3, 6},   // students 31-60
                            {3, 4, 3, 6},
                            {5, 5, 7, 8},   // students 61-70
                            {6, 6, 7, 8},
                            {4, 9, 3, 8},   // past the last page
                        });

    // 60 students fill the last block on both: the breakdown has a page of its own.
    for (int s = 60; s < 70; s++)
        gStudents[s].name[0] = 0;
    gReportOptions = REPORT_CLASS_BREAKDOWN;
    ASSERT_EQ(CountClassSummaryPages(screen).Pages(), 5);
    ASSERT_EQ(CountClassSummaryPages(printer).Pages(), 7);
    ExpectPrintoutPages(VIEW_CLASS_SUMMARY, screen, printer,
                        {
                            {5, 5, 7, 7},   // the breakdown alone
                            {3, 4, 3, 6},   // students 31-60, without the breakdown
                            {4, 5, 3, 7},   // and with it
                            {1, 5, 1, 7},
                        });

    // An empty class: its one block of pages across, whichever page was asked for.
    ResetToNewClass();
    gClassHeader.displayFlags = DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID;
    ASSERT_EQ(CountClassSummaryPages(printer).Pages(), 2);
    ExpectPrintoutPages(VIEW_CLASS_SUMMARY, screen, printer, {{1, 1, 1, 2}, {2, 2, 1, 2}});
}

// A student's or an assignment's pages on screen become all of that student's or
// assignment's pages of the printout, however many the printer needs.
TEST_F(ReportPagesTest, AUnitsPagesMapToTheSameUnit)
{
    AddStudents(50);
    for (int a : {0, 3, 7})
        CopyStringSafe(gAssignments[0][a].name, "Quiz");
    ReportPageMetrics screen = Page(HeightForRows(35) + 4 * 20);   // 35 rows: 2 pages each
    ReportPageMetrics printer = Page(HeightForRows(16) + 4 * 20);  // 16 rows: 4 pages each
    ASSERT_EQ(CountAssignmentScoresPages(screen), 2);
    ASSERT_EQ(CountAssignmentScoresPages(printer), 4);
    int from = 3, to = 4;   // the second assignment
    MapScreenPagesToPrinter(VIEW_ASSIGNMENT_SCORES, screen, printer, &from, &to);
    EXPECT_EQ(from, 5);
    EXPECT_EQ(to, 8);
    from = 4;   // its second page only: students 36-50, on the printout's third and fourth
    to = 4;
    MapScreenPagesToPrinter(VIEW_ASSIGNMENT_SCORES, screen, printer, &from, &to);
    EXPECT_EQ(from, 7);
    EXPECT_EQ(to, 8);

    // One page per student in the Student Summary: the same pages.
    from = 7;
    to = 9;
    MapScreenPagesToPrinter(VIEW_STUDENT_SUMMARY, screen, printer, &from, &to);
    EXPECT_EQ(from, 7);
    EXPECT_EQ(to, 9);
}

// Marks the student on the first count school days of the current term with the code.
void MarkSchoolDays(int student, int count, uint8_t code)
{
    uint32_t first = 0, last = 0;
    ASSERT_TRUE(GetTermDaySlots(CurrentTerm(), &first, &last));
    for (uint32_t day = first; day <= last && count > 0; day++) {
        if (gNonSchoolDays[day] == 0) {
            gAttendance[student][day] = code;
            count--;
        }
    }
    ASSERT_EQ(count, 0);
}

// Student Attendance: each student takes the pages his own list needs, in table order. On a
// page with room for 5 lines below the list's heading the class's three codes leave no room
// for the totals (two pages), and thirteen dates of the first code take three lines more
// (three pages); with room for 10 lines everyone has his one page.
TEST_F(ReportPagesTest, AttendanceStudentsTakeThePagesTheirListsNeed)
{
    AddStudents(3);
    MarkSchoolDays(1, 13, 0);
    ReportPageMetrics small = Page(100 + 200 + 160);
    ReportPageMetrics roomy = Page(212 + 200 + 160);
    EXPECT_EQ(CountLastReportPage(small, VIEW_STUDENT_ATTENDANCE), 6);
    EXPECT_EQ(CountLastReportPage(roomy, VIEW_STUDENT_ATTENDANCE), 2);
    struct Located {
        int page, student, first, count;
    };
    for (const Located& l : {Located{0, 0, 0, 2}, Located{1, 0, 0, 2}, Located{2, 1, 2, 3},
                             Located{4, 1, 2, 3}, Located{5, 2, 5, 2}, Located{6, 2, 5, 2},
                             Located{7, 3, 7, 1}, Located{9, 3, 9, 1}}) {
        SCOPED_TRACE("page " + std::to_string(l.page));
        StudentPageBlock block = LocateStudentReportPage(small, VIEW_STUDENT_ATTENDANCE, l.page);
        EXPECT_EQ(block.student, l.student);
        EXPECT_EQ(block.first, l.first);
        EXPECT_EQ(block.count, l.count);
    }
    for (int s = 0; s <= 3; s++)
        EXPECT_EQ(FirstStudentReportPage(small, VIEW_STUDENT_ATTENDANCE, s),
                  (std::vector<int>{0, 2, 5, 7})[s]) << s;

    // Students of the same number of pages each: the blocks of Student Scores and Summary
    // (here the category summary's six lines, parted over two pages of five).
    EXPECT_EQ(LocateStudentReportPage(small, VIEW_STUDENT_SUMMARY, 4).student, 2);
    EXPECT_EQ(LocateStudentReportPage(small, VIEW_STUDENT_SUMMARY, 3).student, 1);
    EXPECT_EQ(FirstStudentReportPage(small, VIEW_STUDENT_SUMMARY, 3), 6);
    EXPECT_EQ(LocateStudentReportPage(roomy, VIEW_STUDENT_SUMMARY, 2).student, 2);
    EXPECT_EQ(FirstStudentReportPage(roomy, VIEW_STUDENT_SUMMARY, 3), 3);
}

// A student's pages on screen become the printout's pages of the same student that hold the
// same things: the same rows of the score table, the same blocks below it, the same dates
// and totals of the attendance list, however each device breaks them into pages.
TEST_F(ReportPagesTest, AStudentsPagesMapToThePagesHoldingTheSameThings)
{
    AddStudents(3);
    gClassHeader.lastTermIndex = LAYOUT_QUARTERS;
    for (int a = 0; a < 25; a++) {
        snprintf(gAssignments[0][a].name, sizeof gAssignments[0][a].name, "A%d", a);
        gAssignments[0][a].category = 0;
        gAssignments[0][a].pointsPossible = 10;
        gScores[0][0][a] = 50;
    }
    RecountScoresAndGrades();
    ASSERT_EQ(CountGradedAssignments(), 25);
    ASSERT_EQ(CountGradedCategories(), 2);
    // Category summary 6 lines, grades summary 11, comment 5, signature 3.
    gReportOptions = REPORT_CATEGORY_SUMMARY | REPORT_GRADES_SUMMARY | REPORT_SEMESTER_GRADES |
                     REPORT_SIGNATURE_LINE;
    CopyStringSafe(gGlobalCommentBefore[0], "before");
    MarkSchoolDays(1, 13, 0);
    struct Case {
        const char* what;
        ViewMode view;
        ReportPageMetrics screen, printer;
        std::vector<PageRange> ranges;
    };
    const Case CASES[] = {
        // Scores at 10 rows: three pages of rows, then the category summary, the grades
        // summary and the comment a page each; at 40 rows: the rows, then the blocks together
        // on a page of their own.
        {"scores",
         VIEW_STUDENT_SCORES,
         Page(HeightForRows(10)),
         Page(HeightForRows(40)),
         {{1, 1, 1, 1}, {3, 3, 1, 1}, {4, 4, 2, 2}, {5, 5, 2, 2}, {6, 6, 2, 2}, {4, 6, 2, 2},
          {7, 7, 3, 3}, {5, 8, 2, 3}, {1, 18, 1, 6}}},
        {"scores, back",
         VIEW_STUDENT_SCORES,
         Page(HeightForRows(40)),
         Page(HeightForRows(10)),
         {{1, 1, 1, 3}, {2, 2, 4, 6}, {3, 3, 7, 9}}},
        // Summary at 10 lines: the three blocks a page each; at 23 lines all on one page.
        {"summary",
         VIEW_STUDENT_SUMMARY,
         Page(HeightForRows(10)),
         Page(HeightForRows(23)),
         {{1, 1, 1, 1}, {2, 2, 1, 1}, {3, 3, 1, 1}, {4, 4, 2, 2}, {3, 7, 1, 3}}},
        {"summary, back",
         VIEW_STUDENT_SUMMARY,
         Page(HeightForRows(23)),
         Page(HeightForRows(10)),
         {{1, 1, 1, 3}, {2, 2, 4, 6}, {2, 3, 4, 9}}},
        // Attendance with room for 10 lines: a page each; for 5: 2, 3 and 2 pages.
        {"attendance",
         VIEW_STUDENT_ATTENDANCE,
         Page(212 + 200 + 160),
         Page(100 + 200 + 160),
         {{1, 1, 1, 2}, {2, 2, 3, 5}, {3, 3, 6, 7}, {1, 3, 1, 7}}},
        {"attendance, back",
         VIEW_STUDENT_ATTENDANCE,
         Page(100 + 200 + 160),
         Page(212 + 200 + 160),
         {{2, 2, 1, 1}, {3, 3, 2, 2}, {4, 4, 2, 2}, {5, 5, 2, 2}, {4, 6, 2, 3}, {7, 7, 3, 3}}},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        ExpectPrintoutPages(c.view, c.screen, c.printer, c.ranges);
    }
}

// A block parted over two pages on one device and whole on the other: each screen page maps
// to the printout's pages that hold its rows of the block. Student Summary with ten
// categories, the term's final exam and the signature line: fifteen lines and three; at 10
// rows a page the first nine categories on the student's first page, the rest with the term
// row and the signature on his second; at 16 rows a page all on one.
TEST_F(ReportPagesTest, APartedBlockMapsToThePagesHoldingItsRows)
{
    AddStudents(3);
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        snprintf(gCategorySets[0].categories[c].name, 22, "Unit %d", c + 1);
        gCategorySets[0].categories[c].weight = 10;
    }
    gClassHeader.finalExamWeight = 20;
    gClassHeader.finalExamMode = FINAL_EXAM_IN_TERM;
    gReportOptions = REPORT_SIGNATURE_LINE;
    ReportPageMetrics parted = Page(HeightForRows(10));
    ReportPageMetrics whole = Page(HeightForRows(16));
    StudentReportPages plan = PlanStudentSummaryPages(ClassListRowsPerPage(parted));
    ASSERT_EQ(plan.pages, 2);
    ASSERT_EQ(plan.parts.size(), 2u);
    EXPECT_EQ(plan.parts[0].endRow, 9);
    EXPECT_EQ(PlanStudentSummaryPages(ClassListRowsPerPage(whole)).pages, 1);
    ExpectPrintoutPages(VIEW_STUDENT_SUMMARY, parted, whole,
                        {{1, 1, 1, 1}, {2, 2, 1, 1}, {3, 3, 2, 2}, {2, 3, 1, 2}, {1, 6, 1, 3}});
    ExpectPrintoutPages(VIEW_STUDENT_SUMMARY, whole, parted,
                        {{1, 1, 1, 2}, {2, 2, 3, 4}, {3, 3, 5, 6}, {1, 3, 1, 6}});
}

}  // namespace
