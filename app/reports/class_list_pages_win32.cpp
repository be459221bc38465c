/*
 * Lays out what every class-list page shares: the class heading at the page margins, the report's
 * own table below it, and the student rows one line apart, with the rule's y returned for the
 * report to draw.
 */
#include "app/reports/class_list_pages_win32.h"

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"

ClassListPage PaintClassListPage(
    HDC dc, const RECT& clip, int page, int left, int top, ViewMode view, int tableLines,
    const std::function<void(const ClassListPage& shown, int x, int y)>& table)
{
    ReportPageMetrics m = CurrentReportMetrics();
    ClassListPage shown = LocateClassListPage(m, view, page);
    int x = left + m.leftMargin;
    int y = top + m.topMargin;
    PaintClassListHeader(dc, clip, x, y);
    // A page past the last student gets only the heading, while an empty class still gets a table
    // so it can show "No students".
    if (CountStudents() == 0 || shown.firstStudent <= CountStudents())
        table(shown, x, y + tableLines * m.lineHeight);
    return shown;
}

int PaintClassListRows(HDC dc, const RECT& clip, int first, int last, int x, int rowTop,
                       const std::function<void(int student, int y)>& paintRow)
{
    ReportUnits u = CurrentReportUnits();
    int L = u.L;
    int D = u.D;
    int students = CountStudents();
    int rows = 1;
    if (students == 0) {
        if (BlockMeetsClip(clip, x, rowTop, D + L))
            DrawReportText(dc, x, rowTop, "No students");
    } else {
        int shownLast = MinInt(last, students);
        for (int number = first; number <= shownLast; number++)
            paintRow(number - 1, rowTop + (number - first) * L);
        // At least one row is counted, so the rule clears the "No students" row. For example, 7
        // rows put it at rowTop + 7 L + D.
        rows = MaxInt(shownLast - first + 1, 1);
    }
    return rowTop + rows * L + D;
}
