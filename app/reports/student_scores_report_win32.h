// The Student Scores report (view 7), the progress report of the current term (Windows tree
// only): for each student in table order a block of CountStudentScoresPages pages with the
// student's heading and the table of the scores, and on the block's last page the blocks the
// report options ask for, the comment text and the signature line.
#pragma once

#include <windows.h>

// Page p: student p / P, page p mod P of that student's block of P pages.
void PaintStudentScoresPage(HDC dc, const RECT& clip, int page, int left, int top);

// The score table of rows first to last (the student's listed assignments numbered from 1),
// from its top left (x, y), and its pieces.
void PaintStudentScoreTable(HDC dc, const RECT& clip, int student, int first, int last, int x,
                            int y);
void PaintStudentScoreHeading(HDC dc, const RECT& clip, int x, int y);
void PaintStudentScoreRow(HDC dc, const RECT& clip, int student, int slot, int x, int y);
// "Total" with the student's points of the term, under total-points grading.
void PaintStudentTermTotal(HDC dc, const RECT& clip, int student, int x, int y);
