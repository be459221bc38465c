// The figures the student reports compute for one student of the current term: category and
// term points, category percents, attendance sums over semesters and the year, and the page
// count of a student's scores report. Plain code over the class tables, built in both trees;
// the report views, their printouts and the exported HTML reports all read them from here.
#pragma once

#include <cstdint>

#include "app/model/score_text.h"
#include "app/reports/report_pages.h"

// The student's percent in one category of the current term, before its rounding; -1 when
// nothing in it is possible.
ExactPercent GetCategoryPercent(int student, int category);

// The student's earned and possible tenths in the current term: the graded categories 0 to
// 9 (weight other than 0xFFFF) with their dropped scores left out, plus what was earned in
// Extra Credit, whose points possible are not added.
void SumStudentTermPoints(int student, int32_t* earned, int32_t* possible);

// Absences and tardies in tenths summed over a semester (0 or 1): terms 0-1 and 2-3 with four
// quarters, 0-2 and 3-5 with six terms, 0 in every other layout; and over the whole year.
int32_t GetSemesterAbsences(int semester, int student);
int32_t GetSemesterTardies(int semester, int student);
int32_t GetYearAbsences(int student);
int32_t GetYearTardies(int student);

// Whether the student comments are shown (report option 0x1000) and any of the 250 comment
// slots of the current term holds one, used or not.
bool AnyStudentComments();

// Pages of one student in the Student Scores report, given the report lines that fit a
// page below its heading (the page height less ten lines and both margins, in lines).
int CountStudentScoresPages(int linesPerPage);

// Pages of one student in the Student Attendance report on the device: his list of dates
// and his totals.
int CountStudentAttendancePages(const ReportPageMetrics& m, int student);

// Report switches (gReportOptions).
const uint16_t REPORT_YEAR_GRADE = 0x0001;
const uint16_t REPORT_SEMESTER_GRADES = 0x0002;
const uint16_t REPORT_ASSIGNMENT_BREAKDOWN = 0x0004;
const uint16_t REPORT_CLASS_BREAKDOWN = 0x0008;
const uint16_t REPORT_CATEGORY_SUMMARY = 0x0020;
const uint16_t REPORT_ATTENDANCE_TOTALS = 0x0040;
const uint16_t REPORT_GRADES_SUMMARY = 0x0080;
const uint16_t REPORT_ASSIGNMENT_STATISTICS = 0x0400;
const uint16_t REPORT_ALL_TERM_GRADES = 0x0800;
const uint16_t REPORT_STUDENT_COMMENTS = 0x1000;
const uint16_t REPORT_SIGNATURE_LINE = 0x2000;
const uint16_t REPORT_ALL_MISSING_STUDENTS = 0x4000;
const uint16_t REPORT_ONE_STUDENT_PER_PAGE = 0x8000;
