// The Class Grades report (view 3): the class-list heading, then a table of every student's
// grades in the term, semester, final-exam and year columns the report options choose, the
// class averages under the last student, and the breakdown by letter grade (Windows tree
// only). One painter for the screen and the printer: it lays out from the metrics of the
// device in use and lists on each page the students the page count allows for.
#pragma once

#include <windows.h>

// One page: the students and grade columns LocateClassListPage gives it (numbers from 1 in
// table order), as many as the device's page has room for.
void PaintClassGradesPage(HDC dc, const RECT& clip, int page, int left, int top);

// The table for the student numbers first to last (as far as there are students) and the
// grade columns firstColumn to lastColumn (from 0, as far as there are columns), from its top
// left (x, y): headings, rows, the closing rule and, on the page of the last student, the
// averages.
void PaintClassGradesTable(HDC dc, const RECT& clip, int first, int last, int firstColumn,
                           int lastColumn, int x, int y);
void PaintClassGradesHeading(HDC dc, const RECT& clip, int firstColumn, int lastColumn, int x,
                             int y);
void PaintClassGradesRow(HDC dc, const RECT& clip, int student, int firstColumn, int lastColumn,
                         int x, int y);
void PaintClassGradesAverages(HDC dc, const RECT& clip, int firstColumn, int lastColumn, int x,
                              int y);

// The breakdown by letter grade of the current term, six lines from (x, y); drawn only when
// letter grades are shown.
void PaintGradeBreakdownByLetter(HDC dc, const RECT& clip, int x, int y);

// The counters of gGradeBreakdown below a breakdown's top y, from its left x: three entries a
// column on the lines 1 to 3, each count right-aligned and its letter after it, from the
// highest letter down (those whose cutoff is unset left out, the lowest always listed).
void PaintBreakdownEntries(HDC dc, int x, int y);
