// Two per-student reports of the current term (Windows tree only): Student Summary (view 8),
// the student's heading, category summary, grades summary, comment text and signature line
// without the score table; and Student Attendance (view 9), the dates the student was marked
// with each attendance code, then the term's tardies and absences. Each student takes the
// pages his report needs (report_pages.h).
#pragma once

#include <windows.h>

#include "app/reports/student_report_layout.h"

// Page p, of the student whose pages hold it.
void PaintStudentSummaryPage(HDC dc, const RECT& clip, int page, int left, int top);
void PaintStudentAttendancePage(HDC dc, const RECT& clip, int page, int left, int top);

// The Student Attendance heading, whose date ends at the page's content width; the heading
// of the list of dates, and the lines of the list that the plan puts on the student's page k,
// from that heading's top (x, y): per used code a line or more of dates, "none" for a code
// without any.
void PaintStudentAttendanceHeader(HDC dc, const RECT& clip, int student, int x, int y);
void PaintAttendanceDatesHeading(HDC dc, const RECT& clip, int x, int y);
void PaintAttendanceDates(HDC dc, const RECT& clip, const StudentAttendancePages& plan, int k,
                          int x, int y);
