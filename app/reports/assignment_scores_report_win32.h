// The Assignment Scores report (view 10): one block of pages per named assignment of the
// current term, each with the assignment's heading, every student's score with its percent
// and letter, and on its last page the assignment's statistics and its breakdown by letter
// grade (Windows tree only).
#pragma once

#include <windows.h>

// One page: the assignment of the page's block, and its rows k N + 1 to k N + N (numbers
// from 1 in table order), N the rows the device's page has room for.
void PaintAssignmentScoresPage(HDC dc, const RECT& clip, int page, int left, int top);

// The heading, twelve lines from (x, y): the school in the title font, the subject with the
// term, the teacher, the assignment's date, name and category, and its points possible.
void PaintAssignmentHeader(HDC dc, const RECT& clip, int slot, int x, int y);

// The table of the student numbers first to last (as far as there are students) from its
// top left: headings, rows and the closing rule, whose y it returns.
int PaintAssignmentScoreTable(HDC dc, const RECT& clip, int slot, int first, int last, int x,
                              int y);
void PaintAssignmentScoreHeading(HDC dc, const RECT& clip, int x, int y);
void PaintAssignmentScoreRow(HDC dc, const RECT& clip, int student, int slot, int x, int y);

// "Mean", "Median" and "Standard Deviation" with their points, percents and (the first two)
// letters, three lines from (x, y).
void PaintAssignmentStatistics(HDC dc, const RECT& clip, int slot, int x, int y);

// The breakdown of the students' percents by letter grade, its entries from a line below y;
// drawn only when letter grades are shown.
void PaintGradeBreakdown(HDC dc, const RECT& clip, int slot, int x, int y);
