/*
 * Paints the Student Summary and Student Attendance pages. Summary pages work like Student Scores
 * without a table: PlanStudentSummaryPages gives every student the same page count, so a page
 * number divides into a student and a page. Attendance pages vary per student, so
 * LocateStudentReportPage finds the student and the block's first page. The attendance painters
 * then place lines at tops from PlanStudentAttendancePages, measured from the list heading's top.
 */
#include "app/reports/student_summary_reports_win32.h"

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_blocks_win32.h"
#include "app/reports/student_report_layout.h"

namespace {

// The page's content width from its left: the page less 4 A and both margins.
int ContentWidth(const ReportPageMetrics& m)
{
    // With pageWidth 2000, A = 10 and both margins 100: 2000 - 40 - 100 - 100 = 1760.
    return m.pageWidth - 4 * m.averageCharWidth - m.rightMargin - m.leftMargin;
}

}  // namespace

void PaintStudentSummaryPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    StudentReportPages plan = PlanStudentSummaryPages(ClassListRowsPerPage(m));
    // With 2 pages per student, page 5 is student 2, page 1.
    int student = page / plan.pages;
    int k = page % plan.pages;
    if (student >= CountStudents())
        return;
    int x = left + m.leftMargin;
    int y = top + m.topMargin;
    PaintStudentGradeHeader(dc, clip, student, x, y);
    int tableTop = y + CLASS_LIST_HEADER_LINES * m.lineHeight;
    // With no table rows, the plan places the blocks from the table's top on the student's first
    // page.
    PaintStudentReportBlocks(dc, clip, student, plan, k, x, tableTop, top);
}

void PaintStudentAttendancePage(HDC dc, const RECT& clip, int page, int left, int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    // A student's page count depends on how many dates the list holds, so the block is located
    // rather than divided.
    StudentPageBlock block = LocateStudentReportPage(m, VIEW_STUDENT_ATTENDANCE, page);
    if (block.student >= CountStudents())
        return;
    // k counts pages from the student's first page.
    int k = page - block.first;
    StudentAttendancePages plan = PlanStudentAttendancePages(m, block.student);
    int x = left + m.leftMargin;
    int y = top + m.topMargin;
    PaintStudentAttendanceHeader(dc, clip, block.student, x, y);
    // The plan's tops are relative to the list heading's top, which sits here.
    y += CLASS_LIST_HEADER_LINES * m.lineHeight;
    // A page of the totals alone shows them where the list would begin.
    if (k != plan.tailPage || plan.ruleTop >= 0)
        PaintAttendanceDatesHeading(dc, clip, x, y);
    PaintAttendanceDates(dc, clip, plan, k, x, y);
    if (k == plan.tailPage) {
        if (plan.ruleTop >= 0)
            DrawReportRule(dc, clip, x, x + ContentWidth(m), y + plan.ruleTop);
        // On a page of the totals alone totalsTop is 0, so they are drawn at the list heading's
        // place.
        PaintAttendanceLines(dc, clip, block.student, x, y + plan.totalsTop);
    }
}

void PaintStudentAttendanceHeader(HDC dc, const RECT& clip, int student, int x, int y)
{
    PaintStudentHeading(dc, clip, student, x, y, ContentWidth(CurrentReportMetrics()));
}

void PaintAttendanceDatesHeading(HDC dc, const RECT& clip, int x, int y)
{
    ReportPageMetrics m = CurrentReportMetrics();
    if (!BlockMeetsClip(clip, x, y, CurrentReportUnits().D + m.lineHeight))
        return;
    DrawReportText(dc, x, y, "Code");
    // The dates column starts 10 A to the right, the same indent the plan takes off the width
    // across.
    DrawReportText(dc, x + ATTENDANCE_DATES_INDENT_CHARS * m.averageCharWidth, y, "Dates");
    DrawReportRule(dc, clip, x, x + ContentWidth(m), y + m.lineHeight);
}

void PaintAttendanceDates(HDC dc, const RECT& clip, const StudentAttendancePages& plan, int k,
                          int x, int y)
{
    ReportPageMetrics m = CurrentReportMetrics();
    int L = m.lineHeight;
    int datesLeft = x + ATTENDANCE_DATES_INDENT_CHARS * m.averageCharWidth;
    int previousPage = -1;
    for (const AttendanceListLine& line : plan.lines) {
        int lineY = y + line.top;
        // A code is named on its first line, and again at the top of a page it goes on to.
        bool named = line.firstDate == 0 || line.page != previousPage;
        // previousPage is updated before lines of other pages are skipped, so a code continued
        // onto page k is still named at the top of that page.
        previousPage = line.page;
        if (line.page != k)
            continue;
        if (named && BlockMeetsClip(clip, x, lineY, L))
            DrawReportText(dc, x, lineY, gAttendanceCodes[line.code].text);
        if (line.dates == 0) {
            if (BlockMeetsClip(clip, datesLeft, lineY, L))
                DrawReportText(dc, datesLeft, lineY, "none");
            continue;
        }
        const std::vector<uint32_t>& days = plan.days[line.code];
        for (int i = 0; i < line.dates; i++) {
            // Day slots count days from the first term's start: slot 3 paints gTermDates[0].start
            // + 3 * SECONDS_PER_DAY. Each date then steps shortDateStep across, the step the plan
            // used to decide how many fit on a line.
            uint32_t day = days[line.firstDate + i];
            PaintShortDate(dc, clip, gTermDates[0].start + day * SECONDS_PER_DAY,
                           datesLeft + i * m.shortDateStep, lineY);
        }
    }
}
