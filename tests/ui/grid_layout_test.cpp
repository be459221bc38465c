// Screen fonts by zoom, the layout metrics measured from them, and the scroll ranges of
// each kind of view. Every expected metric is worked out here from the report font as the
// screen measures it, never from fixed pixel counts.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/model/calendar.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/page_setup.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "tests/ui/window_test.h"

namespace {

struct FontMetrics {
    TEXTMETRICA text;
    std::string face;
    LOGFONTA logFont;
};

FontMetrics Measure(HFONT font)
{
    FontMetrics metrics = {};
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsA(dc, &metrics.text);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    metrics.face = face;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    GetObjectA(font, sizeof metrics.logFont, &metrics.logFont);
    return metrics;
}

int ScreenDpiY()
{
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}

int ScreenDpiX()
{
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return dpi;
}

SCROLLINFO ScrollBar(HWND window, int bar)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window, bar, &info);
    return info;
}

void Resize(HWND window, int width, int height)
{
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
}

using GridLayoutTest = WindowTest;

TEST_F(GridLayoutTest, FontsAreArialAtTheZoomedSize)
{
    // Zoom 4 is the unzoomed size, so the loop checks the plain size and two enlarged ones; each
    // pass builds a fresh window after writing the zoom text so the layout is measured again.
    const uint32_t zooms[] = {4, 5, 6};
    for (uint32_t zoom : zooms) {
        WriteZoomText(std::to_string(zoom).c_str());
        CreateWindowUnderTest();
        const GridLayout& g = gGridLayout;
        // LOGFONT heights are negative for a character height in pixels. At 96 dpi, MulDiv(8, 96,
        // 72) rounds 10.67 to 11, so eight is -11; zoom 6 then gives 6 * -11 / 4 = -16, because
        // integer division truncates toward zero.
        int eight = -MulDiv(8, ScreenDpiY(), 72);
        int zoomed = zoom == 4 ? eight : static_cast<int>(zoom) * eight / 4;
        // The title works the same way from 18 points: at 96 dpi title is -24 and zoom 5 gives
        // -30.
        int title = -MulDiv(18, ScreenDpiY(), 72);
        int zoomedTitle = zoom == 4 ? title : static_cast<int>(zoom) * title / 4;

        // The face and weight come from the measured text metrics, while lfHeight is the height
        // the font was created with, so the expected heights are compared without the system's
        // rounding.
        FontMetrics report = Measure(g.reportFont);
        EXPECT_EQ(report.face, "Arial") << zoom;
        EXPECT_EQ(report.logFont.lfHeight, zoomed) << zoom;
        EXPECT_LT(report.text.tmWeight, FW_BOLD);
        EXPECT_FALSE(report.text.tmItalic);

        FontMetrics dialog = Measure(g.dialogFont);
        // The dialog font keeps the 8-point height at every zoom, unlike the report, bold, italic,
        // vertical and title fonts.
        EXPECT_EQ(dialog.logFont.lfHeight, eight) << "never zoomed";
        EXPECT_GE(dialog.text.tmWeight, FW_BOLD);

        FontMetrics bold = Measure(g.boldFont);
        EXPECT_EQ(bold.logFont.lfHeight, zoomed);
        EXPECT_GE(bold.text.tmWeight, FW_BOLD);
        FontMetrics italic = Measure(g.italicFont);
        EXPECT_EQ(italic.logFont.lfHeight, zoomed);
        EXPECT_TRUE(italic.text.tmItalic);
        FontMetrics vertical = Measure(g.verticalFont);
        EXPECT_EQ(vertical.logFont.lfHeight, zoomed);
        // Escapement and orientation are in tenths of a degree, so 900 is text turned a quarter
        // turn for vertical labels.
        EXPECT_EQ(vertical.logFont.lfEscapement, 900);
        EXPECT_EQ(vertical.logFont.lfOrientation, 900);
        FontMetrics titleFont = Measure(g.titleFont);
        EXPECT_EQ(titleFont.logFont.lfHeight, zoomedTitle);
        EXPECT_EQ(titleFont.face, "Arial");

        // The same LOGPEN is reused for both pens; each GetObjectA call overwrites it before its
        // colour is checked.
        LOGPEN pen;
        GetObjectA(g.greyPen, sizeof pen, &pen);
        EXPECT_EQ(pen.lopnColor, RGB(192, 192, 192));
        GetObjectA(g.blackPen, sizeof pen, &pen);
        EXPECT_EQ(pen.lopnColor, RGB(0, 0, 0));
        DestroyWindowUnderTest();
    }
}

TEST_F(GridLayoutTest, MetricsFollowTheMeasuredReportFont)
{
    CreateWindowUnderTest();
    const GridLayout& g = gGridLayout;
    TEXTMETRICA report = Measure(g.reportFont).text;
    TEXTMETRICA bold = Measure(g.boldFont).text;
    int line = report.tmHeight + report.tmExternalLeading;
    int d = report.tmDescent;
    int a = report.tmAveCharWidth;
    ASSERT_GT(a, 0);
    EXPECT_EQ(g.lineHeight, line);
    EXPECT_EQ(g.descent, d);
    EXPECT_EQ(g.averageCharWidth, a);
    EXPECT_EQ(g.rowHeight, line + 3 * d);
    EXPECT_EQ(g.columnWidth, 3 * (line + d));
    EXPECT_EQ(g.idColumnWidth, 18 * a);
    EXPECT_EQ(g.nameColumnWidth, 34 * a);
    EXPECT_EQ(g.gradePartWidth, 16 * a);
    EXPECT_EQ(g.rowNumberWidth, 7 * a);
    EXPECT_EQ(g.gradeNumberWidth, 10 * a);
    EXPECT_EQ(g.headerHeight, 26 * a);
    EXPECT_EQ(g.reportWidth40, 40 * a);
    EXPECT_EQ(g.reportWidth26, 26 * a);
    EXPECT_EQ(g.reportWidth16, 16 * a);
    EXPECT_EQ(g.reportWidth10, 10 * a);
    EXPECT_EQ(g.reportWidth7, 7 * a);
    // Only this width follows the bold font's average width; every other width is a multiple of
    // the report font's.
    EXPECT_EQ(g.boldLabelWidth, 16 * bold.tmAveCharWidth);
    EXPECT_EQ(gSeatWidth, 21 * a);
    EXPECT_EQ(gSeatHeight, 2 * g.rowHeight);
    EXPECT_EQ(gSeatingHeaderHeight, 5 * line);
    EXPECT_EQ(g.leftMargin, 2);
    EXPECT_EQ(g.topMargin, 2);
    EXPECT_EQ(g.pageGap, 16);
    // A new class shows names: row number, name and grade parts.
    EXPECT_EQ(g.leftColumnWidth, (7 + 34 + 16) * a);
}

TEST_F(GridLayoutTest, LeftColumnFollowsTheDisplayFlags)
{
    CreateWindowUnderTest();
    int a = gGridLayout.averageCharWidth;
    struct Case {
        uint16_t flags;
        int characters;
    };
    // The character counts add up from the widths checked above: row number 7 plus grade part 16
    // gives 23, the name adds 34 for 57, the ID adds 18 for 41, and both give 75.
    const Case cases[] = {{0, 23}, {DISPLAY_SHOW_NAME, 57}, {DISPLAY_SHOW_ID, 41},
                          {DISPLAY_SHOW_NAME | DISPLAY_SHOW_ID, 75}};
    for (const Case& c : cases) {
        // The bits under the mask are cleared and the case's flags are set, so other display flags
        // stay as they were between cases.
        gClassHeader.displayFlags =
            static_cast<uint16_t>((gClassHeader.displayFlags & ~0x60) | c.flags);
        // Changing the flags alone does not move the left column; the layout is rebuilt before the
        // width is read.
        UpdateViewLayout(window_);
        EXPECT_EQ(gGridLayout.leftColumnWidth, c.characters * a) << c.flags;
    }
}

TEST_F(GridLayoutTest, ZoomSixIsOneAndAHalfTimesZoomFour)
{
    CreateWindowUnderTest();
    // The small layout is copied by value because the second window rebuilds gGridLayout, while
    // large only refers to the rebuilt global.
    GridLayout small = gGridLayout;
    int smallSeat = gSeatWidth;
    DestroyWindowUnderTest();
    WriteZoomText("6");
    CreateWindowUnderTest();
    const GridLayout& large = gGridLayout;
    // Within the rounding of the font sizes the system picks.
    auto close = [](int actual, int expected, int slack) {
        return std::abs(actual - expected) <= slack;
    };
    EXPECT_TRUE(close(large.lineHeight, small.lineHeight * 3 / 2, 2))
        << small.lineHeight << " " << large.lineHeight;
    EXPECT_TRUE(close(large.rowHeight, small.rowHeight * 3 / 2, 4));
    EXPECT_TRUE(close(large.columnWidth, small.columnWidth * 3 / 2, 6));
    // The seat is 21 average widths, so a one-pixel rounding in the average width moves it by up
    // to 21 pixels.
    EXPECT_TRUE(close(gSeatWidth, smallSeat * 3 / 2, 21));
    EXPECT_GT(large.lineHeight, small.lineHeight);
}

TEST_F(GridLayoutTest, GridScrollRangesCoverEveryRowAndColumn)
{
    CreateWindowUnderTest();
    const GridLayout& g = gGridLayout;
    const int sizes[][2] = {{1000, 700}, {640, 480}, {1800, 1400}};
    for (const auto& size : sizes) {
        Resize(window_, size[0], size[1]);
        // The expected counts use the client size the window stored, not the size passed to
        // Resize.
        int width = gScrollState.clientWidth;
        int height = gScrollState.clientHeight;
        // A partial column or row does not count. With width 1000, a left column of 399 and a
        // column of 57, (1000 - 399 - 2) / 57 gives 10 columns. The extra rowHeight subtracted for
        // rows leaves room for one row besides the header band.
        int columns = (width - g.leftColumnWidth - g.leftMargin) / g.columnWidth;
        int rows = (height - g.rowHeight - g.headerHeight - g.topMargin) / g.rowHeight;
        ASSERT_GT(columns, 0);
        ASSERT_GT(rows, 0);
        SCROLLINFO horizontal = ScrollBar(window_, SB_HORZ);
        SCROLLINFO vertical = ScrollBar(window_, SB_VERT);
        EXPECT_EQ(horizontal.nMin, 0);
        // The maximum of 149 spans 150 assignment columns and 249 spans 250 student rows, whatever
        // the window size; only the page sizes change.
        EXPECT_EQ(horizontal.nMax, 149);
        EXPECT_EQ(horizontal.nPage, static_cast<UINT>(columns));
        EXPECT_EQ(vertical.nMin, 0);
        EXPECT_EQ(vertical.nMax, 249);
        EXPECT_EQ(vertical.nPage, static_cast<UINT>(rows));
        // The largest first column leaves the last page full: with 10 columns fitting it is 140.
        EXPECT_EQ(gScrollState.largestFirstColumn, 150 - columns);
        EXPECT_EQ(gScrollState.largestFirstRow, 250 - rows);
    }
}

TEST_F(GridLayoutTest, NarrowOrMinimisedWindowFitsNothing)
{
    CreateWindowUnderTest();
    // A width five pixels wider than the left column, a zero size and a ten-pixel square all leave
    // less than one column's width for the grid.
    const int sizes[][2] = {{gGridLayout.leftColumnWidth + 5, 600}, {0, 0}, {10, 10}};
    for (const auto& size : sizes) {
        gScrollState.firstRow = 40;
        gScrollState.firstColumn = 12;
        // Nothing fits, yet the first column keeps its value of 12 rather than being reset.
        Resize(window_, size[0], size[1]);
        SCROLLINFO horizontal = ScrollBar(window_, SB_HORZ);
        EXPECT_EQ(gScrollState.columnsThatFit, 0) << size[0];
        EXPECT_EQ(horizontal.nMax, 149);
        EXPECT_EQ(horizontal.nPage, 0u);
        // The first row and column never move past the last student and assignment.
        EXPECT_LE(gScrollState.largestFirstRow, 250);
        EXPECT_LE(gScrollState.largestFirstColumn, 150);
        EXPECT_EQ(gScrollState.firstColumn, 12);
    }
    SCROLLINFO vertical = ScrollBar(window_, SB_VERT);
    EXPECT_EQ(vertical.nMax, 249);
    EXPECT_EQ(vertical.nPage, 0u);
}

TEST_F(GridLayoutTest, FirstRowAndColumnAreKeptInRange)
{
    CreateWindowUnderTest();
    // These positions lie past the largest first row and column for a 1000 by 700 window, so the
    // resize must pull both back and move the vertical thumb with them.
    gScrollState.firstRow = 245;
    gScrollState.firstColumn = 148;
    Resize(window_, 1000, 700);
    EXPECT_EQ(gScrollState.firstRow, gScrollState.largestFirstRow);
    EXPECT_EQ(gScrollState.firstColumn, gScrollState.largestFirstColumn);
    EXPECT_EQ(ScrollBar(window_, SB_VERT).nPos, gScrollState.largestFirstRow);
}

TEST_F(GridLayoutTest, SeatingChartScrollsBySeats)
{
    CreateWindowUnderTest();
    gViewMode = VIEW_SEATING_CHART;
    gSeatingChart.rows = 6;
    gSeatingChart.columns = 8;
    int columnsFit = 3;
    int rowsFit = 2;
    // The extra half seat is too narrow to count, so exactly three seats fit across; the one spare
    // pixel in the height likewise leaves two seat rows.
    int width = gGridLayout.leftMargin + columnsFit * gSeatWidth + gSeatWidth / 2;
    int height = gSeatingHeaderHeight + gGridLayout.topMargin + rowsFit * gSeatHeight + 1;
    Resize(window_, width, height);
    SCROLLINFO horizontal = ScrollBar(window_, SB_HORZ);
    SCROLLINFO vertical = ScrollBar(window_, SB_VERT);
    EXPECT_EQ(horizontal.nPage, static_cast<UINT>(columnsFit));
    // In the seating chart the maxima follow the chart's size, columns - 1 = 7 and rows - 1 = 5,
    // not the gradebook's 150 by 250.
    EXPECT_EQ(horizontal.nMax, 7);
    EXPECT_EQ(vertical.nPage, static_cast<UINT>(rowsFit));
    EXPECT_EQ(vertical.nMax, 5);

    // The whole chart fits: no range beyond the seats shown.
    Resize(window_, 20 * gSeatWidth, 20 * gSeatHeight);
    EXPECT_EQ(gScrollState.largestFirstColumn, 0);
    EXPECT_EQ(gScrollState.largestFirstRow, 0);
    // gViewMode is a global set above, so the gradebook view is put back before the test ends.
    gViewMode = VIEW_GRADEBOOK;
}

TEST_F(GridLayoutTest, ReportViewsLayOutThePageOnScreen)
{
    CreateWindowUnderTest();
    // The page values are multiplied by dpi and divided by 1000, which makes them thousandths of
    // an inch: at 96 dpi a width of 8500 is 816 pixels and a left margin of 750 is 72.
    gPageGeometry = PageGeometry{750, 1000, 500, 1250, 11000, 8500};
    gPageSettings.scale = 0;
    gViewMode = VIEW_CLASS_GRADES;
    UpdateViewLayout(window_);
    const GridLayout& g = gGridLayout;
    int dpiX = ScreenDpiX();
    int dpiY = ScreenDpiY();
    // A scale of 0 is repaired to 100.
    EXPECT_EQ(gPageSettings.scale, 100);
    EXPECT_EQ(g.pageWidth, dpiX * 8500 / 1000);
    EXPECT_EQ(g.pageHeight, dpiY * 11000 / 1000);
    EXPECT_EQ(g.leftMargin, dpiX * 750 / 1000);
    EXPECT_EQ(g.topMargin, dpiY * 1000 / 1000);
    EXPECT_EQ(g.rightMargin, dpiX * 500 / 1000);
    EXPECT_EQ(g.bottomMargin, dpiY * 1250 / 1000);

    gPageSettings.scale = 80;
    UpdateViewLayout(window_);
    // The scale is applied after the dpi conversion, and a smaller scale widens the page: 816 *
    // 100 / 80 = 1020 at 96 dpi.
    EXPECT_EQ(g.pageWidth, dpiX * 8500 / 1000 * 100 / 80);

    // Showing or hiding a bar resizes the client area again: the ranges follow the size
    // the window settles at.
    Resize(window_, 400, 300);
    int width = gScrollState.clientWidth;
    int height = gScrollState.clientHeight;
    SCROLLINFO horizontal = ScrollBar(window_, SB_HORZ);
    SCROLLINFO vertical = ScrollBar(window_, SB_VERT);
    // Report views scroll across by pixels, and the range ends a line height past the page's right
    // edge; it never goes below zero when the page is narrower than the window.
    int largestColumn = MaxInt(0, g.pageWidth - width + g.lineHeight);
    EXPECT_EQ(horizontal.nPage, static_cast<UINT>(width));
    EXPECT_EQ(gScrollState.largestFirstColumn, largestColumn);
    // The maximum is chosen so that nMax - nPage + 1 equals the largest first column.
    EXPECT_EQ(horizontal.nMax, width + largestColumn - 1);
    // Vertically a page is counted in whole text lines, matching the vertical step of one line
    // height.
    EXPECT_EQ(vertical.nPage, static_cast<UINT>(height / g.lineHeight));
    EXPECT_EQ(gScrollState.verticalStep, g.lineHeight);
    EXPECT_EQ(gScrollState.horizontalStep, 1);

    // Back in the grid the margins are the grid's again.
    gViewMode = VIEW_GRADEBOOK;
    UpdateViewLayout(window_);
    EXPECT_EQ(g.leftMargin, 2);
    // The bottom margin is checked as well as the left because the report view set it from the
    // page geometry.
    EXPECT_EQ(g.bottomMargin, 2);
}

TEST_F(GridLayoutTest, AttendanceGridEndsOnTheTermsLastClassDay)
{
    CreateWindowUnderTest();
    // The first term runs from Monday 2026-08-31 to Saturday 2026-10-31; Saturday is no
    // class day, so the last column is Friday 2026-10-30.
    gTermDates[0].start = Noon(2026, 8, 31);
    gTermDates[0].end = Noon(2026, 10, 31);
    gCurrentTerm = 0;
    gViewMode = VIEW_ATTENDANCE;
    UpdateGridColumnLimit(window_);
    EXPECT_EQ(gYearStartWeekday, 0u);
    // Day numbers count whole days from the term's start, so this is the offset of the Friday
    // before the term's last day.
    uint32_t friday = (Noon(2026, 10, 30) - Noon(2026, 8, 31)) / SECONDS_PER_DAY;
    // gDayColumns maps a column to its day offset, so the last column must hold that Friday, and
    // the horizontal maximum must equal the last column.
    EXPECT_EQ(gDayColumns[gLastColumn], friday);
    EXPECT_EQ(gLastColumn, gDayColumnCount - 1);
    EXPECT_EQ(ScrollBar(window_, SB_HORZ).nMax, static_cast<int>(gLastColumn));

    // Today (2026-10-14) lies inside the term: the grid starts at today's column, or as
    // far right as it can go.
    Resize(window_, 1000, 700);
    ScrollToTodayColumn(1);
    uint32_t today = (Noon(2026, 10, 14) - Noon(2026, 8, 31)) / SECONDS_PER_DAY;
    // gDayColumnOfDay maps a day offset back to its column; the scroll may not pass the largest
    // first column, hence the smaller of the two.
    EXPECT_EQ(gScrollState.firstColumn,
              MinInt(gDayColumnOfDay[today], gScrollState.largestFirstColumn));
    EXPECT_EQ(gScrollState.firstRow, 0);

    gViewMode = VIEW_GRADEBOOK;
    UpdateGridColumnLimit(window_);
    // Leaving attendance restores the gradebook's 150 columns, whose last index is 149.
    EXPECT_EQ(gLastColumn, 149u);
}

}  // namespace
