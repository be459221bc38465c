// The layout of the main window's views: the screen's font set and metrics at the window's
// zoom (app/drawing/device_layout.h), the report page laid out on the screen, the last row and
// column of the grids, and the scroll state of the views.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/drawing/device_layout.h"

// The last student row and grid column of the current view that scrolling reaches.
extern uint32_t gLastRow;
extern uint32_t gLastColumn;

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

// The screen's font set at gZoomLevel, and the screen's layout measured on the window's DC.
void CreateScreenFonts(HWND window);
// The layout's metrics on the screen's DC, with the report page of a report view.
void MeasureScreenLayout(HDC dc);
void UpdateViewLayout(HWND window);
void UpdateScrollBars(HWND window);
// The end of every change that can move the first row or column (a layout, a term, a view,
// a zoom): the bars first, which fit the first row and column into the view's new ranges,
// then the paint, so that the screen shows the cells that clicks and keys then reach.
void UpdateScrollBarsAndRepaint(HWND window);
void UpdateGridColumnLimit(HWND window);
void ResetScrollPosition();
void ScrollToTodayColumn(int resetRow);
