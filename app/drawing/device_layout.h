// What paints on a device, the grids' and the reports' alike, is measured in pixels from a
// few metrics of the report font: the layout of the device in use (the screen, or the printer
// while printing) with the fonts and pens it was measured with, and the one builder of the
// screen's and the printer's font sets.
#pragma once

#include <windows.h>

#include <cstdint>

// The pixel metrics of one device context (the screen, or the printer while printing),
// with the fonts and pens they were measured with.
struct GridLayout {
    HFONT dialogFont;        // "Arial Bold" 8 points, not zoomed (the About box)
    int32_t idColumnWidth;   // 18 x average character width
    int32_t leftColumnWidth; // row number + grade part, + name and ID parts when shown
    int32_t rowHeight;       // line height + 3 x descent
    HFONT boldFont;
    int32_t pageHeight;      // report page on screen
    int32_t pageWidth;
    HFONT reportFont;        // "Arial" at the zoomed size: the grids, the chart, the reports
    HPEN greyPen;
    HPEN blackPen;
    HFONT italicFont;        // rows at or past the student count
    HFONT titleFont;         // "Arial" 18 points x zoom / 4
    int32_t gradeNumberWidth;  // 10 x average character width
    int32_t headerHeight;      // 26 x average character width: the vertical column headings
    int32_t reportWidth40;
    int32_t reportWidth26;
    int32_t reportWidth16;
    int32_t reportWidth10;
    int32_t reportWidth7;
    LOGFONTA fontTemplate;
    int32_t rowNumberWidth;    // 7 x average character width: the "#" part of the left column
    int32_t zoomLevel;
    int32_t columnWidth;       // 3 x (line height + descent)
    int32_t descent;
    int32_t lineHeight;        // tmHeight + tmExternalLeading
    int32_t averageCharWidth;
    int32_t boldLabelWidth;    // 16 x the bold font's average character width
    int32_t gradePartWidth;    // 16 x average character width
    int32_t nameColumnWidth;   // 34 x average character width
    HFONT verticalFont;        // the report font turned 90 degrees
    int32_t leftMargin;        // 2 in the grids and the chart; the page margins in reports
    int32_t topMargin;
    int32_t rightMargin;
    int32_t bottomMargin;
    int32_t pageGap;           // 16: the grey desk between report pages on screen
    int32_t shortDateWidth;    // "May 99": a compact date of the reports' lists
    int32_t shortDateStep;     // "May 99" and seven blanks: from one listed date to the next
    HBRUSH grayBrush;          // stock brushes kept beside the pens
    HBRUSH nullBrush;
};
extern GridLayout gGridLayout;

// Seating-chart geometry.
extern int32_t gSeatWidth;          // 21 x average character width
extern int32_t gSeatHeight;         // 2 x row height
extern int32_t gSeatingHeaderHeight;  // 5 x line height

// A size at a zoom level: zoom 4 keeps it, 5 and 6 scale it by 5/4 and 6/4 (the integer
// division of a negative height truncates towards zero).
int ZoomedSize(int size, int zoom);

// A font from the layout's font template with the face and style given.
HFONT MakeLayoutFont(const char* face, LONG weight, BYTE italic);

// The screen's font set on the screen's DC at the zoom level (4 to 6): the old set deleted,
// "Arial" 8 points zoomed and its vertical, bold and italic forms, the 18-point title font,
// the unzoomed dialog font, the grey and black pens and the stock brushes.
void CreateScreenFontSet(HDC dc, int zoom);

// The printer's font set at the report scale (percent): 9 points and its forms, the
// 18-point title font, both scaled, no dialog font, and pens as wide as the printer's
// resolution asks. The set in place is not deleted: printing keeps the screen's aside.
void CreatePrinterFontSet(HDC printer, int scale);

// Deletes the fonts and pens of the layout and clears their handles.
void DeleteLayoutFonts();

// The layout's metrics from its fonts on dc, the grid margins, and the left column's width for
// the class's display switches (the page's size and margins are the report layout's).
void MeasureLayoutMetrics(HDC dc);

// The grids' margins, and the width of their left column: row number and grade parts, with
// the name and ID parts the class shows.
void SetGridMargins();
int LeftColumnWidth();
