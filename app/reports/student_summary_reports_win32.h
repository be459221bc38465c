// Two per-student reports of the current term (Windows tree only): Student Summary (view 8),
// the student's heading, category summary, grades summary, comment text and signature line
// without the score table, on the pages its blocks need; and Student Attendance (view 9), the dates the
// student was marked with each attendance code, then the term's tardies and absences.
#pragma once

#include <windows.h>

// Page p: the student p / his pages in table order.
void PaintStudentSummaryPage(HDC dc, const RECT& clip, int page, int left, int top);
void PaintStudentAttendancePage(HDC dc, const RECT& clip, int page, int left, int top);

// The Student Attendance heading, whose date ends at the page's content width; the heading
// of the list of dates, and the list from that heading's top (x, y): per used code a line
// or more of dates, "none" for a code without any.
void PaintStudentAttendanceHeader(HDC dc, const RECT& clip, int student, int x, int y);
void PaintAttendanceDatesHeading(HDC dc, const RECT& clip, int x, int y);
void PaintAttendanceDates(HDC dc, const RECT& clip, int student, int x, int y);
