/*
 * Paints the Missing Assignments report. A page paints each block PlaceMissingAssignmentBlocks
 * puts on it, at its offset. A block is the student's three header lines, a column heading and
 * rule, one score row per missing assignment up to the page's row limit, a closing line, and the
 * closing rule. With one student a page, the category summary and signature lines may follow.
 */
#include "app/reports/missing_assignments_report_win32.h"

#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_blocks_win32.h"
#include "app/reports/student_scores_report_win32.h"

namespace {

const int HEADER_LINES = 3;
// The heading sits one blank line below the three header lines.
const int HEADING_LINE = 4;
const int SUMMARY_GAP_LINES = 3;

bool OnePerPage()
{
    return (gReportOptions & REPORT_ONE_STUDENT_PER_PAGE) != 0;
}

}  // namespace

void PaintMissingAssignmentsPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    int x = left + m.leftMargin;
    bool drawn = false;
    // The placement reports blocks with their page; only those on this page are painted.
    PlaceMissingAssignmentBlocks(m, [&](int student, int onPage, int offset) {
        if (onPage != page)
            return;
        PaintMissingAssignmentsBlock(dc, clip, student, x, top + offset);
        drawn = true;
    });
    // The drawn check keeps a page without a block from getting signature lines.
    if (drawn && OnePerPage() && (gReportOptions & REPORT_SIGNATURE_LINE))
        PaintSignatureLines(dc, clip, x, SignatureLineY(top));
}

void PaintMissingAssignmentsBlock(HDC dc, const RECT& clip, int student, int x, int y)
{
    ReportUnits u = CurrentReportUnits();
    PaintMissingStudentHeader(dc, clip, student, x, y);
    // Past the 7 A date column and a 4 A gap; with A = 8 the assignment column starts at x + 88.
    int assignmentX = x + 7 * u.A + 4 * u.A;
    int headingY = y + HEADING_LINE * u.L;
    if (BlockMeetsClip(clip, x, headingY, u.D + u.L)) {
        int categoryX = assignmentX + 40 * u.A + 4 * u.A;
        int pointsX = categoryX + 26 * u.A + 4 * u.A;
        int possibleX = pointsX + 10 * u.A + 2 * u.A;
        DrawReportText(dc, x, headingY, "Date");
        DrawReportText(dc, assignmentX, headingY, "Missing Assignment");
        DrawReportText(dc, categoryX, headingY, "Category");
        DrawReportText(dc, pointsX, headingY, "Points");
        DrawReportText(dc, possibleX, headingY, "Possible");
    }
    int ruleEnd = x + ScoreTableRight(dc);
    DrawReportRule(dc, clip, x, ruleEnd, headingY + u.L);

    int rowY = headingY + u.L + u.D;
    int missing = CountMissingAssignments(student);
    int limit = MissingAssignmentRowsLimit(CurrentReportMetrics());
    int drawnRows = 0;
    // The loop stops at the page's row limit. For example, with 12 missing and a limit of 9, nine
    // rows are drawn and the line below reports 3 more.
    for (int a = 0; a < MAX_ASSIGNMENTS && drawnRows < limit; a++) {
        if (!IsMissingAssignment(student, a))
            continue;
        PaintStudentScoreRow(dc, clip, student, a, x, rowY);
        rowY += u.L;
        drawnRows++;
    }
    if (missing == 0) {
        if (BlockMeetsClip(clip, x, rowY, u.D + u.L))
            DrawReportText(dc, x, rowY, "No missing assignments");
        // The row is counted even when clipped, so the closing rule keeps its place.
        rowY += u.L;
    } else if (drawnRows < missing) {
        DrawMoreLine(dc, clip, assignmentX, rowY, missing - drawnRows);
        rowY += u.L;
    }
    int ruleY = rowY + u.D;
    DrawReportRule(dc, clip, x, ruleEnd, ruleY);
    if (OnePerPage() && (gReportOptions & REPORT_CATEGORY_SUMMARY))
        PaintCategorySummary(dc, clip, student, x, ruleY + SUMMARY_GAP_LINES * u.L);
}

void PaintMissingStudentHeader(HDC dc, const RECT& clip, int student, int x, int y)
{
    int L = CurrentReportUnits().L;
    // The whole header is skipped when none of its three lines meets the clip.
    if (!BlockMeetsClip(clip, x, y, HEADER_LINES * L))
        return;
    DrawReportText(dc, x, y, gStudents[student].name);
    char text[sizeof gClassHeader.subject + sizeof gTermNames[0] + 8];
    FormatSubjectLine(text, sizeof text);
    DrawReportText(dc, x, y + L, text);
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    // The buffer still holds the subject line. Clearing it keeps that line from being drawn again
    // if FormatLongDate writes nothing.
    text[0] = 0;
    FormatLongDate(today, text, sizeof text);
    DrawReportText(dc, x, y + 2 * L, text);
}
