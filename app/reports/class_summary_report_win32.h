// The Class Summary report (view 4): below the class-list heading, every student's term grade
// and percent in each graded category of the current term, with the term's final exam where
// it counts, and the class averages under the last student. The category columns run on over
// pages across when the page is too narrow for them; every page across repeats the ID, name
// and term-grade columns (Windows tree only).
#pragma once

#include <windows.h>

// One page of the grid of pages that CountClassSummaryPages lays out: its row block of
// students and its column block of categories.
void PaintClassSummaryPage(HDC dc, const RECT& clip, int page, int left, int top);

// The table for the student numbers first to last (from 1, as far as there are students)
// and the category columns firstColumn to lastColumn (numbered from 1 in slot order, the
// final exam after the categories), from its top left (x, y).
void PaintClassSummaryTable(HDC dc, const RECT& clip, int first, int last, int firstColumn,
                            int lastColumn, int x, int y);
void PaintClassSummaryHeading(HDC dc, const RECT& clip, int firstColumn, int lastColumn, int x,
                              int y);
void PaintClassSummaryRow(HDC dc, const RECT& clip, int student, int firstColumn, int lastColumn,
                          int x, int y);
void PaintClassSummaryAverages(HDC dc, const RECT& clip, int firstColumn, int lastColumn, int x,
                               int y);
