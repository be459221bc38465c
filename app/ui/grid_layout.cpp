/*
 * Sizes the screen and the scroll bars for the current view: fonts are built at gZoomLevel and
 * measured, then UpdateScrollBars works out from gGridLayout and the client size how many rows and
 * columns fit, clamps the scroll position in gScrollState and hands both bars to Windows.
 * UpdateGridColumnLimit sets gLastColumn for the gradebook or attendance grid before it does so,
 * and ScrollToTodayColumn reads the largestFirstColumn that the last UpdateScrollBars left, so it
 * must follow that call.
 */
#include "app/ui/grid_layout.h"

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/ui/grid_paint.h"
#include "app/ui/main_window.h"

uint32_t gLastRow;
uint32_t gLastColumn;
ScrollState gScrollState;
SCROLLINFO gScrollInfo;

namespace {

int NonNegative(int value)
{
    return value < 0 ? 0 : value;
}

void SetScrollBar(HWND window, int bar, int fit, int largest, int position)
{
    gScrollInfo.cbSize = sizeof gScrollInfo;
    gScrollInfo.fMask = SIF_ALL;
    gScrollInfo.nMin = 0;
    // With the page as wide as what fits, the top position Windows allows is nMax - nPage + 1, the
    // largest first row or column: fit 10 and largest 5 give nMax 14 and a last position of 5.
    gScrollInfo.nMax = fit + largest - 1;
    gScrollInfo.nPage = static_cast<UINT>(fit);
    gScrollInfo.nPos = position;
    SetScrollInfo(window, bar, &gScrollInfo, TRUE);
}

uint32_t DaySlotOf(Date1904 date)
{
    Date1904 yearStart = gTermDates[0].start;
    if (date <= yearStart)
        return 0;
    // Whole days since the first term began; a date on or before that start is slot 0, and a date
    // past the table is the last slot.
    return MinInt((date - yearStart) / SECONDS_PER_DAY, MAX_SCHOOL_DAYS - 1);
}

}  // namespace

void CreateScreenFonts(HWND window)
{
    HDC dc = GetDC(window);
    CreateScreenFontSet(dc, static_cast<int>(gZoomLevel));
    MeasureScreenLayout(dc);
    ReleaseDC(window, dc);
}

void MeasureScreenLayout(HDC dc)
{
    MeasureLayoutMetrics(dc);
    MeasureReportPage(dc);
    if (IsReportView(gViewMode))
        MeasureReportMargins(dc);
}

void UpdateViewLayout(HWND window)
{
    gGridLayout.leftColumnWidth = LeftColumnWidth();
    SetGridMargins();
    if (!IsReportView(gViewMode))
        return;
    HDC dc = GetDC(window);
    MeasureReportPage(dc);
    MeasureReportMargins(dc);
    ReleaseDC(window, dc);
}

void UpdateScrollBars(HWND window)
{
    const GridLayout& g = gGridLayout;
    ScrollState& s = gScrollState;
    // A window smaller than one row or column (a minimised one gets a size of 0) fits none:
    // a negative count would give a scroll page of billions and a first row past the last.
    if (gViewMode == VIEW_GRADEBOOK || gViewMode == VIEW_ATTENDANCE) {
        s.columnsThatFit =
            NonNegative((s.clientWidth - g.leftColumnWidth - g.leftMargin) / g.columnWidth);
        s.rowsThatFit = NonNegative(
            (s.clientHeight - g.rowHeight - g.headerHeight - g.topMargin) / g.rowHeight);
        // The first column may go only as far as keeps the last one in view: last column 20 with 8
        // fitting gives 13, showing columns 13 to 20.
        s.largestFirstColumn =
            MaxInt(0, static_cast<int>(gLastColumn) - s.columnsThatFit + 1);
        s.largestFirstRow = MaxInt(0, static_cast<int>(gLastRow) - s.rowsThatFit + 1);
    } else if (gViewMode == VIEW_SEATING_CHART) {
        int chartColumns = MinInt(gSeatingChart.columns, MAX_SEAT_COLUMNS);
        int chartRows = MinInt(gSeatingChart.rows, MAX_SEAT_ROWS);
        s.columnsThatFit = NonNegative((s.clientWidth - g.leftMargin) / gSeatWidth);
        s.rowsThatFit =
            NonNegative((s.clientHeight - gSeatingHeaderHeight - g.topMargin) / gSeatHeight);
        // Here the counts are of seats rather than last indices, so no one is added.
        s.largestFirstColumn = MaxInt(0, chartColumns - s.columnsThatFit);
        s.largestFirstRow = MaxInt(0, chartRows - s.rowsThatFit);
    } else {
        // Reports scroll one pixel at a time across and one line at a time down; the across limit
        // leaves a line's height of slack past the page width.
        s.verticalStep = g.lineHeight;
        s.horizontalStep = 1;
        s.columnsThatFit = NonNegative(s.clientWidth);
        s.rowsThatFit = NonNegative(s.clientHeight / g.lineHeight);
        s.largestFirstColumn = MaxInt(0, g.pageWidth - s.clientWidth + g.lineHeight);
        s.largestFirstRow =
            MaxInt(0, GetReportHeight() / g.lineHeight - s.rowsThatFit + 1);
        s.firstColumn = MaxInt(0, s.firstColumn);
        s.firstRow = MaxInt(0, s.firstRow);
    }
    s.firstColumn = MinInt(s.firstColumn, s.largestFirstColumn);
    s.firstRow = MinInt(s.firstRow, s.largestFirstRow);
    SetScrollBar(window, SB_HORZ, s.columnsThatFit, s.largestFirstColumn, s.firstColumn);
    SetScrollBar(window, SB_VERT, s.rowsThatFit, s.largestFirstRow, s.firstRow);
}

void UpdateScrollBarsAndRepaint(HWND window)
{
    UpdateScrollBars(window);
    RepaintWindow(window);
}

void UpdateGridColumnLimit(HWND window)
{
    gYearStartWeekday = MondayFirstWeekday(gTermDates[0].start);
    if (gViewMode == VIEW_GRADEBOOK) {
        gLastColumn = MAX_ASSIGNMENTS - 1;
    } else if (gViewMode == VIEW_ATTENDANCE) {
        BuildTermDayColumns();
        uint32_t lastDay = DaySlotOf(gTermDates[gCurrentTerm].end);
        uint32_t column = gDayColumnOfDay[lastDay];
        // The term's last day is not shown when it is no class day: the column before it.
        if (column > 0 && (column >= gDayColumnCount || gDayColumns[column] != lastDay))
            column--;
        gLastColumn = column;
    }
    UpdateScrollBars(window);
}

void ResetScrollPosition()
{
    gScrollState.firstRow = 0;
    gScrollState.firstColumn = 0;
}

void ScrollToTodayColumn(int resetRow)
{
    if (gViewMode != VIEW_GRADEBOOK && gViewMode != VIEW_ATTENDANCE)
        return;
    ScrollState& s = gScrollState;
    s.firstColumn = 0;
    if (gViewMode == VIEW_ATTENDANCE) {
        Date1904 today = GetToday();
        const TermDates& term = gTermDates[gCurrentTerm];
        // Today strictly inside the term scrolls to its column, on or after the term's end to the
        // farthest column, and otherwise the grid stays at the first column.
        if (today > term.start && today < term.end)
            s.firstColumn = MinInt(gDayColumnOfDay[DaySlotOf(today)], s.largestFirstColumn);
        else if (today >= term.end)
            s.firstColumn = s.largestFirstColumn;
    }
    if (resetRow)
        s.firstRow = 0;
}
