// Everything the main window draws is measured in pixels from a few metrics of the report
// font: the screen fonts and pens by zoom, the grid layout derived from a device context,
// and the scroll state of the views.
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
    HBRUSH grayBrush;          // stock brushes kept beside the pens
    HBRUSH nullBrush;
};
extern GridLayout gGridLayout;

// The last student row and grid column of the current view that scrolling reaches.
extern uint32_t gLastRow;
extern uint32_t gLastColumn;

// Seating-chart geometry.
extern int32_t gSeatWidth;          // 21 x average character width
extern int32_t gSeatHeight;         // 2 x row height
extern int32_t gSeatingHeaderHeight;  // 5 x line height

// Scroll position and ranges of the views. Steps are pixels per scroll unit in the report
// views; rows and columns are grid rows and columns (seats in the chart) elsewhere.
struct ScrollState {
    int32_t largestFirstRow;
    int32_t clientHeight;
    int32_t verticalStep;
    int32_t firstRow;
    int32_t horizontalStep;
    int32_t firstColumn;
    int32_t rowsThatFit;
    int32_t clientWidth;
    int32_t columnsThatFit;
    int32_t largestFirstColumn;
};
extern ScrollState gScrollState;
extern SCROLLINFO gScrollInfo;   // reused for every scroll-bar call

// A font from the layout's font template with the face and style given (the screen's fonts,
// and the printer's while printing).
HFONT MakeLayoutFont(const char* face, LONG weight, BYTE italic);

void CreateScreenFonts(HWND window);
void MeasureLayoutMetrics(HDC dc);
void UpdateViewLayout(HWND window);
void UpdateScrollBars(HWND window);
void UpdateGridColumnLimit(HWND window);
void ResetScrollPosition();
void ScrollToTodayColumn(int resetRow);
