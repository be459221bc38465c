#include "app/reports/class_summary_report_win32.h"

#include <functional>

#include "app/drawing/text_measure.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/class_grades_report_win32.h"
#include "app/reports/class_grades_table.h"
#include "app/reports/class_list_pages_win32.h"
#include "app/reports/grade_cells_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"

namespace {

// Students listed above the breakdown by grade on the page of the last one; without
// students it stands below the "No students" row.
const int BREAKDOWN_GAP_LINES = 4;
const int BREAKDOWN_LINES_WITHOUT_STUDENTS = 5;

// The table's measures on the device in use and its columns: the ID and name columns when
// shown, then columns of 16 A, the term grade first and then the numbered ones.
struct SummaryTable : ReportUnits {
    int idWidth;
    int nameWidth;
    int column;
    // Slots of the graded categories, columns 1 to categoryCount; a column after them is the
    // final exam, when it counts in this term.
    int categories[MAX_CATEGORIES];
    int categoryCount;
    int columnCount;

    int GradesLeft(int x) const { return x + idWidth + nameWidth; }
};

SummaryTable MeasureSummaryTable()
{
    SummaryTable t;
    static_cast<ReportUnits&>(t) = CurrentReportUnits();
    uint16_t flags = gClassHeader.displayFlags;
    t.idWidth = (flags & DISPLAY_SHOW_ID) ? 18 * t.A : 0;
    t.nameWidth = (flags & DISPLAY_SHOW_NAME) ? 34 * t.A : 0;
    t.column = 16 * t.A;
    const CategorySet& set = gCategorySets[CurrentTerm()];
    t.categoryCount = 0;
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        const Category& category = set.categories[c];
        if (category.name[0] != 0 && category.weight != WEIGHT_NOT_GRADED)
            t.categories[t.categoryCount++] = c;
    }
    // The graded-category count holds one more when the final exam counts in this term.
    t.columnCount = CountGradedCategories();
    return t;
}

// A student's value in column number (0 the term grade), a percent before its last rounding;
// negative when there is none.
ExactPercent ColumnValue(const SummaryTable& t, int number, int student)
{
    if (number == 0)
        return ExactTermGrade(CurrentTerm(), student);
    if (number <= t.categoryCount)
        return GetCategoryPercent(student, t.categories[number - 1]);
    return ExactFinalExamPercent(CurrentTerm(), student);
}

const char* ColumnHeading(const SummaryTable& t, int number)
{
    if (number == 0)
        return gTermNames[CurrentTerm()];
    if (number <= t.categoryCount)
        return gCategorySets[CurrentTerm()].categories[t.categories[number - 1]].name;
    return "Final Exam";
}

// Calls each with the left edge and number of the page's columns: the term grade, then the
// numbered columns of the range.
void ForEachPageColumn(const SummaryTable& t, int firstColumn, int lastColumn, int x,
                       const std::function<void(int left, int number)>& each)
{
    int left = t.GradesLeft(x);
    each(left, 0);
    for (int number = firstColumn; number <= MinInt(lastColumn, t.columnCount); number++) {
        left += t.column;
        each(left, number);
    }
}

}  // namespace

void PaintClassSummaryPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    ClassListPages grid = CountClassSummaryPages(m);
    // The breakdown's own page, after the last row block, lists nobody.
    ClassListPage located = LocateClassListPage(grid, page);
    int first = located.firstStudent;
    int last = located.lastStudent;
    int firstColumn = located.firstColumn + 1;
    int lastColumn = MinInt(firstColumn + grid.columnsPerPage - 1, CountGradedCategories());

    int x = left + m.leftMargin;
    int y = top + m.topMargin;
    PaintClassListHeader(dc, clip, x, y);
    int tableTop = y + CLASS_LIST_HEADER_LINES * m.lineHeight;
    int students = CountStudents();
    if (students == 0 || first <= students)
        PaintClassSummaryTable(dc, clip, first, last, firstColumn, lastColumn, x, tableTop);

    if ((gReportOptions & REPORT_CLASS_BREAKDOWN) && located.last) {
        int listed = MaxInt(MinInt(last, students) - first + 1, 0);
        int lines = students == 0 ? BREAKDOWN_LINES_WITHOUT_STUDENTS
                                  : (listed == 0 ? 0 : listed + BREAKDOWN_GAP_LINES);
        PaintGradeBreakdownByLetter(dc, clip, x, tableTop + lines * m.lineHeight);
    }
}

void PaintClassSummaryTable(HDC dc, const RECT& clip, int first, int last, int firstColumn,
                            int lastColumn, int x, int y)
{
    SummaryTable t = MeasureSummaryTable();
    PaintClassSummaryHeading(dc, clip, firstColumn, lastColumn, x, y);

    int ruleY = PaintClassListRows(dc, clip, first, last, x, y + t.D + t.L,
                                   [&](int student, int rowY) {
                                       PaintClassSummaryRow(dc, clip, student, firstColumn,
                                                            lastColumn, x, rowY);
                                   });
    int columns = MaxInt(MinInt(lastColumn, t.columnCount) - firstColumn + 1, 0) + 1;
    DrawReportRule(dc, clip, x, t.GradesLeft(x) + columns * t.column, ruleY);
    int students = CountStudents();
    if (students > 0 && last >= students)
        PaintClassSummaryAverages(dc, clip, firstColumn, lastColumn, x, ruleY + t.D);
}

void PaintClassSummaryHeading(HDC dc, const RECT& clip, int firstColumn, int lastColumn, int x,
                              int y)
{
    SummaryTable t = MeasureSummaryTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    int end = x;
    auto heading = [&](int left, const char* text) {
        DrawReportText(dc, left, y, text);
        end = MaxInt(end, left + GetTextWidth(dc, text));
    };
    if (t.idWidth > 0)
        heading(x, "ID");
    if (t.nameWidth > 0)
        heading(x + t.idWidth, "Student");
    ForEachPageColumn(t, firstColumn, lastColumn, x, [&](int left, int number) {
        char text[sizeof gTermNames[0] + sizeof(Category::name)];
        CutTextToWidth(dc, ColumnHeading(t, number), text, sizeof text, t.column);
        heading(left + (t.column - GetTextWidth(dc, text)) / 2, text);
    });
    DrawReportRule(dc, clip, x, end, y + t.L);
}

void PaintClassSummaryRow(HDC dc, const RECT& clip, int student, int firstColumn, int lastColumn,
                          int x, int y)
{
    SummaryTable t = MeasureSummaryTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    const Student& record = gStudents[student];
    char text[sizeof record.name + 4];
    if (t.idWidth > 0) {
        CutTextToWidth(dc, record.id, text, sizeof text, t.idWidth);
        DrawReportText(dc, x, y, text);
    }
    if (t.nameWidth > 0) {
        CutTextToWidth(dc, record.name, text, sizeof text, t.nameWidth);
        DrawReportText(dc, x + t.idWidth, y, text);
    }
    int stop = GradeCellStop(dc, t.A);
    ForEachPageColumn(t, firstColumn, lastColumn, x, [&](int left, int number) {
        PaintGradeCell(dc, left, y, stop, ColumnValue(t, number, student));
    });
}

void PaintClassSummaryAverages(HDC dc, const RECT& clip, int firstColumn, int lastColumn, int x,
                               int y)
{
    SummaryTable t = MeasureSummaryTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    DrawReportText(dc, x, y, "Average");
    int stop = GradeCellStop(dc, t.A);
    ForEachPageColumn(t, firstColumn, lastColumn, x, [&](int left, int number) {
        ExactPercent average =
            AverageOverStudents([&](int s) { return PercentTenths(ColumnValue(t, number, s)); });
        if (average.numerator >= 0)
            PaintGradeCell(dc, left, y, stop, average);
    });
}
