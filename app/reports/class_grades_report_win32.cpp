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
#include "app/reports/grade_cells_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"

namespace {

const uint16_t CUTOFF_UNSET = 65535;
const int BREAKDOWN_LINES = 6;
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

    int GradesLeft(int x) const { return x + idWidth + nameWidth + (points ? 2 * pointsWidth : 0); }
};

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
    left += t.pointsWidth;
    FormatScoreText(possible, text, sizeof text);
    DrawReportTextRight(dc, left + GetTextWidth(dc, "Possi"), y, text);
}

int TableWidth(const TableMeasures& t, int gradeColumns)
{
    return t.GradesLeft(0) + gradeColumns * t.gradeStep;
}

}  // namespace

void PaintClassGradesPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    const GridLayout& g = gGridLayout;
    ReportPageMetrics metrics = CurrentReportMetrics();
    int rows = ClassListRowsPerPage(metrics);
    int pages = CountClassListPages(metrics, VIEW_CLASS_GRADES);
    page %= pages;
    int x = left + g.leftMargin;
    int y = top + g.topMargin;
    PaintClassListHeader(dc, clip, x, y);
    int tableTop = y + CLASS_LIST_HEADER_LINES * g.lineHeight;

    int students = CountStudents();
    int first = page * rows + 1;
    int last = page * rows + rows;
    if (students == 0 || first <= students)
        PaintClassGradesTable(dc, clip, first, last, x, tableTop);
    if ((gReportOptions & REPORT_CLASS_BREAKDOWN) && page == pages - 1) {
        int listed = MaxInt(MinInt(last, students) - first + 1, 0);
        int lines = students == 0 ? 5 : (listed == 0 ? 0 : listed + 4);
        PaintGradeBreakdownByLetter(dc, clip, x, tableTop + lines * g.lineHeight);
    }
}

void PaintClassGradesTable(HDC dc, const RECT& clip, int first, int last, int x, int y)
{
    BuildGradeColumnSet();
    TableMeasures t = MeasureTable();
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int count = ListGradeColumns(columns);
    PaintClassGradesHeading(dc, clip, x, y);

    int students = CountStudents();
    int rowTop = y + t.D + t.L;
    int shownLast = MinInt(last, students);
    int rows = 1;
    if (students == 0) {
        if (BlockMeetsClip(clip, x, rowTop, t.D + t.L))
            DrawReportText(dc, x, rowTop, "No students");
    } else {
        for (int number = first; number <= shownLast; number++)
            PaintClassGradesRow(dc, clip, number - 1, x, rowTop + (number - first) * t.L);
        rows = shownLast - first + 1;
    }
    int ruleY = rowTop + rows * t.L + t.D;
    SelectObject(dc, gGridLayout.blackPen);
    DrawLineInRect(dc, clip, x, ruleY, x + TableWidth(t, count), ruleY);
    if (students > 0 && shownLast == students)
        PaintClassGradesAverages(dc, clip, x, ruleY + t.D);
}

void PaintClassGradesHeading(HDC dc, const RECT& clip, int x, int y)
{
    TableMeasures t = MeasureTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int count = ListGradeColumns(columns);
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
        heading(cx + (t.gradeWidth - GetTextWidth(dc, text)) / 2, text);
        cx += t.gradeStep;
    }
    SelectObject(dc, gGridLayout.blackPen);
    DrawLineInRect(dc, clip, x, y + t.L, end, y + t.L);
}

void PaintClassGradesRow(HDC dc, const RECT& clip, int student, int x, int y)
{
    TableMeasures t = MeasureTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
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
    int count = ListGradeColumns(columns);
    int stop = GradeCellStop(dc, t.A);
    for (int i = 0; i < count; i++) {
        PaintGradeCell(dc, cx, y, stop, GradeColumnValue(columns[i], student));
        cx += t.gradeStep;
    }
}

void PaintClassGradesAverages(HDC dc, const RECT& clip, int x, int y)
{
    TableMeasures t = MeasureTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    DrawReportText(dc, x, y, "Average");
    int cx = x + t.idWidth + t.nameWidth;
    if (t.points) {
        int32_t earned, possible;
        AverageTermPoints(&earned, &possible);
        PaintPointsCells(dc, t, cx, y, earned, possible);
        cx += 2 * t.pointsWidth;
    }
    GradeColumn columns[MAX_GRADE_COLUMNS];
    int count = ListGradeColumns(columns);
    int stop = GradeCellStop(dc, t.A);
    for (int i = 0; i < count; i++) {
        ExactPercent average = GradeColumnAverage(columns[i]);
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
        DrawReportText(dc, right + GetTextWidth(dc, "  "), lineY, gGradeLetters[letter]);
        entry++;
    }
}
