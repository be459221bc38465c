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

// Whether the breakdown by grade (option 0x0008) needs a page of its own: the last page of
// students has no room for its six lines below the rows. A class without students has its
// one page, the breakdown below "No students".
bool BreakdownNeedsAPage(int rows, bool breakdown)
{
    int students = CountStudents();
    if (!breakdown || students == 0)
        return false;
    int lastRows = students % rows;
    if (lastRows == 0)
        lastRows = rows;
    return lastRows + CLASS_BREAKDOWN_LINES > rows;
}

bool BreakdownByGrade()
{
    return (gReportOptions & REPORT_CLASS_BREAKDOWN) != 0;
}

int UsedAttendanceCodes()
{
    int count = 0;
    for (const AttendanceCode& code : gAttendanceCodes)
        count += code.text[0] != 0 ? 1 : 0;
    return count;
}

// Pages of the student in a per-student report view: in Student Attendance his own, in the
// others every student's.
int PagesOfStudent(const ReportPageMetrics& m, ViewMode view, int student)
{
    switch (view) {
    case VIEW_STUDENT_SCORES:
        return CountStudentScoresPages(ClassListRowsPerPage(m));
    case VIEW_STUDENT_SUMMARY:
        return PlanStudentSummaryPages(ClassListRowsPerPage(m)).pages;
    case VIEW_STUDENT_ATTENDANCE:
        return CountStudentAttendancePages(m, student);
    default:
        return 1;
    }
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

ClassListColumns MeasureClassListColumns(const ReportPageMetrics& m, ViewMode view)
{
    int A = m.averageCharWidth;
    uint16_t flags = gClassHeader.displayFlags;
    bool id = (flags & DISPLAY_SHOW_ID) != 0;
    bool name = (flags & DISPLAY_SHOW_NAME) != 0;
    ClassListColumns columns;
    if (view == VIEW_ATTENDANCE_TOTALS) {
        // Each student column is followed by a gap of 4 A; a code takes half a grade column.
        columns.studentWidth = (id ? 22 * A : 0) + (name ? 38 * A : 0);
        columns.width = columns.step = 8 * A;
        columns.count = UsedAttendanceCodes();
        return columns;
    }
    GradeColumn listed[MAX_GRADE_COLUMNS];
    columns.studentWidth = (id ? 18 * A : 0) + (name ? 34 * A : 0);
    if (view == VIEW_ATTENDANCE_SUMMARY) {
        columns.count = ListAttendanceSummaryColumns(listed);
    } else {
        BuildGradeColumnSet();
        columns.count = ListGradeColumns(listed);
        if (ShowsPointsColumns())
            columns.studentWidth += 2 * (10 * A + 2 * A);
    }
    columns.width = 16 * A;
    columns.step = 16 * A + A;
    return columns;
}

ClassListPages CountClassListPageGrid(const ReportPageMetrics& m, ViewMode view)
{
    ClassListColumns columns = MeasureClassListColumns(m, view);
    ClassListPages grid;
    grid.rowsPerPage = ClassListRowsPerPage(m);
    grid.rowBlocks = MaxInt(CeilingDivide(CountStudents(), grid.rowsPerPage), 1);
    // Up to the printable area's right edge: a table may reach into the right margin, as it
    // always could, but never past what the printer prints.
    int64_t room = int64_t(m.pageWidth) - m.leftMargin - columns.studentWidth - columns.width;
    // A page too narrow for one column still shows one.
    grid.columnsPerPage = room >= 0 && columns.step > 0
                              ? MaxInt(ClampToInt32(room / columns.step) + 1, 1)
                              : 1;
    grid.pagesAcross = CeilingDivide(MaxInt(columns.count, 1), grid.columnsPerPage);
    grid.breakdownPage =
        BreakdownNeedsAPage(grid.rowsPerPage, view == VIEW_CLASS_GRADES && BreakdownByGrade());
    return grid;
}

int CountClassListPages(const ReportPageMetrics& m, ViewMode view)
{
    return CountClassListPageGrid(m, view).Pages();
}

ClassListPage LocateClassListPage(const ReportPageMetrics& m, ViewMode view, int page)
{
    return LocateClassListPage(CountClassListPageGrid(m, view), page);
}

ClassListPage LocateClassListPage(const ClassListPages& grid, int page)
{
    page = page >= 0 ? page % grid.Pages() : 0;
    int rowBlock = page / grid.pagesAcross;
    int columnBlock = page % grid.pagesAcross;
    ClassListPage located;
    located.firstStudent = rowBlock * grid.rowsPerPage + 1;
    located.lastStudent = located.firstStudent + grid.rowsPerPage - 1;
    located.firstColumn = columnBlock * grid.columnsPerPage;
    located.lastColumn = located.firstColumn + grid.columnsPerPage - 1;
    if (rowBlock == grid.rowBlocks) {
        // The breakdown's own page lists nobody.
        located.firstColumn = 0;
        located.lastColumn = -1;
    }
    located.last = page == grid.Pages() - 1;
    return located;
}

ClassListPages CountClassSummaryPages(const ReportPageMetrics& m)
{
    ClassListPages grid;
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
    grid.rowBlocks = MaxInt(CeilingDivide(CountStudents(), grid.rowsPerPage), 1);
    grid.breakdownPage = BreakdownNeedsAPage(grid.rowsPerPage, BreakdownByGrade());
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

StudentPageBlock LocateStudentReportPage(const ReportPageMetrics& m, ViewMode view, int page)
{
    int students = CountStudents();
    page = MaxInt(page, 0);
    if (view != VIEW_STUDENT_ATTENDANCE) {
        int count = PagesOfStudent(m, view, 0);
        int student = page / count;
        if (student < students)
            return {student, student * count, count};
        return {students, page, 1};
    }
    int first = 0;
    for (int s = 0; s < students; s++) {
        int count = PagesOfStudent(m, view, s);
        if (page < first + count)
            return {s, first, count};
        first += count;
    }
    return {students, page, 1};
}

int FirstStudentReportPage(const ReportPageMetrics& m, ViewMode view, int student)
{
    student = MinInt(student, CountStudents());
    if (view != VIEW_STUDENT_ATTENDANCE)
        return student * PagesOfStudent(m, view, 0);
    int first = 0;
    for (int s = 0; s < student; s++)
        first += PagesOfStudent(m, view, s);
    return first;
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
        pages = CountClassSummaryPages(m).Pages();
        break;
    case VIEW_STUDENT_SCORES:
    case VIEW_STUDENT_SUMMARY:
    case VIEW_STUDENT_ATTENDANCE:
        pages = FirstStudentReportPage(m, view, students);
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
