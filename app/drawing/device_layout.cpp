/*
 * Builds the screen's or the printer's fonts and pens into gGridLayout, then derives every pixel
 * metric from the report font. A font set has to exist before MeasureLayoutMetrics runs on the
 * same DC, because that function selects boldFont and then reportFont. MakeLayoutFont copies the
 * shared fontTemplate, so BuildFontSet shapes each font by changing the template between calls.
 * LeftColumnWidth reflects gClassHeader's display flags as they are at the moment it runs.
 */
#include "app/drawing/device_layout.h"

#include <cstring>

#include "app/drawing/text_measure.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

GridLayout gGridLayout;
int32_t gSeatWidth;
int32_t gSeatHeight;
int32_t gSeatingHeaderHeight;

namespace {

const int GRID_MARGIN = 2;
const int PAGE_GAP = 16;

// The report font and its vertical, bold and italic forms at bodyHeight, and the title font
// at titleHeight (character heights in the device's pixels, negative as LOGFONTA takes them).
void BuildFontSet(LONG bodyHeight, LONG titleHeight)
{
    GridLayout& g = gGridLayout;
    LOGFONTA& font = g.fontTemplate;
    memset(&font, 0, sizeof font);
    font.lfHeight = bodyHeight;
    g.reportFont = MakeLayoutFont("Arial", 0, FALSE);
    // 900 tenths of a degree turns the text a quarter turn. Both fields go back to 0 before the
    // bold and italic fonts are made, or those fonts would come out rotated too.
    font.lfEscapement = font.lfOrientation = 900;
    g.verticalFont = MakeLayoutFont("Arial", 0, FALSE);
    font.lfEscapement = font.lfOrientation = 0;
    g.boldFont = MakeLayoutFont("Arial Bold", FW_BOLD, FALSE);
    g.italicFont = MakeLayoutFont("Arial Italic", 0, TRUE);
    font.lfHeight = titleHeight;
    g.titleFont = MakeLayoutFont("Arial", 0, FALSE);
}

}  // namespace

int ZoomedSize(int size, int zoom)
{
    // The arithmetic is integer: a body height of -11 gives -55 / 4 = -13 at zoom 5 and -66 / 4 =
    // -16 at zoom 6.
    return zoom == 4 ? size : zoom * size / 4;
}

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

void CreateScreenFontSet(HDC dc, int zoom)
{
    DeleteLayoutFonts();
    GridLayout& g = gGridLayout;
    int dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    g.zoomLevel = zoom;
    // MulDiv rounds: 8 points at 96 dots per inch is 768 / 72 = 10.67, so -11 pixels.
    LONG body = -MulDiv(8, dotsY, 72);
    BuildFontSet(ZoomedSize(body, zoom), ZoomedSize(-MulDiv(18, dotsY, 72), zoom));
    // BuildFontSet left the template at the zoomed title height. Setting it back to the unzoomed
    // body height keeps the dialog font independent of the zoom.
    g.fontTemplate.lfHeight = body;
    g.dialogFont = MakeLayoutFont("Arial Bold", FW_BOLD, FALSE);
    g.greyPen = CreatePen(PS_SOLID, 0, RGB(192, 192, 192));
    g.blackPen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    g.grayBrush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    g.nullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CreatePrinterFontSet(HDC printer, int scale)
{
    GridLayout& g = gGridLayout;
    int dotsX = GetDeviceCaps(printer, LOGPIXELSX);
    int dotsY = GetDeviceCaps(printer, LOGPIXELSY);
    BuildFontSet(-MulDiv(9, dotsY, 72) * scale / 100, -MulDiv(18, dotsY, 72) * scale / 100);
    g.dialogFont = nullptr;
    g.greyPen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // At 600 dots per inch and scale 100 the black pen is 600 / 75 = 8 pixels wide.
    g.blackPen = CreatePen(PS_SOLID, MinInt(dotsX, dotsY) / 75 * scale / 100, RGB(0, 0, 0));
}

void DeleteLayoutFonts()
{
    GridLayout& g = gGridLayout;
    HGDIOBJ objects[] = {g.dialogFont, g.reportFont, g.verticalFont, g.boldFont,
                         g.italicFont, g.titleFont, g.greyPen, g.blackPen};
    // Null handles are skipped, so a call made before any set exists, or a second call, deletes
    // nothing. The stock brushes are not in the list.
    for (HGDIOBJ object : objects) {
        if (object != nullptr)
            DeleteObject(object);
    }
    g.dialogFont = g.reportFont = g.verticalFont = g.boldFont = nullptr;
    g.italicFont = g.titleFont = nullptr;
    g.greyPen = g.blackPen = nullptr;
}

void MeasureLayoutMetrics(HDC dc)
{
    GridLayout& g = gGridLayout;
    TEXTMETRICA metrics;
    // The bold font is measured first so that the report font stays selected afterwards, and the
    // GetTextWidth calls below measure in it.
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
    // With a line height of 14 and a descent of 3, a row is 14 + 9 = 23 pixels and columnWidth is
    // 3 x 17 = 51.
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
    g.shortDateWidth = GetTextWidth(dc, "May 99");
    g.shortDateStep = GetTextWidth(dc, "May 99       ");
    gSeatWidth = (17 + 4) * a;
    gSeatHeight = 2 * g.rowHeight;
    gSeatingHeaderHeight = 5 * g.lineHeight;
    g.leftColumnWidth = LeftColumnWidth();
}

void SetGridMargins()
{
    gGridLayout.leftMargin = gGridLayout.topMargin = GRID_MARGIN;
    gGridLayout.rightMargin = gGridLayout.bottomMargin = GRID_MARGIN;
}

int LeftColumnWidth()
{
    const GridLayout& g = gGridLayout;
    // With an average character width of 7, the name part shown and the ID part hidden, the width
    // is 112 + 49 + 238 = 399.
    int width = g.gradePartWidth + g.rowNumberWidth;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_NAME)
        width += g.nameColumnWidth;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_ID)
        width += g.idColumnWidth;
    return width;
}
