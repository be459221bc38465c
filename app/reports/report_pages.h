// The page counts of the report views. Every count is worked out from the metrics of the
// device being drawn, the screen or the printer, and the painters place their rows with the
// same routines, so a page never holds more rows than its count allowed for and a printout
// made with the printer's fonts neither loses rows nor ends in blank pages. Plain code over
// the class tables, built in both trees.
#pragma once

#include <cstdint>
#include <functional>

#include "app/model/view_mode.h"

// The measures of one report page on one device, in its pixels: the page's size, the report
// font's line height and average character width, the page margins (the offsets from the
// printable area's origin on the printer); the font's descent, and the width of a compact
// date ("May 99") and the step from one listed date to the next ("May 99" and seven blanks).
struct ReportPageMetrics {
    int32_t pageWidth;
    int32_t pageHeight;
    int32_t lineHeight;
    int32_t averageCharWidth;
    int32_t leftMargin;
    int32_t topMargin;
    int32_t rightMargin;
    int32_t bottomMargin;
    int32_t descent;
    int32_t shortDateWidth;
    int32_t shortDateStep;
};

// Lines of the page height left for table rows once reservedLines lines and both margins are
// taken off; a page too small for one row still takes one, so no page lists nothing.
int ReportRowsPerPage(const ReportPageMetrics& m, int reservedLines);

// Students per page of the class-list reports (Class Grades, Class Summary, Attendance Totals
// and Attendance Summary): below the eight lines of the heading and the table's own lines.
int ClassListRowsPerPage(const ReportPageMetrics& m);

// The columns of a class-list table right of its student columns (the ID, the name, and in
// Class Grades the points): Class Grades' grade columns, Attendance Totals' codes and
// Attendance Summary's terms, semester and year. Each is width wide and the next starts step
// further on.
struct ClassListColumns {
    int studentWidth;
    int width;
    int step;
    int count;
};
ClassListColumns MeasureClassListColumns(const ReportPageMetrics& m, ViewMode view);

// The pages of a class-list report. No column is drawn past the right edge of the page (the
// printable area on the printer): the columns that do not fit go on to the following pages,
// each of which lists the same students again; so a block of students takes pagesAcross
// pages, one after the other. In Class Grades with the breakdown by grade one page more ends
// the report when the last block has no room below its rows for the breakdown's six lines.
// At least 1 page: an empty class shows one.
struct ClassListPages {
    int rowsPerPage;
    int rowBlocks;        // blocks of students down the report, at least 1
    int columnsPerPage;   // at least 1
    int pagesAcross;
    bool breakdownPage;

    int Pages() const { return rowBlocks * pagesAcross + (breakdownPage ? 1 : 0); }
};
ClassListPages CountClassListPageGrid(const ReportPageMetrics& m, ViewMode view);
int CountClassListPages(const ReportPageMetrics& m, ViewMode view);

// What a page of a class-list report holds (the page index taken modulo the page count): the
// students numbered first to last (from 1; none on the breakdown's own page), its columns
// (from 0, inclusive), and whether it is the report's last page, which the breakdown by
// grade ends.
struct ClassListPage {
    int firstStudent;
    int lastStudent;
    int firstColumn;
    int lastColumn;
    bool last;
};
ClassListPage LocateClassListPage(const ClassListPages& grid, int page);
ClassListPage LocateClassListPage(const ReportPageMetrics& m, ViewMode view, int page);

// The Class Summary's grid of pages, laid out as a class list's: its columns are the graded
// categories, 16 characters each beside the ID, name and term-grade columns, and one page
// more, which lists nobody, holds the breakdown by grade where Class Grades gives it a page.
ClassListPages CountClassSummaryPages(const ReportPageMetrics& m);

// Rows per page of the Assignment Scores report (below its twelve heading lines) and the
// pages of one assignment: its rows, and after the last row the statistics and the
// breakdown by grade, on a page of their own when the last row's page has no room for them.
int AssignmentScoresRowsPerPage(const ReportPageMetrics& m);
int CountAssignmentScoresPages(const ReportPageMetrics& m);

// Lines an assignment's statistics and breakdown take below its last row (or below the table
// top of the page of their own): the statistics' three lines after the rule, whose descents
// make a fourth; the breakdown's three lines of entries, which begin a line below its top,
// itself three lines below the rows and three more below them after the statistics.
const int ASSIGNMENT_STATISTICS_LINES = 4;
const int ASSIGNMENT_BREAKDOWN_LINES = 4;
const int ASSIGNMENT_BREAKDOWN_GAP_LINES = 3;
const int ASSIGNMENT_STATISTICS_SHIFT_LINES = 3;
int AssignmentScoresTailLines();
// Lines from the end of the last row to the top of the breakdown.
int AssignmentBreakdownOffsetLines();

// The Missing Assignments report places each listed student's block, (lines + 8) lines high,
// below the previous one, or one per page; a block that does not fit below another starts a
// new page, and a block is never split. place (when given) hears each block's student, page
// and top offset from the page top. Returns the number of pages.
int PlaceMissingAssignmentBlocks(
    const ReportPageMetrics& m,
    const std::function<void(int student, int page, int offset)>& place = nullptr);
int CountMissingAssignmentsPages(const ReportPageMetrics& m);

// The rows a Missing Assignments block lists before it summarises the rest: R + 1 of them,
// with R the page's lines less the block's eight, and with one student per page less what
// the page holds below the list: the category summary three lines under the block's rule
// (option 0x0020) and the signature line (option 0x2000). At least 1.
int MissingAssignmentRowsLimit(const ReportPageMetrics& m);

// The pages of a per-student report view (Student Scores, Student Summary, Student
// Attendance) on the device: each student's follow the previous student's, in table order.
// The student of a page, his first page and his number of pages; a page past the last
// belongs to no student (the student is the number of students, the page alone). Every
// student of Student Scores and Student Summary takes the same pages.
struct StudentPageBlock {
    int student;
    int first;
    int count;
};
StudentPageBlock LocateStudentReportPage(const ReportPageMetrics& m, ViewMode view, int page);
// The first page of the student; the number of pages for the number of students.
int FirstStudentReportPage(const ReportPageMetrics& m, ViewMode view, int student);

// The last page index of a report view on the device, at least 0.
int CountLastReportPage(const ReportPageMetrics& m, ViewMode view);
