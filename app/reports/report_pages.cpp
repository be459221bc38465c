#include "app/reports/report_pages.h"

#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/class_grades_table.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_layout.h"

namespace {

// Lines of a class-list page that are not rows: the heading's eight and two of the table.
const int CLASS_LIST_RESERVED_LINES = 10;
const int ASSIGNMENT_SCORES_RESERVED_LINES = 14;
// Lines the Class Grades breakdown by grade needs below the last row.
const int CLASS_BREAKDOWN_LINES = 6;
// Lines of a Missing Assignments block beside its rows.
const int MISSING_BLOCK_EXTRA_LINES = 8;
// Lines from a block's closing rule to its category summary, and the signature's line at the
// page's foot.
const int MISSING_SUMMARY_GAP_LINES = 3;
const int MISSING_SIGNATURE_LINES = 1;

int CeilingDivide(int a, int b)
{
    return (a + b - 1) / b;
}

// Pages of one unit (an assignment's students, a student's assignments) of count rows with
// extra lines after the last row: full pages, a page for the rest and the extra lines, and
// one more when those do not fit on it.
int PagesOfRows(int count, int rows, int extraLines)
{
    int full = count / rows;
    int rest = count % rows;
    int extra = rest + extraLines;
    int pages = full;
    if (extra > 0)
        pages++;
    if (extra > rows && rest > 0)
        pages++;
    return pages;
}

// Pages of students down a class-list report, and with the breakdown by grade (option
// 0x0008) one more when the last page has no room for its six lines below the rows. At
// least 1: an empty class shows one page.
int ClassListPagesDown(int rows, bool breakdown)
{
    int students = CountStudents();
    int pages = CeilingDivide(students, rows);
    if (breakdown) {
        int lastRows = students % rows;
        if (students > 0 && lastRows == 0)
            lastRows = rows;
        if (lastRows + CLASS_BREAKDOWN_LINES > rows)
            pages++;
    }
    return MaxInt(pages, 1);
}

bool BreakdownByGrade()
{
    return (gReportOptions & REPORT_CLASS_BREAKDOWN) != 0;
}

}  // namespace

int ReportRowsPerPage(const ReportPageMetrics& m, int reservedLines)
{
    if (m.lineHeight <= 0)
        return 1;
    // Margins far beyond the page must not wrap round to room for millions of rows.
    int64_t room = int64_t(m.pageHeight) - int64_t(reservedLines) * m.lineHeight -
                   m.topMargin - m.bottomMargin;
    return MaxInt(ClampToInt32(room / m.lineHeight), 1);
}

int ClassListRowsPerPage(const ReportPageMetrics& m)
{
    return ReportRowsPerPage(m, CLASS_LIST_RESERVED_LINES);
}

int CountClassListPages(const ReportPageMetrics& m, ViewMode view)
{
    return ClassListPagesDown(ClassListRowsPerPage(m),
                              view == VIEW_CLASS_GRADES && BreakdownByGrade());
}

ClassSummaryPages CountClassSummaryPages(const ReportPageMetrics& m)
{
    ClassSummaryPages grid;
    int column = 16 * m.averageCharWidth;
    int width = m.pageWidth - column - m.leftMargin - m.rightMargin;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_ID)
        width -= 18 * m.averageCharWidth;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_NAME)
        width -= 34 * m.averageCharWidth;
    // A page too narrow for one category column still shows one.
    grid.columnsPerPage = column > 0 ? MaxInt(width / column, 1) : 1;
    grid.pagesAcross = CeilingDivide(MaxInt(CountGradedCategories(), 1), grid.columnsPerPage);
    grid.rowsPerPage = ClassListRowsPerPage(m);
    int pagesDown = ClassListPagesDown(grid.rowsPerPage, BreakdownByGrade());
    grid.pages = pagesDown * grid.pagesAcross;
    return grid;
}

int AssignmentScoresRowsPerPage(const ReportPageMetrics& m)
{
    return ReportRowsPerPage(m, ASSIGNMENT_SCORES_RESERVED_LINES);
}

int AssignmentScoresTailLines()
{
    bool statistics = (gReportOptions & REPORT_ASSIGNMENT_STATISTICS) != 0;
    int lines = statistics ? ASSIGNMENT_STATISTICS_LINES : 0;
    if (gReportOptions & REPORT_ASSIGNMENT_BREAKDOWN)
        lines = AssignmentBreakdownOffsetLines() + ASSIGNMENT_BREAKDOWN_LINES;
    return lines;
}

int AssignmentBreakdownOffsetLines()
{
    return ASSIGNMENT_BREAKDOWN_GAP_LINES +
           ((gReportOptions & REPORT_ASSIGNMENT_STATISTICS) ? ASSIGNMENT_STATISTICS_SHIFT_LINES
                                                            : 0);
}

int CountAssignmentScoresPages(const ReportPageMetrics& m)
{
    return PagesOfRows(MaxInt(CountStudents(), 1), AssignmentScoresRowsPerPage(m),
                       AssignmentScoresTailLines());
}

int PlaceMissingAssignmentBlocks(const ReportPageMetrics& m,
                                 const std::function<void(int, int, int)>& place)
{
    bool allStudents = (gReportOptions & REPORT_ALL_MISSING_STUDENTS) != 0;
    bool onePerPage = (gReportOptions & REPORT_ONE_STUDENT_PER_PAGE) != 0;
    int students = CountStudents();
    int page = 0;
    int offset = m.topMargin;
    int pages = onePerPage ? 0 : 1;
    for (int s = 0; s < students; s++) {
        int missing = CountMissingAssignments(s);
        if (missing == 0 && !allStudents)
            continue;
        int height = (MaxInt(missing, 1) + MISSING_BLOCK_EXTRA_LINES) * m.lineHeight;
        if (onePerPage) {
            page = pages++;
            offset = m.topMargin;
        } else if (offset > m.topMargin &&
                   offset + height > m.pageHeight - m.bottomMargin) {
            page++;
            pages++;
            offset = m.topMargin;
        }
        if (place)
            place(s, page, offset);
        offset += height;
    }
    return pages;
}

int CountMissingAssignmentsPages(const ReportPageMetrics& m)
{
    return PlaceMissingAssignmentBlocks(m);
}

int MissingAssignmentRowsLimit(const ReportPageMetrics& m)
{
    int64_t height = int64_t(m.pageHeight) - m.bottomMargin - m.topMargin;
    int lines = m.lineHeight > 0 ? ClampToInt32(height / m.lineHeight) : 0;
    int rows = lines - MISSING_BLOCK_EXTRA_LINES;
    if (gReportOptions & REPORT_ONE_STUDENT_PER_PAGE) {
        if (gReportOptions & REPORT_CATEGORY_SUMMARY)
            rows -= MISSING_SUMMARY_GAP_LINES + CategorySummaryLines();
        if (gReportOptions & REPORT_SIGNATURE_LINE)
            rows -= MISSING_SIGNATURE_LINES;
    }
    return MaxInt(rows, 0) + 1;
}

int CountLastReportPage(const ReportPageMetrics& m, ViewMode view)
{
    int students = CountStudents();
    int pages = 0;
    switch (view) {
    case VIEW_CLASS_GRADES:
    case VIEW_ATTENDANCE_TOTALS:
    case VIEW_ATTENDANCE_SUMMARY:
        pages = CountClassListPages(m, view);
        break;
    case VIEW_CLASS_SUMMARY:
        pages = CountClassSummaryPages(m).pages;
        break;
    case VIEW_STUDENT_SCORES:
        pages = students * CountStudentScoresPages(ClassListRowsPerPage(m));
        break;
    case VIEW_STUDENT_SUMMARY:
        pages = students;
        break;
    case VIEW_STUDENT_ATTENDANCE:
        pages = students * CountStudentAttendancePages();
        break;
    case VIEW_ASSIGNMENT_SCORES:
        pages = CountAssignments() * CountAssignmentScoresPages(m);
        break;
    case VIEW_MISSING_ASSIGNMENTS:
        pages = CountMissingAssignmentsPages(m);
        break;
    case VIEW_MULTIPLE_CLASS_REPORT:
        pages = GetMergedStudentCount() * CountMergedStudentPages();
        break;
    default:
        break;
    }
    return MaxInt(pages - 1, 0);
}
