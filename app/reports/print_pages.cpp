#include "app/reports/print_pages.h"

#include <algorithm>
#include <vector>

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_layout.h"

namespace {

// What a report page holds, as positions in one sequence that the screen and the printer
// share: for a class-list report the students and, after them, what stands below the table;
// for the reports of one block of pages per student or assignment, that unit's rows and, after
// them, what follows the rows. A page holds the positions first to last.
const int64_t UNIT_SPAN = int64_t(1) << 20;

struct PageSpan {
    int64_t first;
    int64_t last;
};

// Pages made of units of rows: a unit of rows rows (its tail at position rows) on
// pagesPerUnit pages of rowsPerPage rows each.
struct RowPages {
    int units;
    int rows;
    int rowsPerPage;
    int pagesPerUnit;
};

RowPages RowPagesOf(ViewMode view, const ReportPageMetrics& m)
{
    int students = CountStudents();
    switch (view) {
    case VIEW_ASSIGNMENT_SCORES:
        return {CountAssignments(), MaxInt(students, 1), AssignmentScoresRowsPerPage(m),
                CountAssignmentScoresPages(m)};
    case VIEW_MULTIPLE_CLASS_REPORT:
        // A merged student's pages, one row each, do not depend on the device.
        return {GetMergedStudentCount(), CountMergedStudentPages(), 1,
                CountMergedStudentPages()};
    default:
        return {0, 0, 1, 1};
    }
}

PageSpan SpanOfPage(const RowPages& p, int page)
{
    int unit = page / p.pagesPerUnit;
    int k = page % p.pagesPerUnit;
    int first = MinInt(k * p.rowsPerPage, p.rows);
    // The unit's last page holds its tail; a page past the rows holds only the tail.
    int last = k + 1 == p.pagesPerUnit ? p.rows
                                       : MinInt(k * p.rowsPerPage + p.rowsPerPage, p.rows) - 1;
    int64_t base = unit * UNIT_SPAN;
    return {base + first, base + MaxInt(last, first)};
}

int PageOfPosition(const RowPages& p, int64_t position)
{
    int unit = static_cast<int>(position / UNIT_SPAN);
    int row = static_cast<int>(position % UNIT_SPAN);
    int k = row >= p.rows ? p.pagesPerUnit - 1 : MinInt(row / p.rowsPerPage, p.pagesPerUnit - 1);
    return unit * p.pagesPerUnit + k;
}

// A student's pages in Student Scores and Student Summary: the positions of the score
// table's rows, then those of each block's rows, then the student's end, which his last page
// holds with the signature line.
const int BLOCK_POSITIONS = 64;   // more than a block has rows

struct StudentPages {
    int units;
    int rows;
    StudentReportPages plan;

    int64_t Position(int block, int row) const
    {
        return rows + int64_t(block) * BLOCK_POSITIONS + row;
    }
    int64_t End() const { return Position(STUDENT_BLOCKS, 0); }
};

StudentPages StudentPagesOf(ViewMode view, const ReportPageMetrics& m)
{
    int lines = ClassListRowsPerPage(m);
    if (view == VIEW_STUDENT_SCORES)
        return {CountStudents(), MaxInt(CountGradedAssignments(), 1),
                PlanStudentScoresPages(lines)};
    return {CountStudents(), 0, PlanStudentSummaryPages(lines)};
}

PageSpan SpanOfPage(const StudentPages& p, int page)
{
    const StudentReportPages& plan = p.plan;
    int k = page % plan.pages;
    int64_t first = p.End(), last = -1;
    if (k < plan.tablePages) {
        first = int64_t(k) * plan.rowsPerPage;
        last = MinInt(k * plan.rowsPerPage + plan.rowsPerPage, p.rows) - 1;
    }
    for (const StudentBlockPart& part : plan.parts) {
        if (part.page != k)
            continue;
        first = std::min(first, p.Position(part.block, part.firstRow));
        last = std::max(last, p.Position(part.block, part.endRow - 1));
    }
    if (k + 1 == plan.pages)
        last = p.End();
    int64_t base = (page / plan.pages) * UNIT_SPAN;
    return {base + first, base + std::max(first, last)};
}

int PageOfPosition(const StudentPages& p, int64_t position)
{
    const StudentReportPages& plan = p.plan;
    int unit = static_cast<int>(position / UNIT_SPAN);
    int64_t item = position % UNIT_SPAN;
    int k = plan.pages - 1;
    if (item < p.rows) {
        k = MinInt(static_cast<int>(item) / plan.rowsPerPage, plan.tablePages - 1);
    } else {
        for (const StudentBlockPart& part : plan.parts) {
            if (item >= p.Position(part.block, part.firstRow) &&
                item < p.Position(part.block, part.endRow))
                k = part.page;
        }
    }
    return unit * plan.pages + k;
}

// The printout's pages that hold what the screen's pages from to to (1-based, within the
// screen's pages) hold, in a report of units of pages.
template <typename Pages>
void MapUnitPages(const Pages& onScreen, const Pages& onPrinter, int printerLast, int* from,
                  int* to)
{
    if (onScreen.units == 0) {
        *from = 1;
        *to = printerLast + 1;
        return;
    }
    int printerFirst = PageOfPosition(onPrinter, SpanOfPage(onScreen, *from - 1).first);
    int printerTo = PageOfPosition(onPrinter, SpanOfPage(onScreen, *to - 1).last);
    *from = MinInt(printerFirst, printerLast) + 1;
    *to = MinInt(printerTo, printerLast) + 1;
}

// Student Attendance: all the printout's pages of the students of the screen's pages, whose
// lists break into pages on each device on their own.
void MapStudentAttendancePages(const ReportPageMetrics& screen, const ReportPageMetrics& printer,
                               int printerLast, int* from, int* to)
{
    int firstStudent = LocateStudentReportPage(screen, VIEW_STUDENT_ATTENDANCE, *from - 1).student;
    int lastStudent = LocateStudentReportPage(screen, VIEW_STUDENT_ATTENDANCE, *to - 1).student;
    int first = FirstStudentReportPage(printer, VIEW_STUDENT_ATTENDANCE, firstStudent);
    int last = FirstStudentReportPage(printer, VIEW_STUDENT_ATTENDANCE, lastStudent + 1) - 1;
    // An empty class has its one page.
    *from = MinInt(first, printerLast) + 1;
    *to = MinInt(MaxInt(last, first), printerLast) + 1;
}

// The page of each listed student of the Missing Assignments report (-1 when not listed).
std::vector<int> MissingAssignmentPages(const ReportPageMetrics& m)
{
    std::vector<int> pages(MAX_STUDENTS, -1);
    PlaceMissingAssignmentBlocks(m, [&pages](int student, int page, int) {
        pages[student] = page;
    });
    return pages;
}

void MapMissingAssignmentPages(const ReportPageMetrics& screen, const ReportPageMetrics& printer,
                               int* from, int* to)
{
    std::vector<int> onScreen = MissingAssignmentPages(screen);
    std::vector<int> onPrinter = MissingAssignmentPages(printer);
    int first = -1, last = -1;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (onScreen[s] < *from - 1 || onScreen[s] > *to - 1 || onPrinter[s] < 0)
            continue;
        if (first < 0)
            first = onPrinter[s];
        last = onPrinter[s];
    }
    int lastPage = CountLastReportPage(printer, VIEW_MISSING_ASSIGNMENTS);
    if (first < 0) {
        // No student on those pages (an empty report): its one page.
        first = last = MinInt(*from - 1, lastPage);
    }
    *from = first + 1;
    *to = last + 1;
}

// What a page of a class-list report or of the Class Summary holds: its pages across list
// the same students, the breakdown's own page nobody.
ClassListPage LocateListedStudents(ViewMode view, const ReportPageMetrics& m, int page)
{
    return LocateClassListPage(view == VIEW_CLASS_SUMMARY ? CountClassSummaryPages(m)
                                                          : CountClassListPageGrid(m, view),
                               page);
}

// The printout's pages that list the students of the screen's pages from to to, with all
// their columns, and the printout's last page when the screen's last page is among them.
void MapClassListPages(ViewMode view, const ReportPageMetrics& screen,
                       const ReportPageMetrics& printer, int* from, int* to)
{
    int students = CountStudents();
    int screenLast = CountLastReportPage(screen, view);
    int printerLast = CountLastReportPage(printer, view);
    ClassListPage firstShown = LocateListedStudents(view, screen, *from - 1);
    ClassListPage lastShown = LocateListedStudents(view, screen, *to - 1);
    int firstStudent = firstShown.firstStudent;
    int lastStudent = MinInt(lastShown.lastStudent, students);
    int first = -1, last = -1;
    for (int p = 0; p <= printerLast; p++) {
        ClassListPage page = LocateListedStudents(view, printer, p);
        if (page.firstStudent > lastStudent || page.lastStudent < firstStudent)
            continue;
        if (first < 0)
            first = p;
        last = p;
    }
    // The breakdown by grade ends the report; an empty class lists nobody on any page.
    if (*to - 1 >= screenLast || students == 0)
        last = printerLast;
    if (first < 0)
        first = students == 0 ? 0 : last;
    *from = first + 1;
    *to = last + 1;
}

}  // namespace

bool ForEachPrintedPage(int first, int last, int copies, bool collate,
                        const std::function<bool(int page)>& send)
{
    copies = MaxInt(copies, 1);
    if (collate) {
        for (int copy = 0; copy < copies; copy++) {
            for (int page = first; page <= last; page++) {
                if (!send(page))
                    return false;
            }
        }
        return true;
    }
    for (int page = first; page <= last; page++) {
        for (int copy = 0; copy < copies; copy++) {
            if (!send(page))
                return false;
        }
    }
    return true;
}

PageBlocks CutIntoPages(int lastRow, int lastColumn, int rowsPerPage, int columnsPerPage)
{
    PageBlocks blocks;
    blocks.rowsPerPage = MaxInt(rowsPerPage, 1);
    blocks.columnsPerPage = MaxInt(columnsPerPage, 1);
    blocks.rowBlocks = MaxInt(lastRow, 0) / blocks.rowsPerPage + 1;
    blocks.columnBlocks = MaxInt(lastColumn, 0) / blocks.columnsPerPage + 1;
    return blocks;
}

int WholeWeekColumns(int columnsPerPage, int classDaysPerWeek)
{
    if (classDaysPerWeek <= 0 || columnsPerPage <= classDaysPerWeek)
        return columnsPerPage;
    return columnsPerPage / classDaysPerWeek * classDaysPerWeek;
}

int LastNamedStudentSlot()
{
    for (int s = MAX_STUDENTS - 1; s >= 0; s--) {
        if (gStudents[s].name[0] != 0)
            return s;
    }
    return -1;
}

int LastNamedAssignmentSlot()
{
    int term = MinInt(MaxInt(gCurrentTerm, 0), MAX_TERMS - 1);
    for (int a = MAX_ASSIGNMENTS - 1; a >= 0; a--) {
        if (gAssignments[term][a].name[0] != 0)
            return a;
    }
    return -1;
}

void MapScreenPagesToPrinter(ViewMode view, const ReportPageMetrics& screen,
                             const ReportPageMetrics& printer, int* from, int* to)
{
    int screenLast = CountLastReportPage(screen, view);
    int printerLast = CountLastReportPage(printer, view);
    int first = MinInt(MaxInt(*from, 1), screenLast + 1);
    *to = MinInt(MaxInt(*to, *from), screenLast + 1);
    *from = first;
    if (view == VIEW_MISSING_ASSIGNMENTS) {
        MapMissingAssignmentPages(screen, printer, from, to);
        return;
    }
    if (view == VIEW_CLASS_GRADES || view == VIEW_CLASS_SUMMARY ||
        view == VIEW_ATTENDANCE_TOTALS || view == VIEW_ATTENDANCE_SUMMARY) {
        MapClassListPages(view, screen, printer, from, to);
        return;
    }
    if (view == VIEW_STUDENT_ATTENDANCE)
        MapStudentAttendancePages(screen, printer, printerLast, from, to);
    else if (view == VIEW_STUDENT_SCORES || view == VIEW_STUDENT_SUMMARY)
        MapUnitPages(StudentPagesOf(view, screen), StudentPagesOf(view, printer), printerLast,
                     from, to);
    else
        MapUnitPages(RowPagesOf(view, screen), RowPagesOf(view, printer), printerLast, from, to);
}
