// The four per-student reports as HTML bodies (everything between the body tags): the
// progress report (Student Scores), the progress summary (Student Summary), the attendance
// report (Student Attendance) and the missing assignments report, all of the current term
// and today's date. The report e-mail, the standalone report file, the students' web pages
// and the portal upload file all write them through WriteExportText.
//
// Every text that a teacher typed or a class file holds is escaped where it enters the
// HTML, and the bodies are valid HTML 4.01 Transitional: a table is opened only when a row
// follows, so none is left empty.
//
// Each writer returns 0 when done and 1 at the first failed write, which ends the body and
// every enclosing writer.
#pragma once

#include <cstdint>

#include "app/model/platform.h"
#include "app/model/score_text.h"

// A value as FormatTenths, FormatScoreText and the percent and letter formatters write it.
struct ValueText {
    char text[SCORE_TEXT_SIZE];
};
ValueText Formatted(void (*format)(int32_t, char*, size_t), int32_t value);
// A percent and its letter as the class shows them, a whole percent rounded once from the
// exact value.
ValueText PercentText(const ExactPercent& percent);
ValueText LetterText(const ExactPercent& percent);

// Whether the bodies print the student's name line (the e-mail and the report file set it,
// the web-site export as the teacher chooses, the portal upload file clears it).
extern uint32_t gIncludeStudentName;

// Today as the long date of the user's order.
void TodayText(char* text, size_t size);

// "Jan" to "Dec" by month number 1 to 12; entry 0 is empty.
extern const char MonthAbbreviations[13][8];

int WriteProgressReportHtml(OwnerWindow window, int student);
int WriteProgressSummaryHtml(OwnerWindow window, int student);
int WriteAttendanceReportHtml(OwnerWindow window, int student);
int WriteMissingAssignmentsHtml(OwnerWindow window, int student);

// The pieces of the bodies.
int WriteScoreListHeaderHtml(OwnerWindow window);
int WriteScoreListHtml(OwnerWindow window, int student);
int WriteScoreRowHtml(OwnerWindow window, int student, int assignment);
int WriteMissingAssignmentsHeaderHtml(OwnerWindow window);
int WriteMissingAssignmentRowsHtml(OwnerWindow window, int student);
int WriteMissingAssignmentRowHtml(OwnerWindow window, int student, int assignment);
int WriteCategorySummaryHeaderHtml(OwnerWindow window);
int WriteCategorySummaryHtml(OwnerWindow window, int student);
int WriteGradesSummaryHeaderHtml(OwnerWindow window);
int WriteGradesSummaryHtml(OwnerWindow window, int student);
int WriteTermGradeRowHtml(OwnerWindow window, int student, int term);
int WriteSemesterGradeRowHtml(OwnerWindow window, int student, int semester);
int WriteYearGradeRowHtml(OwnerWindow window, int student);
int WriteTermAttendanceHtml(OwnerWindow window, int student);
int WriteCommentsHtml(OwnerWindow window, int student);
int WriteAttendanceHeaderHtml(OwnerWindow window);
int WriteAttendanceRowsHtml(OwnerWindow window, int student);
