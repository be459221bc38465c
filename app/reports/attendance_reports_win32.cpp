/*
 * Paints the Attendance Totals and Attendance Summary report pages. Both hand their page to
 * PaintClassListPage, which picks the page's students and columns and calls back with the table's
 * top left. Each table then draws its heading, its rows through PaintClassListRows and a closing
 * rule across the shown columns. Totals has one half column per attendance code with a text,
 * holding the term's count of that code. Summary has one column per entry of
 * ListAttendanceSummaryColumns, split into absences and tardies in tenths. Every painter measures
 * its table again and skips any block outside the clip.
 */
#include "app/reports/attendance_reports_win32.h"

#include <cstdio>
#include <functional>

#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/class_grades_table.h"
#include "app/reports/class_list_pages_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"

namespace {

// Attendance Summary's table stands a line higher than the other class-list tables.
const int TOTALS_TABLE_LINES = CLASS_LIST_HEADER_LINES;
const int SUMMARY_TABLE_LINES = CLASS_LIST_HEADER_LINES - 1;

// The measures of both tables on the device in use: the ID and name columns (with the gap
// after them in Attendance Totals), the half column H of a code or of an absences or tardies
// figure, and the grade-column width and step of Attendance Summary.
struct AttendanceTable : ReportUnits {
    // Widths include their trailing gap and are 0 when the column is hidden, so x + idWidth +
    // nameWidth is where the first data column starts.
    int idWidth;
    int nameWidth;
    int half;
    int column;
    int columnStep;
};

// With A = 10, Totals gives an ID width of 220 and a name width of 380, and Summary 180 and 340.
// Halves are 80 wide, and a summary column is 160 wide stepping by 170, which leaves A between
// columns.
AttendanceTable MeasureAttendanceTable(int columnGap)
{
    AttendanceTable t;
    static_cast<ReportUnits&>(t) = CurrentReportUnits();
    uint16_t flags = gClassHeader.displayFlags;
    t.idWidth = (flags & DISPLAY_SHOW_ID) ? 18 * t.A + columnGap * t.A : 0;
    t.nameWidth = (flags & DISPLAY_SHOW_NAME) ? 34 * t.A + columnGap * t.A : 0;
    t.half = 8 * t.A;
    t.column = 16 * t.A;
    t.columnStep = 16 * t.A + t.A;
    return t;
}

// Attendance Totals puts 4 A after the ID and the name; Attendance Summary nothing.
AttendanceTable MeasureTotalsTable()
{
    return MeasureAttendanceTable(4);
}

AttendanceTable MeasureSummaryTable()
{
    return MeasureAttendanceTable(0);
}

// The used attendance codes (those with a text) in code order; returns their number.
int ListUsedCodes(int codes[MAX_ATTENDANCE_CODES])
{
    int count = 0;
    // Codes without a text are skipped, so column i shows codes[i] with no gaps. Texts on codes 0,
    // 2 and 5 give {0, 2, 5} and a count of 3.
    for (int c = 0; c < MAX_ATTENDANCE_CODES; c++) {
        if (gAttendanceCodes[c].text[0] != 0)
            codes[count++] = c;
    }
    return count;
}

// A semester column sums its semester and the year column the whole year. Any other column is a
// term, whose totals are read from the student record.
void SumOfColumn(const GradeColumn& column, int student, int32_t* absences, int32_t* tardies)
{
    switch (column.kind) {
    case GRADE_COLUMN_SEMESTER:
        *absences = GetSemesterAbsences(column.index, student);
        *tardies = GetSemesterTardies(column.index, student);
        break;
    case GRADE_COLUMN_YEAR:
        *absences = GetYearAbsences(student);
        *tardies = GetYearTardies(student);
        break;
    default:
        *absences = gStudents[student].absences[column.index];
        *tardies = gStudents[student].tardies[column.index];
        break;
    }
}

// Text centred in width from left.
void DrawCentred(HDC dc, int left, int width, int y, const char* text)
{
    DrawReportText(dc, left + (width - GetTextWidth(dc, text)) / 2, y, text);
}

// A figure right-aligned in a half column as a one-digit number would stand centred there.
void DrawFigureInHalf(HDC dc, const AttendanceTable& t, int left, int y, const char* text)
{
    // The right edge sits where a centred digit would end. With half 80 and a digit 12 wide, it is
    // left + 34 + 12 = left + 46, so longer figures grow leftwards.
    int digit = GetTextWidth(dc, "9");
    DrawReportTextRight(dc, left + (t.half - digit) / 2 + digit, y, text);
}

// The rows of the students first to last from rowTop, each painted by row, and the rule below
// them from x to right.
void PaintRowsAndRule(HDC dc, const RECT& clip, int first, int last, int x, int rowTop, int right,
                      const std::function<void(int student, int y)>& row)
{
    // The rule goes at the y that PaintClassListRows returns after drawing students first to last.
    DrawReportRule(dc, clip, x, right, PaintClassListRows(dc, clip, first, last, x, rowTop, row));
}

// The page's columns of a table of count columns: from first to last, as far as there are
// columns.
int LastShownColumn(int lastColumn, int count)
{
    // lastColumn 9 with 4 columns gives 3. With no columns it gives -1, so loops starting at
    // firstColumn draw nothing.
    return MinInt(lastColumn, count - 1);
}

// The ID and name cells of a row, as their display flags say.
void PaintStudentCells(HDC dc, const AttendanceTable& t, int student, int x, int y)
{
    const Student& record = gStudents[student];
    char text[sizeof record.name + 4];
    // Hidden columns have a width of 0, so testing the widths stands in for testing the display
    // flags.
    if (t.idWidth > 0) {
        CutTextToWidth(dc, record.id, text, sizeof text, 18 * t.A);
        DrawReportText(dc, x, y, text);
    }
    if (t.nameWidth > 0) {
        CutTextToWidth(dc, record.name, text, sizeof text, 34 * t.A);
        DrawReportText(dc, x + t.idWidth, y, text);
    }
}

}  // namespace

void PaintAttendanceTotalsPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    // The lambda receives the page's student and column ranges and the table's origin.
    PaintClassListPage(dc, clip, page, left, top, VIEW_ATTENDANCE_TOTALS, TOTALS_TABLE_LINES,
                       [&](const ClassListPage& shown, int x, int y) {
                           PaintAttendanceTotalsTable(dc, clip, shown.firstStudent,
                                                      shown.lastStudent, shown.firstColumn,
                                                      shown.lastColumn, x, y);
                       });
}

void PaintAttendanceTotalsTable(HDC dc, const RECT& clip, int first, int last, int firstColumn,
                                int lastColumn, int x, int y)
{
    AttendanceTable t = MeasureTotalsTable();
    int codes[MAX_ATTENDANCE_CODES];
    // shown is clamped at 0, so a page whose first column lies past the last code still gets a
    // rule spanning just the ID and name.
    int shown = MaxInt(LastShownColumn(lastColumn, ListUsedCodes(codes)) - firstColumn + 1, 0);
    int right = x + t.idWidth + t.nameWidth + shown * t.half;
    PaintAttendanceTotalsHeading(dc, clip, firstColumn, lastColumn, x, y);
    // One heading line plus D stands above the rows, where Summary has two lines.
    PaintRowsAndRule(dc, clip, first, last, x, y + t.D + t.L, right, [&](int student, int rowY) {
        PaintAttendanceTotalsRow(dc, clip, student, firstColumn, lastColumn, x, rowY);
    });
}

void PaintAttendanceTotalsHeading(HDC dc, const RECT& clip, int firstColumn, int lastColumn,
                                  int x, int y)
{
    AttendanceTable t = MeasureTotalsTable();
    if (!BlockMeetsClip(clip, x, y, t.D + 2 * t.L))
        return;
    if (t.idWidth > 0)
        DrawReportText(dc, x, y, "ID");
    if (t.nameWidth > 0)
        DrawReportText(dc, x + t.idWidth, y, "Student");
    int codes[MAX_ATTENDANCE_CODES];
    int last = LastShownColumn(lastColumn, ListUsedCodes(codes));
    int cx = x + t.idWidth + t.nameWidth;
    // cx ends just past the last code column drawn, which is where the heading rule stops.
    for (int i = firstColumn; i <= last; i++, cx += t.half)
        DrawCentred(dc, cx, t.half, y, gAttendanceCodes[codes[i]].text);
    DrawReportRule(dc, clip, x, cx, y + t.L);
}

void PaintAttendanceTotalsRow(HDC dc, const RECT& clip, int student, int firstColumn,
                              int lastColumn, int x, int y)
{
    AttendanceTable t = MeasureTotalsTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    PaintStudentCells(dc, t, student, x, y);
    int codes[MAX_ATTENDANCE_CODES];
    int last = LastShownColumn(lastColumn, ListUsedCodes(codes));
    int cx = x + t.idWidth + t.nameWidth;
    for (int i = firstColumn; i <= last; i++, cx += t.half) {
        char text[16];
        // Whole-number counts of that code in the current term.
        snprintf(text, sizeof text, "%i",
                 static_cast<int>(gAttendanceTallies[student][CurrentTerm()][codes[i]]));
        DrawFigureInHalf(dc, t, cx, y, text);
    }
}

void PaintAttendanceSummaryPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    PaintClassListPage(dc, clip, page, left, top, VIEW_ATTENDANCE_SUMMARY, SUMMARY_TABLE_LINES,
                       [&](const ClassListPage& shown, int x, int y) {
                           PaintAttendanceSummaryTable(dc, clip, shown.firstStudent,
                                                       shown.lastStudent, shown.firstColumn,
                                                       shown.lastColumn, x, y);
                       });
}

void PaintAttendanceSummaryTable(HDC dc, const RECT& clip, int first, int last, int firstColumn,
                                 int lastColumn, int x, int y)
{
    AttendanceTable t = MeasureSummaryTable();
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int count = ListAttendanceSummaryColumns(columns);
    int shown = MaxInt(LastShownColumn(lastColumn, count) - firstColumn + 1, 0);
    // Because it spans columnStep per column, the rule runs A past the last column's width.
    int right = x + t.idWidth + t.nameWidth + shown * t.columnStep;
    PaintAttendanceSummaryHeading(dc, clip, firstColumn, lastColumn, x, y);
    // Rows start two heading lines plus D below y: the column headings, then the Ab and T line.
    PaintRowsAndRule(dc, clip, first, last, x, y + t.D + 2 * t.L, right,
                     [&](int student, int rowY) {
                         PaintAttendanceSummaryRow(dc, clip, student, firstColumn, lastColumn,
                                                   x, rowY);
                     });
}

void PaintAttendanceSummaryHeading(HDC dc, const RECT& clip, int firstColumn, int lastColumn,
                                   int x, int y)
{
    AttendanceTable t = MeasureSummaryTable();
    if (!BlockMeetsClip(clip, x, y, t.D + 2 * t.L))
        return;
    // ID and Student sit on the second heading line, level with Ab and T and just above the rows.
    int second = y + t.L;
    if (t.idWidth > 0)
        DrawReportText(dc, x, second, "ID");
    if (t.nameWidth > 0)
        DrawReportText(dc, x + t.idWidth, second, "Student");
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int last = LastShownColumn(lastColumn, ListAttendanceSummaryColumns(columns));
    int cx = x + t.idWidth + t.nameWidth;
    for (int i = firstColumn; i <= last; i++, cx += t.columnStep) {
        char text[sizeof gTermNames[0] + 16];
        // Headings are cut to the column's 16 A and centred across both halves.
        CutTextToWidth(dc, columns[i].heading, text, sizeof text, t.column);
        DrawCentred(dc, cx, t.column, y, text);
        DrawCentred(dc, cx, t.half, second, "Ab");
        DrawCentred(dc, cx + t.half, t.half, second, "T");
    }
}

void PaintAttendanceSummaryRow(HDC dc, const RECT& clip, int student, int firstColumn,
                               int lastColumn, int x, int y)
{
    AttendanceTable t = MeasureSummaryTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    PaintStudentCells(dc, t, student, x, y);
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int last = LastShownColumn(lastColumn, ListAttendanceSummaryColumns(columns));
    int cx = x + t.idWidth + t.nameWidth;
    for (int i = firstColumn; i <= last; i++, cx += t.columnStep) {
        int32_t absences, tardies;
        // Absences and tardies are in tenths, as FormatTenths prints them; absences fill the left
        // half and tardies the right.
        SumOfColumn(columns[i], student, &absences, &tardies);
        char text[SCORE_TEXT_SIZE];
        FormatTenths(absences, text, sizeof text);
        DrawFigureInHalf(dc, t, cx, y, text);
        FormatTenths(tardies, text, sizeof text);
        DrawFigureInHalf(dc, t, cx + t.half, y, text);
    }
}
