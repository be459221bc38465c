// The Missing Assignments report (view 11): student by student, the current term's graded
// assignments the student has not turned in, the blocks packed onto pages or one student a
// page, where the category summary and the signature line may follow (Windows tree only).
#pragma once

#include <windows.h>

// One page: the blocks PlaceMissingAssignmentBlocks puts on it, one below the other.
void PaintMissingAssignmentsPage(HDC dc, const RECT& clip, int page, int left, int top);

// A student's block from its top left: his heading, the missing assignments (the rows beyond
// the page's room summarised in one line), the closing rule and, one student a page, the
// category summary.
void PaintMissingAssignmentsBlock(HDC dc, const RECT& clip, int student, int x, int y);

// The block's three heading lines: the student's name, the subject with the term, today.
void PaintMissingStudentHeader(HDC dc, const RECT& clip, int student, int x, int y);
