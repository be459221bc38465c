// The two class-list reports of attendance (Windows tree only): Attendance Totals (view 5),
// every student's days of the current term marked with each attendance code, and Attendance
// Summary (view 6), every student's absences and tardies by term, semester and year. Both
// page their students as Class Grades does and below the same class-list heading.
#pragma once

#include <windows.h>

void PaintAttendanceTotalsPage(HDC dc, const RECT& clip, int page, int left, int top);
void PaintAttendanceSummaryPage(HDC dc, const RECT& clip, int page, int left, int top);

// The tables for the student numbers first to last (from 1, as far as there are students)
// and the columns firstColumn to lastColumn right of the student columns (from 0: the codes,
// or the terms, semester and year), from their top left (x, y), and their pieces.
void PaintAttendanceTotalsTable(HDC dc, const RECT& clip, int first, int last, int firstColumn,
                                int lastColumn, int x, int y);
void PaintAttendanceTotalsHeading(HDC dc, const RECT& clip, int firstColumn, int lastColumn,
                                  int x, int y);
void PaintAttendanceTotalsRow(HDC dc, const RECT& clip, int student, int firstColumn,
                              int lastColumn, int x, int y);
void PaintAttendanceSummaryTable(HDC dc, const RECT& clip, int first, int last, int firstColumn,
                                 int lastColumn, int x, int y);
void PaintAttendanceSummaryHeading(HDC dc, const RECT& clip, int firstColumn, int lastColumn,
                                   int x, int y);
void PaintAttendanceSummaryRow(HDC dc, const RECT& clip, int student, int firstColumn,
                               int lastColumn, int x, int y);
