#include "app/reports/report_dispatch_win32.h"

#include <cstring>

#include "app/drawing/device_layout.h"
#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/class_grades_report_win32.h"
#include "app/reports/page_setup.h"

int32_t gLastReportPage;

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
    return m;
}

void MeasureReportPage(HDC dc)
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
    gGridLayout.pageWidth = ZoomedSize(width, zoom);
    gGridLayout.pageHeight = ZoomedSize(height, zoom);
}

void MeasureReportMargins(HDC dc)
{
    int64_t dotsX = GetDeviceCaps(dc, LOGPIXELSX);
    int64_t dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    gGridLayout.topMargin = static_cast<int32_t>(dotsY * gPageGeometry.top / 1000);
    gGridLayout.leftMargin = static_cast<int32_t>(dotsX * gPageGeometry.left / 1000);
    gGridLayout.rightMargin = static_cast<int32_t>(dotsX * gPageGeometry.right / 1000);
    gGridLayout.bottomMargin = static_cast<int32_t>(dotsY * gPageGeometry.bottom / 1000);
}

int GetLastReportPage()
{
    return CountLastReportPage(CurrentReportMetrics(), gViewMode);
}

int GetReportHeight()
{
    gLastReportPage = GetLastReportPage();
    return (gLastReportPage + 1) * gGridLayout.pageHeight;
}

bool HasReportPainter(ViewMode view)
{
    return view == VIEW_CLASS_GRADES;
}

void PaintReportPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    SelectObject(dc, gGridLayout.reportFont);
    switch (gViewMode) {
    case VIEW_CLASS_GRADES:
        PaintClassGradesPage(dc, clip, page, left, top);
        break;
    default:
        // The other views' painters are not written yet: their pages stay blank.
        break;
    }
}

bool BlockMeetsClip(const RECT& clip, int x, int y, int height)
{
    return x <= clip.right && y <= clip.bottom && y + height >= clip.top;
}

void DrawReportText(HDC dc, int x, int y, const char* text)
{
    TextOutA(dc, x, y, text, static_cast<int>(strlen(text)));
}

void DrawReportTextRight(HDC dc, int right, int y, const char* text)
{
    DrawReportText(dc, right - GetTextWidth(dc, text), y, text);
}

void CutTextToWidth(HDC dc, const char* text, char* cut, size_t size, int width)
{
    CopyStringSafe(cut, size, text);
    FitTextToWidth(dc, cut, size, width);
}

void PaintClassListHeader(HDC dc, const RECT& clip, int x, int y)
{
    const GridLayout& g = gGridLayout;
    int L = g.lineHeight;
    if (!BlockMeetsClip(clip, x, y, CLASS_LIST_HEADER_LINES * L))
        return;
    char text[sizeof gClassHeader.subject + sizeof gTermNames[0] + 8];
    SelectObject(dc, g.titleFont);
    int width = g.pageWidth - 4 * g.averageCharWidth - g.leftMargin - g.rightMargin;
    CutTextToWidth(dc, gClassHeader.school, text, sizeof text, width);
    DrawReportText(dc, x, y, text);
    SelectObject(dc, g.reportFont);

    CalendarTime today;
    GetLocalDateAtNoon(&today);
    text[0] = 0;
    FormatLongDate(today, text, sizeof text);
    DrawReportText(dc, x, y + 4 * L, text);

    CopyStringSafe(text, gClassHeader.subject);
    if (gClassHeader.lastTermIndex != LAYOUT_ONE_TERM && IsTermIndex(gCurrentTerm)) {
        AppendStringSafe(text, "  (");
        AppendStringSafe(text, gTermNames[gCurrentTerm]);
        AppendStringSafe(text, ")");
    }
    DrawReportText(dc, x, y + 5 * L, text);
    DrawReportText(dc, x, y + 6 * L, gClassHeader.teacher);
}
