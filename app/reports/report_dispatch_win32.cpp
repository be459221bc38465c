/*
 * Adapts the shared page-count code to a Windows device and paints the current report view.
 * Measuring turns the device's dots per inch and gPageGeometry into pixels in gGridLayout;
 * CurrentReportMetrics copies that layout into ReportPageMetrics, so counts and painting use
 * whichever device was measured last. GetReportHeight counts the pages for the scroll range, and
 * PaintReportPage hands one page to the painter of gViewMode. The helpers below give every painter
 * the same clip test, text stops, cut text, rule and "more" line, and the class-list heading.
 */
#include "app/reports/report_dispatch_win32.h"

#include <cstdio>
#include <cstring>

#include "app/drawing/device_layout.h"
#include "app/drawing/lines.h"
#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/assignment_scores_report_win32.h"
#include "app/reports/attendance_reports_win32.h"
#include "app/reports/class_grades_report_win32.h"
#include "app/reports/class_summary_report_win32.h"
#include "app/reports/missing_assignments_report_win32.h"
#include "app/reports/multiple_class_pages_win32.h"
#include "app/reports/page_setup.h"
#include "app/reports/student_scores_report_win32.h"
#include "app/reports/student_summary_reports_win32.h"

// Changed only by GetReportHeight, so it is the count from the last scroll-range update.
int32_t gLastReportPage;

// Reads gGridLayout at call time, so it must follow MeasureReportPage and MeasureReportMargins for
// the device being drawn.
ReportPageMetrics CurrentReportMetrics()
{
    const GridLayout& g = gGridLayout;
    ReportPageMetrics m;
    m.pageWidth = g.pageWidth;
    m.pageHeight = g.pageHeight;
    m.lineHeight = g.lineHeight;
    m.averageCharWidth = g.averageCharWidth;
    m.leftMargin = g.leftMargin;
    m.topMargin = g.topMargin;
    m.rightMargin = g.rightMargin;
    m.bottomMargin = g.bottomMargin;
    m.descent = g.descent;
    m.shortDateWidth = g.shortDateWidth;
    m.shortDateStep = g.shortDateStep;
    return m;
}

void MeasureReportPage(HDC dc)
{
    int64_t dotsX = GetDeviceCaps(dc, LOGPIXELSX);
    int64_t dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    PageSettings& settings = PageSettingsInUse();
    // A scale of 0 would divide by zero below. It is repaired in the settings themselves, so later
    // readers also see 100.
    if (settings.scale == 0)
        settings.scale = 100;
    // Dots per inch times a gPageGeometry length over 1000 treats that length as thousandths of an
    // inch; int64_t keeps the product from overflowing before the clamp. At 96 dpi, paperWidth
    // 8500 and scale 100 give 816 pixels; scale 50 gives 1632.
    int64_t width = dotsX * gPageGeometry.paperWidth / 1000 * 100 / settings.scale;
    int64_t height = dotsY * gPageGeometry.paperHeight / 1000 * 100 / settings.scale;
    // Zoom is applied to the clamped page size only; the margins below get neither zoom nor scale.
    int zoom = gGridLayout.zoomLevel;
    gGridLayout.pageWidth = ZoomedSize(ClampToInt32(width), zoom);
    gGridLayout.pageHeight = ZoomedSize(ClampToInt32(height), zoom);
}

void MeasureReportMargins(HDC dc)
{
    int64_t dotsX = GetDeviceCaps(dc, LOGPIXELSX);
    int64_t dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    gGridLayout.topMargin = ClampToInt32(dotsY * gPageGeometry.top / 1000);
    gGridLayout.leftMargin = ClampToInt32(dotsX * gPageGeometry.left / 1000);
    gGridLayout.rightMargin = ClampToInt32(dotsX * gPageGeometry.right / 1000);
    gGridLayout.bottomMargin = ClampToInt32(dotsY * gPageGeometry.bottom / 1000);
}

int GetLastReportPage()
{
    return CountLastReportPage(CurrentReportMetrics(), gViewMode);
}

int GetReportHeight()
{
    // For example, last page 2 and a page height of 1000 give 3000.
    gLastReportPage = GetLastReportPage();
    return (gLastReportPage + 1) * gGridLayout.pageHeight;
}

void PaintReportPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    // Painters begin in the report font. PaintReportTitle switches to the title font and back.
    SelectObject(dc, gGridLayout.reportFont);
    switch (gViewMode) {
    case VIEW_CLASS_GRADES:
        PaintClassGradesPage(dc, clip, page, left, top);
        break;
    case VIEW_CLASS_SUMMARY:
        PaintClassSummaryPage(dc, clip, page, left, top);
        break;
    case VIEW_ATTENDANCE_TOTALS:
        PaintAttendanceTotalsPage(dc, clip, page, left, top);
        break;
    case VIEW_ATTENDANCE_SUMMARY:
        PaintAttendanceSummaryPage(dc, clip, page, left, top);
        break;
    case VIEW_STUDENT_SCORES:
        PaintStudentScoresPage(dc, clip, page, left, top);
        break;
    case VIEW_STUDENT_SUMMARY:
        PaintStudentSummaryPage(dc, clip, page, left, top);
        break;
    case VIEW_STUDENT_ATTENDANCE:
        PaintStudentAttendancePage(dc, clip, page, left, top);
        break;
    case VIEW_ASSIGNMENT_SCORES:
        PaintAssignmentScoresPage(dc, clip, page, left, top);
        break;
    case VIEW_MISSING_ASSIGNMENTS:
        PaintMissingAssignmentsPage(dc, clip, page, left, top);
        break;
    case VIEW_MULTIPLE_CLASS_REPORT:
        PaintMultipleClassReportPage(dc, clip, page, left, top);
        break;
    // Other view modes draw nothing.
    default:
        break;
    }
}

ReportUnits CurrentReportUnits()
{
    const GridLayout& g = gGridLayout;
    return {g.lineHeight, g.descent, g.averageCharWidth};
}

void DrawReportRule(HDC dc, const RECT& clip, int x1, int x2, int y)
{
    SelectObject(dc, gGridLayout.blackPen);
    DrawLineInRect(dc, clip, x1, y, x2, y);
}

bool BlockMeetsClip(const RECT& clip, int x, int y, int height)
{
    // Only the right edge is tested horizontally, since a block's width is not given. Clip top 100
    // and bottom 200 with a block at y 80, 30 high: 110 >= 100, so it meets.
    return x <= clip.right && y <= clip.bottom && y + height >= clip.top;
}

void DrawReportText(HDC dc, int x, int y, const char* text)
{
    TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
}

void DrawReportTextRight(HDC dc, int right, int y, const char* text)
{
    // Measures in the font currently selected, so callers select the font before placing
    // right-aligned text.
    DrawReportText(dc, right - GetTextWidth(dc, text), y, text);
}

void CutTextToWidth(HDC dc, const char* text, char* cut, size_t size, int width)
{
    CopyStringSafe(cut, size, text);
    FitTextToWidth(dc, cut, size, width);
}

void DrawMoreLine(HDC dc, const RECT& clip, int x, int y, int more)
{
    ReportUnits u = CurrentReportUnits();
    // One line plus the descent: the height a line of text takes on the page.
    if (!BlockMeetsClip(clip, x, y, u.D + u.L))
        return;
    char text[64];
    snprintf(text, sizeof text, " ... and %i more ...", more);
    DrawReportText(dc, x, y, text);
}

void PaintReportTitle(HDC dc, int x, int y)
{
    const GridLayout& g = gGridLayout;
    char text[sizeof gClassHeader.school];
    SelectObject(dc, g.titleFont);
    // Room across the page between the margins, less four average characters.
    int width = g.pageWidth - 4 * g.averageCharWidth - g.leftMargin - g.rightMargin;
    CutTextToWidth(dc, gClassHeader.school, text, sizeof text, width);
    DrawReportText(dc, x, y, text);
    SelectObject(dc, g.reportFont);
}

void FormatSubjectLine(char* text, size_t size)
{
    CopyStringSafe(text, size, gClassHeader.subject);
    // IsTermIndex guards the gTermNames index; a one-term class never shows a term.
    if (gClassHeader.lastTermIndex != LAYOUT_ONE_TERM && IsTermIndex(gCurrentTerm)) {
        AppendStringSafe(text, size, "  (");
        AppendStringSafe(text, size, gTermNames[gCurrentTerm]);
        AppendStringSafe(text, size, ")");
    }
}

void PaintClassListHeader(HDC dc, const RECT& clip, int x, int y)
{
    int L = gGridLayout.lineHeight;
    // The whole heading is skipped when none of its eight lines meets the clip.
    if (!BlockMeetsClip(clip, x, y, CLASS_LIST_HEADER_LINES * L))
        return;
    PaintReportTitle(dc, x, y);

    // Sized for the subject, a term name and the "  (" and ")" around it. The date is formatted
    // into the same buffer first.
    char text[sizeof gClassHeader.subject + sizeof gTermNames[0] + 8];
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    text[0] = 0;
    FormatLongDate(today, text, sizeof text);
    DrawReportText(dc, x, y + 4 * L, text);

    FormatSubjectLine(text, sizeof text);
    DrawReportText(dc, x, y + 5 * L, text);
    DrawReportText(dc, x, y + 6 * L, gClassHeader.teacher);
}
