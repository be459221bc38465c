// What the Class Grades table shows, apart from how it is drawn: which term, semester,
// final-exam and year columns it has (GradeColumnSet), each column's value for a student and
// its class average, and the count of students per letter grade that the breakdown by grade
// of Class Grades and Assignment Scores prints. Plain code over the class tables, built in
// both trees.
#pragma once

#include <cstdint>
#include <functional>

#include "app/model/class_tables.h"
#include "app/model/score_text.h"

// The grade columns of the table, rebuilt each time the table is drawn.
struct GradeColumnSet {
    int32_t layout;          // the class's last term index: 0, 1, 2, 3 (quarters) or 5
    bool showSemester;       // report option 0x0002; only with four quarters or six terms
    bool showYear;           // report option 0x0001; never with one term
    bool showFinalExam;      // always on in this report
    int32_t firstTerm;       // the terms shown, inclusive
    int32_t lastTerm;
};
extern GradeColumnSet gGradeColumns;

// Fills gGradeColumns from the class header, the report options and the current term.
void BuildGradeColumnSet();

enum GradeColumnKind {
    GRADE_COLUMN_TERM,
    GRADE_COLUMN_SEMESTER_EXAM,
    GRADE_COLUMN_SEMESTER,
    GRADE_COLUMN_YEAR_EXAM,
    GRADE_COLUMN_YEAR
};

// One grade column: its kind, the term, semester or exam term it reads, and its heading.
struct GradeColumn {
    GradeColumnKind kind;
    int32_t index;
    const char* heading;
};
const int MAX_GRADE_COLUMNS = MAX_TERMS + 4;

// The grade columns of gGradeColumns from left to right; returns their number.
int ListGradeColumns(GradeColumn columns[MAX_GRADE_COLUMNS]);

// The columns of Attendance Summary: the terms, semester and year that Class Grades would
// show by the report options, without its final-exam columns.
int ListAttendanceSummaryColumns(GradeColumn columns[MAX_GRADE_COLUMNS]);

// Whether the table has the "Points" and "Possible" columns: one term shown without semester
// or year, graded by total points.
bool ShowsPointsColumns();

// A student's value in a column, a percent before its last rounding; negative when there is
// none.
ExactPercent GradeColumnValue(const GradeColumn& column, int student);

// The mean of the column's values in tenths that are 0 or more over the class's students,
// before its rounding; -1 when there is none.
ExactPercent GradeColumnAverage(const GradeColumn& column);

// The same mean of any value of a student (a grade or percent in tenths, negative for none).
ExactPercent AverageOverStudents(const std::function<int32_t(int student)>& valueOf);

// The class's mean earned and possible points of the current term (tenths), rounded; both 0
// without students.
void AverageTermPoints(int32_t* earned, int32_t* possible);

// The 13 counters of students per letter grade, index 0 the lowest letter.
extern uint32_t gGradeBreakdown[MAX_LETTER_GRADES];

// Counts one grade under its letter, the letter shown beside it (of its whole percent, rounded
// once, when percents are shown whole): blank, excused, absent and incomplete codes (-1, -2,
// -4, -6) are left out and full credit (-7) counts as 100 percent.
void AddToGradeBreakdown(const ExactPercent& grade);

// The counters of the class's term grades in the current term.
void CountClassGradeBreakdown();
