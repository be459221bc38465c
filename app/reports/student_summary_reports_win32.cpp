#include "app/reports/student_summary_reports_win32.h"

#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_blocks_win32.h"
#include "app/reports/student_report_layout.h"

namespace {

// The dates of a code start 10 A from the list's left.
const int DATES_INDENT_CHARS = 10;

// The page's content width from its left: the page less 4 A and both margins.
int ContentWidth(const ReportPageMetrics& m)
{
    return m.pageWidth - 4 * m.averageCharWidth - m.rightMargin - m.leftMargin;
}

}  // namespace

void PaintStudentSummaryPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    StudentReportPages plan = PlanStudentSummaryPages(ClassListRowsPerPage(m));
    int student = page / plan.pages;
    int k = page % plan.pages;
    if (student >= CountStudents())
        return;
    int x = left + m.leftMargin;
    int y = top + m.topMargin;
    PaintStudentGradeHeader(dc, clip, student, x, y);
    int tableTop = y + CLASS_LIST_HEADER_LINES * m.lineHeight;
    PaintStudentReportBlocks(dc, clip, student, plan, k, x, tableTop, top);
}

void PaintStudentAttendancePage(HDC dc, const RECT& clip, int page, int left, int top)
{
    int student = page / CountStudentAttendancePages();
    if (student >= CountStudents())
        return;
    ReportPageMetrics m = CurrentReportMetrics();
    int x = left + m.leftMargin;
    int y = top + m.topMargin;
    PaintStudentAttendanceHeader(dc, clip, student, x, y);
    y += CLASS_LIST_HEADER_LINES * m.lineHeight;
    PaintAttendanceDatesHeading(dc, clip, x, y);
    PaintAttendanceDates(dc, clip, student, x, y);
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
    DrawReportText(dc, x + DATES_INDENT_CHARS * m.averageCharWidth, y, "Dates");
    DrawReportRule(dc, clip, x, x + ContentWidth(m), y + m.lineHeight);
}

void PaintAttendanceDates(HDC dc, const RECT& clip, int student, int x, int y)
{
    ReportPageMetrics m = CurrentReportMetrics();
    int L = m.lineHeight;
    int D = CurrentReportUnits().D;
    int datesLeft = x + DATES_INDENT_CHARS * m.averageCharWidth;
    int right = x + ContentWidth(m);
    int dateWidth = GetTextWidth(dc, "May 99");
    int dateStep = GetTextWidth(dc, "May 99       ");
    uint32_t first = 0, last = 0;
    bool hasDays = GetTermDaySlots(CurrentTerm(), &first, &last);
    int lineY = y;
    for (int code = 0; code < MAX_ATTENDANCE_CODES; code++) {
        if (gAttendanceCodes[code].text[0] == 0)
            continue;
        lineY += D + L;
        if (BlockMeetsClip(clip, x, lineY, L))
            DrawReportText(dc, x, lineY, gAttendanceCodes[code].text);
        int cx = datesLeft;
        bool any = false;
        for (uint32_t day = first; hasDays && day <= last; day++) {
            // Days flagged as no school are left out whatever is marked on them; the school
            // week is not consulted.
            if (gNonSchoolDays[day] != 0 || gAttendance[student][day] != code)
                continue;
            if (any && cx + dateWidth > right) {
                lineY += L;
                cx = datesLeft;
            }
            PaintShortDate(dc, clip, gTermDates[0].start + day * SECONDS_PER_DAY, cx, lineY);
            cx += dateStep;
            any = true;
        }
        if (!any && BlockMeetsClip(clip, datesLeft, lineY, L))
            DrawReportText(dc, datesLeft, lineY, "none");
    }
    int ruleY = lineY + L;
    DrawReportRule(dc, clip, x, right, ruleY);
    PaintAttendanceLines(dc, clip, student, x, ruleY + 2 * L);
}
