// Painting of the main window: the gradebook and attendance grids, the report pages placed on
// the grey desk, the repaint routines that edits and drags use for single rows, columns,
// cells and seats.
#pragma once

#include <windows.h>

// WM_PAINT: the current view into the window's paint rectangle.
void PaintMainWindow(HWND window);

// The grid of the current view (gradebook or attendance) from the first to the last row and
// column given, clipped piece by piece against clip; also used with the printer's DC.
void PaintGrid(HDC dc, const RECT& clip, int firstRow, int firstColumn, int lastRow,
               int lastColumn);

// The report pages of the screen, each framed on the grey desk.
void PaintReportPages(HDC dc, const RECT& paint);

// Fills the part of the rectangle (left, top, right, bottom) that lies in the paint rectangle
// with the colour of the desk the report pages lie on.
void FillReportBackground(HDC dc, const RECT& paint, int left, int top, int right, int bottom);

// Shared by the grid and seating-chart painters: text in a box (one line, never clipped,
// "&" shown as typed) with the alignment flags given, and the class's three title lines
// (school, subject with the term's name, teacher).
void DrawTextInBox(HDC dc, const char* text, int left, int top, int right, int bottom,
                   UINT alignment);
void PaintClassTitle(HDC dc);

// The whole client area, erased and painted at once.
void RepaintWindow(HWND window);

// Each invalidates its rectangle with erase and paints it at once; an index before the first
// visible row or column does nothing.
void InvalidateGridRow(HWND window, int row);
void InvalidateGridColumn(HWND window, int column);
void InvalidateRowNumber(HWND window, int row);
void InvalidateColumnNumber(HWND window, int column);
void InvalidateGridCell(HWND window, int row, int column);
void InvalidateSeat(HWND window, int row, int column);
// The cell editor's repaints. The grade part of one row (the attendance grid's totals one
// pixel lower), the grade part of every visible row, the class-title box with the details of
// an edited heading, a column's heading with the title box, and a whole assignment column.
void InvalidateGradeCell(HWND window, int row);
void InvalidateTotalsCell(HWND window, int row);
void InvalidateGradeColumn(HWND window);
void InvalidateClassTitle(HWND window);
void InvalidateColumnHeading(HWND window, int column);
void InvalidateAssignmentColumn(HWND window, int column);
