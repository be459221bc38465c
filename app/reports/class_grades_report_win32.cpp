/*
 * Paints the Class Grades report on any device context it is given. PaintClassGradesPage lets
 * PaintClassListPage draw the heading and pick the page's students and columns.
 * PaintClassGradesTable then draws the heading row, one row per student, a closing rule and, on
 * the page that reaches the last student, the class averages. Each piece measures itself again
 * from gGridLayout and the class header and reads the column set in gGradeColumns, so
 * BuildGradeColumnSet must run before the heading, rows or averages are painted; the table runs it
 * first. On the last page the letter breakdown follows the table when the report option asks for
 * it.
 */
#include "app/reports/class_grades_report_win32.h"

#include <cstdio>

#include "app/drawing/device_layout.h"
#include "app/drawing/lines.h"
#include "app/drawing/text_measure.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/class_grades_table.h"
#include "app/reports/class_list_pages_win32.h"
#include "app/reports/grade_cells_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"

namespace {

// Marks a grade cutoff that is not set; a letter whose opening cutoff holds this value is left out
// of the breakdown.
const uint16_t CUTOFF_UNSET = 65535;
const int BREAKDOWN_LINES = 6;
// Entries stacked in each breakdown column before the next column starts to its right.
const int BREAKDOWN_ENTRIES_PER_COLUMN = 3;

// The table's measures on the device in use (L line height, D descent, A average character
// width) and the columns left of the grade columns.
struct TableMeasures {
    int L, D, A;
    int idWidth;       // 18 A when IDs are shown
    int nameWidth;     // 34 A when names are shown
    bool points;       // "Points" and "Possible" columns of 10 A + 2 A each
    int pointsWidth;
    int gradeWidth;    // 16 A, the width a grade heading is centred in
    int gradeStep;     // 16 A + A from one grade column to the next

    // The left edge of the first grade column. With A = 8 and ID, name and points shown this is x
    // + 144 + 272 + 2 × 96 = x + 608.
    int GradesLeft(int x) const { return x + idWidth + nameWidth + (points ? 2 * pointsWidth : 0); }
};

// The points flag comes from ShowsPointsColumns, which reads gGradeColumns, so it is only right
// after BuildGradeColumnSet has run for this paint.
TableMeasures MeasureTable()
{
    const GridLayout& g = gGridLayout;
    TableMeasures t;
    t.L = g.lineHeight;
    t.D = g.descent;
    t.A = g.averageCharWidth;
    uint16_t flags = gClassHeader.displayFlags;
    t.idWidth = (flags & DISPLAY_SHOW_ID) ? 18 * t.A : 0;
    t.nameWidth = (flags & DISPLAY_SHOW_NAME) ? 34 * t.A : 0;
    t.points = ShowsPointsColumns();
    t.pointsWidth = 10 * t.A + 2 * t.A;
    t.gradeWidth = 16 * t.A;
    t.gradeStep = 16 * t.A + t.A;
    return t;
}

// The earned and possible points, each ending where "Poin" and "Possi" would end when drawn
// at its column's left.
void PaintPointsCells(HDC dc, const TableMeasures& t, int left, int y, int32_t earned,
                      int32_t possible)
{
    char text[SCORE_TEXT_SIZE];
    FormatScoreText(earned, text, sizeof text);
    DrawReportTextRight(dc, left + GetTextWidth(dc, "Poin"), y, text);
    // The second cell starts one points column to the right, where "Possible" is drawn.
    left += t.pointsWidth;
    FormatScoreText(possible, text, sizeof text);
    DrawReportTextRight(dc, left + GetTextWidth(dc, "Possi"), y, text);
}

int TableWidth(const TableMeasures& t, int gradeColumns)
{
    // GradesLeft(0) is the width of the columns left of the grades. With the measures above and 3
    // grade columns: 608 + 3 × 136 = 1016.
    return t.GradesLeft(0) + gradeColumns * t.gradeStep;
}

// The grade columns of a page: from first to last as far as the table has columns. Returns
// their number, filling columns from index 0.
int ListPageColumns(int firstColumn, int lastColumn, GradeColumn columns[MAX_GRADE_COLUMNS])
{
    GradeColumn all[MAX_GRADE_COLUMNS];
    int count = ListGradeColumns(all);
    int shown = 0;
    // Clamps the requested range to the columns that exist. With 4 columns, 2 to 9 gives columns 2
    // and 3, and a first column past the last gives none.
    for (int i = MaxInt(firstColumn, 0); i <= MinInt(lastColumn, count - 1); i++)
        columns[shown++] = all[i];
    return shown;
}

}  // namespace

void PaintClassGradesPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    ClassListPage shown = PaintClassListPage(
        dc, clip, page, left, top, VIEW_CLASS_GRADES, CLASS_LIST_HEADER_LINES,
        [&](const ClassListPage& p, int x, int y) {
            PaintClassGradesTable(dc, clip, p.firstStudent, p.lastStudent, p.firstColumn,
                                  p.lastColumn, x, y);
        });
    // The breakdown is drawn only on the report's last page, below whatever that page listed.
    if ((gReportOptions & REPORT_CLASS_BREAKDOWN) && shown.last) {
        const GridLayout& g = gGridLayout;
        int students = CountStudents();
        // Counts the students this page actually lists. First 41, last 60 and 47 students give 7;
        // a page starting past the last student gives 0.
        int listed = MaxInt(MinInt(shown.lastStudent, students) - shown.firstStudent + 1, 0);
        // Lines down from the table top. An empty class takes 5, a page listing nobody puts the
        // breakdown at the table top, and otherwise it goes listed + 4 lines down, so 7 listed
        // students put it 11 lines down.
        int lines = students == 0 ? 5 : (listed == 0 ? 0 : listed + 4);
        int x = left + g.leftMargin;
        int tableTop = top + g.topMargin + CLASS_LIST_HEADER_LINES * g.lineHeight;
        PaintGradeBreakdownByLetter(dc, clip, x, tableTop + lines * g.lineHeight);
    }
}

void PaintClassGradesTable(HDC dc, const RECT& clip, int first, int last, int firstColumn,
                           int lastColumn, int x, int y)
{
    // Must come first, because MeasureTable, ListPageColumns and the heading, rows and averages
    // painted below all read gGradeColumns.
    BuildGradeColumnSet();
    TableMeasures t = MeasureTable();
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int count = ListPageColumns(firstColumn, lastColumn, columns);
    PaintClassGradesHeading(dc, clip, firstColumn, lastColumn, x, y);

    int students = CountStudents();
    // Rows start one descent and one line below y, under the heading and its underline. The
    // returned y is where the closing rule goes.
    int ruleY = PaintClassListRows(dc, clip, first, last, x, y + t.D + t.L,
                                   [&](int student, int rowY) {
                                       PaintClassGradesRow(dc, clip, student, firstColumn,
                                                           lastColumn, x, rowY);
                                   });
    SelectObject(dc, gGridLayout.blackPen);
    // The rule spans only this page's grade columns, not every column of the table.
    DrawLineInRect(dc, clip, x, ruleY, x + TableWidth(t, count), ruleY);
    // Averages go only on the page whose range reaches the last student.
    if (students > 0 && MinInt(last, students) == students)
        PaintClassGradesAverages(dc, clip, firstColumn, lastColumn, x, ruleY + t.D);
}

void PaintClassGradesHeading(HDC dc, const RECT& clip, int firstColumn, int lastColumn, int x,
                             int y)
{
    TableMeasures t = MeasureTable();
    // Nothing is drawn when this line lies outside the clip; the row and average painters skip the
    // same way.
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int count = ListPageColumns(firstColumn, lastColumn, columns);
    // Tracks the right end of the headings drawn, so the underline stops at the last heading text
    // rather than at the table's width.
    int end = x;
    auto heading = [&](int left, const char* text) {
        DrawReportText(dc, left, y, text);
        end = MaxInt(end, left + GetTextWidth(dc, text));
    };
    int cx = x;
    if (t.idWidth > 0) {
        heading(cx, "ID");
        cx += t.idWidth;
    }
    if (t.nameWidth > 0) {
        heading(cx, "Student");
        cx += t.nameWidth;
    }
    if (t.points) {
        heading(cx, "Points");
        heading(cx + t.pointsWidth, "Possible");
        cx += 2 * t.pointsWidth;
    }
    for (int i = 0; i < count; i++) {
        char text[sizeof gTermNames[0] + 16];
        CutTextToWidth(dc, columns[i].heading, text, sizeof text, t.gradeWidth);
        // Centres the heading in the column's 16 A: a heading cut to 100 wide in a 128 column is
        // drawn 14 to the right of the column's left.
        heading(cx + (t.gradeWidth - GetTextWidth(dc, text)) / 2, text);
        cx += t.gradeStep;
    }
    SelectObject(dc, gGridLayout.blackPen);
    DrawLineInRect(dc, clip, x, y + t.L, end, y + t.L);
}

void PaintClassGradesRow(HDC dc, const RECT& clip, int student, int firstColumn, int lastColumn,
                         int x, int y)
{
    TableMeasures t = MeasureTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    // student is an index from 0; PaintClassListRows passes the student number minus one.
    const Student& record = gStudents[student];
    char text[sizeof record.name + 4];
    int cx = x;
    if (t.idWidth > 0) {
        CutTextToWidth(dc, record.id, text, sizeof text, t.idWidth);
        DrawReportText(dc, cx, y, text);
        cx += t.idWidth;
    }
    if (t.nameWidth > 0) {
        CutTextToWidth(dc, record.name, text, sizeof text, t.nameWidth);
        DrawReportText(dc, cx, y, text);
        cx += t.nameWidth;
    }
    if (t.points) {
        int32_t earned, possible;
        SumStudentTermPoints(student, &earned, &possible);
        PaintPointsCells(dc, t, cx, y, earned, possible);
        cx += 2 * t.pointsWidth;
    }
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int count = ListPageColumns(firstColumn, lastColumn, columns);
    int stop = GradeCellStop(dc, t.A);
    for (int i = 0; i < count; i++) {
        PaintGradeCell(dc, cx, y, stop, GradeColumnValue(columns[i], student));
        cx += t.gradeStep;
    }
}

void PaintClassGradesAverages(HDC dc, const RECT& clip, int firstColumn, int lastColumn, int x,
                              int y)
{
    TableMeasures t = MeasureTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    DrawReportText(dc, x, y, "Average");
    // "Average" sits over the ID and name columns, and the values start where the points or grade
    // columns start in the rows.
    int cx = x + t.idWidth + t.nameWidth;
    if (t.points) {
        int32_t earned, possible;
        AverageTermPoints(&earned, &possible);
        PaintPointsCells(dc, t, cx, y, earned, possible);
        cx += 2 * t.pointsWidth;
    }
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int count = ListPageColumns(firstColumn, lastColumn, columns);
    int stop = GradeCellStop(dc, t.A);
    for (int i = 0; i < count; i++) {
        ExactPercent average = GradeColumnAverage(columns[i]);
        // A negative numerator means no student had a value in this column, so the cell stays
        // blank.
        if (average.numerator >= 0)
            PaintGradeCell(dc, cx, y, stop, average);
        cx += t.gradeStep;
    }
}

void PaintGradeBreakdownByLetter(HDC dc, const RECT& clip, int x, int y)
{
    const GridLayout& g = gGridLayout;
    if (!(gClassHeader.displayFlags & DISPLAY_SHOW_LETTERS) ||
        !BlockMeetsClip(clip, x, y, BREAKDOWN_LINES * g.lineHeight))
        return;
    // The counters are recounted on every paint that reaches here, so the printed counts follow
    // the current term's grades.
    CountClassGradeBreakdown();
    char text[64];
    snprintf(text, sizeof text, "Breakdown by grade for %s:",
             gTermNames[MinInt(MaxInt(gCurrentTerm, 0), MAX_TERMS - 1)]);
    DrawReportText(dc, x, y, text);
    PaintBreakdownEntries(dc, x, y);
}

void PaintBreakdownEntries(HDC dc, int x, int y)
{
    int L = gGridLayout.lineHeight;
    int countWidth = GetTextWidth(dc, "999");
    int gapWidth = GetTextWidth(dc, "Pass   ");
    int entry = 0;
    for (int letter = MAX_LETTER_GRADES - 1; letter >= 0; letter--) {
        // A letter is listed when the cutoff that opens it is set; the lowest always.
        if (letter > 0 && gGradeCutoffs[letter - 1] == CUTOFF_UNSET)
            continue;
        int column = entry / BREAKDOWN_ENTRIES_PER_COLUMN + 1;
        int line = entry % BREAKDOWN_ENTRIES_PER_COLUMN + 1;
        int right = x + column * countWidth + (column - 1) * gapWidth;
        int lineY = y + line * L;
        char text[16];
        snprintf(text, sizeof text, "%i", static_cast<int>(gGradeBreakdown[letter]));
        DrawReportTextRight(dc, right, lineY, text);
        // The letter follows its count after the width of two spaces.
        DrawReportText(dc, right + GetTextWidth(dc, "  "), lineY, gGradeLetters[letter]);
        entry++;
    }
}
