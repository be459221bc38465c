/*
 * Places and paints the percent-and-letter cells of the grade columns. GradeCellStop gives the
 * percent's right edge once per table; PaintGradeCell then right-aligns each percent at that stop
 * and puts any letter two blanks after it.
 */
#include "app/reports/grade_cells_win32.h"

#include "app/drawing/text_measure.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/reports/report_dispatch_win32.h"

namespace {

const int GRADE_COLUMN_CHARS = 16;
const int HIDDEN_PERCENT_SHIFT_CHARS = 4;

}  // namespace

int GradeCellStop(HDC dc, int averageCharWidth)
{
    uint16_t flags = gClassHeader.displayFlags;
    const char* sample = (flags & DISPLAY_SHOW_LETTERS) ? "99.9% A" : "99.9%";
    // With A = 7, a 45-wide sample and a 35-wide "99.9%", the stop is (112 - 45) / 2 + 35 = 68, or
    // 40 when percents are hidden.
    int stop = (GRADE_COLUMN_CHARS * averageCharWidth - GetTextWidth(dc, sample)) / 2 +
               GetTextWidth(dc, "99.9%");
    if (flags & DISPLAY_HIDE_PERCENTS)
        stop -= HIDDEN_PERCENT_SHIFT_CHARS * averageCharWidth;
    return stop;
}

void PaintGradeCell(HDC dc, int left, int y, int stop, const ExactPercent& grade)
{
    char text[SCORE_TEXT_SIZE];
    FormatPercentText(grade, text, sizeof text);
    DrawReportTextRight(dc, left + stop, y, text);
    FormatLetterGrade(grade, text, sizeof text);
    // Grades with no letter draw only the percent.
    if (text[0] != 0)
        DrawReportText(dc, left + stop + GetTextWidth(dc, "  "), y, text);
}
