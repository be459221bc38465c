#include "app/ui/grid_layout.h"

#include <cstring>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/ui/main_window.h"

GridLayout gGridLayout;
uint32_t gLastRow;
uint32_t gLastColumn;
int32_t gSeatWidth;
int32_t gSeatHeight;
int32_t gSeatingHeaderHeight;
ScrollState gScrollState;
SCROLLINFO gScrollInfo;

namespace {

const int GRID_MARGIN = 2;
const int PAGE_GAP = 16;

void DeleteObjectIfAny(HGDIOBJ object)
{
    if (object != nullptr)
        DeleteObject(object);
}

// Zoom 4 draws at the size asked; 5 and 6 scale it by 5/4 and 6/4 (the integer division
// of a negative height truncates towards zero).
int ZoomedHeight(int height, int zoom)
{
    return zoom == 4 ? height : zoom * height / 4;
}

void DeleteScreenFonts()
{
    GridLayout& g = gGridLayout;
    HGDIOBJ objects[] = {g.dialogFont, g.reportFont, g.verticalFont, g.boldFont,
                         g.italicFont, g.titleFont, g.greyPen, g.blackPen};
    for (HGDIOBJ object : objects)
        DeleteObjectIfAny(object);
    g.dialogFont = g.reportFont = g.verticalFont = g.boldFont = nullptr;
    g.italicFont = g.titleFont = nullptr;
    g.greyPen = g.blackPen = nullptr;
}

int LeftColumnWidth()
{
    const GridLayout& g = gGridLayout;
    int width = g.gradePartWidth + g.rowNumberWidth;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_NAME)
        width += g.nameColumnWidth;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_ID)
        width += g.idColumnWidth;
    return width;
}

void SetGridMargins()
{
    gGridLayout.leftMargin = gGridLayout.topMargin = GRID_MARGIN;
    gGridLayout.rightMargin = gGridLayout.bottomMargin = GRID_MARGIN;
}

// The report page as it shows on screen: paper size at the device's resolution, scaled by
// the class's page scale and the zoom; a scale of 0 is repaired to 100.
void MeasurePageSize(HDC dc)
{
    int dotsX = GetDeviceCaps(dc, LOGPIXELSX);
    int dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    int width = static_cast<int>(static_cast<int64_t>(dotsX) * gPageGeometry.paperWidth / 1000);
    int height =
        static_cast<int>(static_cast<int64_t>(dotsY) * gPageGeometry.paperHeight / 1000);
    if (gPageSettings.scale == 0) {
        gPageSettings.scale = 100;
    } else if (gPageSettings.scale != 100) {
        width = width * 100 / gPageSettings.scale;
        height = height * 100 / gPageSettings.scale;
    }
    int zoom = gGridLayout.zoomLevel;
    gGridLayout.pageWidth = ZoomedHeight(width, zoom);
    gGridLayout.pageHeight = ZoomedHeight(height, zoom);
}

// Report views draw inside the page margins, unscaled by zoom or page scale.
void MeasurePageMargins(HDC dc)
{
    int64_t dotsX = GetDeviceCaps(dc, LOGPIXELSX);
    int64_t dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    gGridLayout.topMargin = static_cast<int32_t>(dotsY * gPageGeometry.top / 1000);
    gGridLayout.leftMargin = static_cast<int32_t>(dotsX * gPageGeometry.left / 1000);
    gGridLayout.rightMargin = static_cast<int32_t>(dotsX * gPageGeometry.right / 1000);
    gGridLayout.bottomMargin = static_cast<int32_t>(dotsY * gPageGeometry.bottom / 1000);
}

int NonNegative(int value)
{
    return value < 0 ? 0 : value;
}

void SetScrollBar(HWND window, int bar, int fit, int largest, int position)
{
    gScrollInfo.cbSize = sizeof gScrollInfo;
    gScrollInfo.fMask = SIF_ALL;
    gScrollInfo.nMin = 0;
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
    return MinInt((date - yearStart) / SECONDS_PER_DAY, MAX_SCHOOL_DAYS - 1);
}

}  // namespace

// The weight and italic flag are set as well as the face name: a system without the styled
// face then still draws bold or italic, and one with it draws the same.
HFONT MakeLayoutFont(const char* face, LONG weight, BYTE italic)
{
    LOGFONTA font = gGridLayout.fontTemplate;
    CopyStringSafe(font.lfFaceName, face);
    font.lfWeight = weight;
    font.lfItalic = italic;
    return CreateFontIndirectA(&font);
}

void CreateScreenFonts(HWND window)
{
    DeleteScreenFonts();
    GridLayout& g = gGridLayout;
    LOGFONTA& font = g.fontTemplate;
    memset(&font, 0, sizeof font);
    HDC dc = GetDC(window);
    int dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    int zoom = static_cast<int>(gZoomLevel);
    g.zoomLevel = zoom;

    font.lfHeight = -MulDiv(8, dotsY, 72);
    g.dialogFont = MakeLayoutFont("Arial Bold", FW_BOLD, FALSE);

    font.lfHeight = ZoomedHeight(font.lfHeight, zoom);
    CopyStringSafe(font.lfFaceName, "Arial");
    g.reportFont = MakeLayoutFont("Arial", 0, FALSE);
    font.lfEscapement = font.lfOrientation = 900;
    g.verticalFont = MakeLayoutFont("Arial", 0, FALSE);
    font.lfEscapement = font.lfOrientation = 0;
    g.boldFont = MakeLayoutFont("Arial Bold", FW_BOLD, FALSE);
    g.italicFont = MakeLayoutFont("Arial Italic", 0, TRUE);

    font.lfHeight = ZoomedHeight(-MulDiv(18, dotsY, 72), zoom);
    g.titleFont = MakeLayoutFont("Arial", 0, FALSE);

    MeasureLayoutMetrics(dc);
    ReleaseDC(window, dc);
    g.greyPen = CreatePen(PS_SOLID, 0, RGB(192, 192, 192));
    g.blackPen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    g.grayBrush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    g.nullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void MeasureLayoutMetrics(HDC dc)
{
    GridLayout& g = gGridLayout;
    TEXTMETRICA metrics;
    SelectObject(dc, g.boldFont);
    GetTextMetricsA(dc, &metrics);
    g.boldLabelWidth = 16 * metrics.tmAveCharWidth;

    SelectObject(dc, g.reportFont);
    GetTextMetricsA(dc, &metrics);
    g.descent = metrics.tmDescent;
    g.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    int a = metrics.tmAveCharWidth;
    g.averageCharWidth = a;
    SetGridMargins();
    g.idColumnWidth = 18 * a;
    g.rowHeight = g.lineHeight + 3 * g.descent;
    g.gradeNumberWidth = 10 * a;
    g.headerHeight = 26 * a;
    g.reportWidth40 = 40 * a;
    g.reportWidth26 = 26 * a;
    g.reportWidth16 = 16 * a;
    g.reportWidth10 = 10 * a;
    g.reportWidth7 = 7 * a;
    g.rowNumberWidth = 7 * a;
    g.columnWidth = 3 * (g.lineHeight + g.descent);
    g.gradePartWidth = 16 * a;
    g.nameColumnWidth = 34 * a;
    g.pageGap = PAGE_GAP;
    gSeatWidth = (17 + 4) * a;
    gSeatHeight = 2 * g.rowHeight;
    gSeatingHeaderHeight = 5 * g.lineHeight;
    g.leftColumnWidth = LeftColumnWidth();

    MeasurePageSize(dc);
    if (IsReportView(gViewMode))
        MeasurePageMargins(dc);
}

void UpdateViewLayout(HWND window)
{
    gGridLayout.leftColumnWidth = LeftColumnWidth();
    SetGridMargins();
    if (!IsReportView(gViewMode))
        return;
    HDC dc = GetDC(window);
    MeasurePageSize(dc);
    MeasurePageMargins(dc);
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
        s.largestFirstColumn =
            MaxInt(0, static_cast<int>(gLastColumn) - s.columnsThatFit + 1);
        s.largestFirstRow = MaxInt(0, static_cast<int>(gLastRow) - s.rowsThatFit + 1);
    } else if (gViewMode == VIEW_SEATING_CHART) {
        int chartColumns = MinInt(gSeatingChart.columns, MAX_SEAT_COLUMNS);
        int chartRows = MinInt(gSeatingChart.rows, MAX_SEAT_ROWS);
        s.columnsThatFit = NonNegative((s.clientWidth - g.leftMargin) / gSeatWidth);
        s.rowsThatFit =
            NonNegative((s.clientHeight - gSeatingHeaderHeight - g.topMargin) / gSeatHeight);
        s.largestFirstColumn = MaxInt(0, chartColumns - s.columnsThatFit);
        s.largestFirstRow = MaxInt(0, chartRows - s.rowsThatFit);
    } else {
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

void UpdateGridColumnLimit(HWND window)
{
    CalendarTime start;
    Date1904ToSystemTime(gTermDates[0].start, &start);
    gYearStartWeekday = start.dayOfWeek == 0 ? 6 : start.dayOfWeek - 1;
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
        if (today > term.start && today < term.end)
            s.firstColumn = MinInt(gDayColumnOfDay[DaySlotOf(today)], s.largestFirstColumn);
        else if (today >= term.end)
            s.firstColumn = s.largestFirstColumn;
    }
    if (resetRow)
        s.firstRow = 0;
}
