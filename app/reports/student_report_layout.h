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

// The rows of a summary block, which a page may part between them: groups drawn one below the
// other, each closed by a rule when it says so. The category summary: its categories (or the
// row "No categories"), with a rule, then the term's row when percents or letters are shown.
// The grades summary of a class of several terms: its terms, with a rule; the semesters, with
// a rule; the year. A one-term class has none to part: its attendance lines go whole.
const int MAX_BLOCK_ROW_GROUPS = 3;
struct BlockRowGroups {
    int count;
    int rows[MAX_BLOCK_ROW_GROUPS];
    bool ruleBelow[MAX_BLOCK_ROW_GROUPS];

    int Rows() const;
    // Whether a rule closes the group that row ends.
    bool RuleBelowRow(int row) const;
};
BlockRowGroups CategorySummaryRowGroups();
BlockRowGroups GradesSummaryRowGroups();

// The categories the category summary lists, in order: the graded categories 0 to 9 of the
// current term, then Final Exams (10) when the exam counts by term with a weight. Returns
// their number.
int ListCategorySummaryRows(int categories[CATEGORY_FINAL_EXAMS + 1]);

// Where a student's pages put the blocks of the per-student reports: in Student Scores what
// follows the score table, in Student Summary everything below the heading. The blocks keep
// their order and stay together: below the table's last row when they fit above the page's
// foot with the signature line's room under them, else at the table's top of a page of their
// own, one below the other. Only blocks that do not fit one page together are parted: each
// goes below the one before it where it fits, else from the top of a page of its own, where
// a summary block that still does not fit (the last with the signature line's room below it)
// goes on over as many pages as it needs, its heading again above the rows each page takes.
// The comment text is never parted: from the top of a page it takes the page's room above
// the signature line, and what passes it is cut there. The signature line stands at the foot
// of the student's last page, under the last block, on a page of its own when no room is left
// there.
enum StudentReportBlock {
    STUDENT_CATEGORY_SUMMARY,   // Student Scores with option 0x0020; Student Summary always
    STUDENT_GRADES_SUMMARY,     // options 0x0080 and 0x0040
    STUDENT_COMMENTS,           // when some part of the comment text has something to say
    STUDENT_BLOCKS
};
// What one page shows of a block: its rows first to end (not included) below its heading, at
// a line below the table's top. A block that is not parted has one part of all its rows.
struct StudentBlockPart {
    StudentReportBlock block;
    int page;       // of the student's pages
    int line;
    int lines;      // it takes there
    int firstRow;
    int endRow;
    bool last;      // of the block's parts
};
struct StudentReportPages {
    int rowsPerPage;              // table rows a page holds, at least 1
    int tablePages;               // the first pages, which list the rows; none in the summary
    int pages;                    // pages of the student
    std::vector<StudentBlockPart> parts;   // in the order the pages show them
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
