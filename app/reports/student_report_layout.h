// How the per-student reports lay out the blocks below a student's heading or score table:
// the lines each block takes as the painters advance past it, the page and line each goes
// on, and the comment text they draw. Plain code over the class tables, built in both trees, so
// that the page count and the painters cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/model/class_tables.h"
#include "app/reports/report_pages.h"

// Lines of the blocks below the score table, in the order they are painted.
int CategorySummaryLines();
// The grades summary (options 0x0080 and 0x0040): the term rows and their heading, two more
// with the semester rows; in a one-term class the room of the two attendance lines, also
// when only the grades (which a one-term class does not list) are asked for.
int GradesSummaryLines();
// Five lines for each part of the comment text that has something to say: the term's text
// before, the students' comments when shown, the term's text after.
int CommentLines();
const int ATTENDANCE_LINES = 4;   // "Tardies" and "Absences", and the room below them
const int SIGNATURE_LINES = 3;

// Whether the grades summary lists the semesters: option 0x0002 in a class of four quarters
// or six terms.
bool ShowsSemesterRows();

// Where a student's pages put the blocks of the per-student reports: in Student Scores what
// follows the score table, in Student Summary everything below the heading. The blocks keep
// their order; each goes below the one before it when it fits above the page's foot, else at
// the table's top of a page of its own, so that no block runs off the paper however many
// lines it leaves. The signature line stands at the foot of the student's last page, under
// the last block. A block too tall for a page of its own still gets one.
enum StudentReportBlock {
    STUDENT_CATEGORY_SUMMARY,   // Student Scores with option 0x0020; Student Summary always
    STUDENT_GRADES_SUMMARY,     // options 0x0080 and 0x0040
    STUDENT_COMMENTS,           // when some part of the comment text has something to say
    STUDENT_BLOCKS
};
struct StudentReportPages {
    int rowsPerPage;              // table rows a page holds, at least 1
    int tablePages;               // the first pages, which list the rows; none in the summary
    int pages;                    // pages of the student
    int page[STUDENT_BLOCKS];     // page of each block within the student's; -1 not shown
    int line[STUDENT_BLOCKS];     // its top, in lines below the table's top on that page
};
// For pages whose room below the heading holds linesPerPage table rows (the page height less
// ten lines and both margins, in lines).
StudentReportPages PlanStudentScoresPages(int linesPerPage);
StudentReportPages PlanStudentSummaryPages(int linesPerPage);

// Where a student's Student Attendance pages put his list of dates: for each used code in
// code order a line or more of his dates in the current term, as many as fit across the
// page; then a rule and his totals ("Tardies", "Absences"), which end five lines below the
// last line's top. A line that would pass the page's foot goes on the next page's list, the
// totals alone at the top of a page of their own; a page keeps one line however little room
// it has. Tops are in pixels below the list heading's top, itself eight lines below the
// page's content top.
struct AttendanceListLine {
    int page;        // of the student's pages
    int top;
    int code;
    int firstDate;   // of the code's dates
    int dates;       // 0: "none"
};
struct StudentAttendancePages {
    std::vector<uint32_t> days[MAX_ATTENDANCE_CODES];   // each used code's day slots listed
    std::vector<AttendanceListLine> lines;
    int tailPage;    // the page of the totals
    int ruleTop;     // -1 when the totals stand alone, without the list
    int totalsTop;
    int pages;
};
StudentAttendancePages PlanStudentAttendancePages(const ReportPageMetrics& m, int student);
// The dates start 10 A from the list's left.
const int ATTENDANCE_DATES_INDENT_CHARS = 10;

// The comment text of a student as the reports draw it: the term's text before and, with
// option 0x1000, the student's comment, each followed by "\n\r\n\r" whenever the text so
// far is not empty (an empty comment after a text before leaves two), then the term's text
// after. text holds size bytes with the terminator.
void ComposeStudentComments(int student, char* text, size_t size);
const size_t STUDENT_COMMENTS_SIZE = 3 * 256 + 8;
