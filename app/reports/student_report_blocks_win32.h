// The blocks of the per-student reports (Windows tree only): the student's heading, the
// category summary, the grades summary with its attendance figures, the comment text, the
// signature line and the compact date of the score and attendance lists. Student Scores,
// Student Summary and Student Attendance put them together, each block from its top left
// (x, y); what a block takes in lines is in student_report_layout.h.
#pragma once

#include <windows.h>

#include <climits>

#include "app/model/class_tables.h"
#include "app/reports/student_report_layout.h"

// The student's heading, eight lines: the school in the title font, the student's ID (when
// IDs are shown) and name, the subject with the term, and the teacher with today's long date
// ending at x + dateRight.
void PaintStudentHeading(HDC dc, const RECT& clip, int student, int x, int y, int dateRight);

// The heading of Student Scores and Student Summary: the date ends at the right edge of the
// score table, or in Student Summary (view 8) at the right edge of the category summary.
void PaintStudentGradeHeader(HDC dc, const RECT& clip, int student, int x, int y);

// The right edge of the score table from its left: date, assignment and category columns with
// their gaps, the points column and "Possible".
int ScoreTableRight(HDC dc);

// The category summary: each graded category of the current term with the student's points
// and percent, the final exam when it counts by term, and the term's grade; of its rows
// (CategorySummaryRowGroups) those from firstRow to endRow, under its heading.
void PaintCategorySummary(HDC dc, const RECT& clip, int student, int x, int y, int firstRow = 0,
                          int endRow = INT_MAX);
void PaintCategorySummaryRow(HDC dc, const RECT& clip, int student, int category, int x, int y);
void PaintFinalExamSummaryRow(HDC dc, const RECT& clip, int student, int x, int y);
void PaintTermGradeSummaryRow(HDC dc, const RECT& clip, int student, int x, int y);

// The grades summary (options 0x0080 grades, 0x0040 attendance): a row per term, the
// semesters (option 0x0002) and the year (option 0x0001); in a one-term class the attendance
// lines alone. Of its rows (GradesSummaryRowGroups) those from firstRow to endRow, under its
// heading.
void PaintGradesSummary(HDC dc, const RECT& clip, int student, int x, int y, int firstRow = 0,
                        int endRow = INT_MAX);
void PaintGradesSummaryTermRow(HDC dc, const RECT& clip, int student, int term, int x, int y);
void PaintGradesSummarySemesterRow(HDC dc, const RECT& clip, int student, int semester, int x,
                                   int y);
void PaintGradesSummaryYearRow(HDC dc, const RECT& clip, int student, int x, int y);
// "Tardies" and "Absences" of the current term, on two lines.
void PaintAttendanceLines(HDC dc, const RECT& clip, int student, int x, int y);

// The comment text of the student, word-wrapped below y within the score table's width and
// above bottom; a longer text is cut there and ends in "...".
void PaintStudentComments(HDC dc, const RECT& clip, int student, int x, int y, int bottom);

// "Signature" and "Date" with the lines to write on, across the page's content width.
void PaintSignatureLines(HDC dc, const RECT& clip, int x, int y);

// On the page of a student whose top is top: where the signature line stands (its top, a
// line above the bottom margin), and the lowest a block above it may reach: a line above the
// signature line when it is shown (report option 0x2000), else the bottom margin.
int SignatureLineY(int top);
int StudentPageBottom(int top);

// The parts of the blocks the plan puts on page k of the student whose page top is top, below
// the table top tableTop, and the signature line on the student's last page.
void PaintStudentReportBlocks(HDC dc, const RECT& clip, int student, const StudentReportPages& plan,
                              int k, int x, int tableTop, int top);

// A date as its day and the month's three letters, in the user's short-date order (day first
// for order 1, month first otherwise), without the year.
void PaintShortDate(HDC dc, const RECT& clip, Date1904 date, int x, int y);
