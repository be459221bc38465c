/*
 * Paints the Assignment Scores report one page at a time. PaintAssignmentScoresPage turns the page
 * number into a named assignment and a page within its block, then draws the heading, that page's
 * slice of the score table and, on the block's last page, the statistics and the letter breakdown.
 * Every painter measures its columns again through MeasureScoreColumns, so headings, rows and
 * rules line up without any shared layout. Each block is tested against the clip and skipped when
 * it lies outside it.
 */
#include "app/reports/assignment_scores_report_win32.h"

#include <cstdio>

#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/assignment_stats.h"
#include "app/reports/class_grades_report_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"

namespace {

const int HEADER_LINES = 12;
const int TABLE_TOP_LINES = 13;

// The table's columns from its left (-1 when not shown): ID 18 A + 4 A and name 34 A + 4 A
// when shown, then points, percent and grade of 10 A + 2 A each, the last two when shown; a
// footnote one column after the last; the rules end A after the last column.
struct ScoreColumns : ReportUnits {
    int points, percent, grade, footnote, ruleEnd;
};

// Lays the columns out left to right, and each optional column takes a 12 A step only when it is
// shown. With ID, name, percents and letters all shown, points sits at 22 A + 38 A = 60 A, percent
// at 72 A, grade at 84 A and the footnote at 96 A, and the rules end at 97 A. With percents
// hidden, grade moves to 72 A.
ScoreColumns MeasureScoreColumns()
{
    ScoreColumns c;
    static_cast<ReportUnits&>(c) = CurrentReportUnits();
    uint16_t flags = gClassHeader.displayFlags;
    int step = 10 * c.A + 2 * c.A;
    c.points = 0;
    if (flags & DISPLAY_SHOW_ID)
        c.points += 18 * c.A + 4 * c.A;
    if (flags & DISPLAY_SHOW_NAME)
        c.points += 34 * c.A + 4 * c.A;
    int next = c.points + step;
    c.percent = -1;
    if (!(flags & DISPLAY_HIDE_PERCENTS)) {
        c.percent = next;
        next += step;
    }
    c.grade = -1;
    if (flags & DISPLAY_SHOW_LETTERS) {
        c.grade = next;
        next += step;
    }
    c.footnote = next;
    c.ruleEnd = next + c.A;
    return c;
}

// A figure in tenths of a point at the points column, its percent and its letter (when
// wanted) at theirs.
void PaintScoreCells(HDC dc, const ScoreColumns& c, int x, int y, const char* scoreText,
                     const ExactPercent& percent, bool letter)
{
    // The figure's right edge lines up with the end of "Poin" in the Points heading, which is
    // drawn from the column's left.
    DrawReportTextRight(dc, x + c.points + GetTextWidth(dc, "Poin"), y, scoreText);
    // A negative numerator means no percent could be worked out, so only the figure is drawn.
    if (percent.numerator < 0)
        return;
    char text[SCORE_TEXT_SIZE];
    if (c.percent >= 0) {
        FormatPercentText(percent, text, sizeof text);
        DrawReportTextRight(dc, x + c.percent + GetTextWidth(dc, "Percent"), y, text);
    }
    if (letter && c.grade >= 0) {
        FormatLetterGrade(percent, text, sizeof text);
        DrawReportText(dc, x + c.grade + GetTextWidth(dc, "Gr"), y, text);
    }
}

}  // namespace

void PaintAssignmentScoresPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    int N = AssignmentScoresRowsPerPage(m);
    int P = CountAssignmentScoresPages(m);
    // page / P picks the named assignment and page % P the page within its block. With P = 3, page
    // 7 is the third named assignment's second page, showing rows N + 1 to 2 N. A page past the
    // last named assignment paints nothing.
    int slot = FindNamedAssignment(page / P);
    if (slot < 0)
        return;
    int k = page % P;
    int L = m.lineHeight;
    int x = left + m.leftMargin;
    int y = top + m.topMargin;
    PaintAssignmentHeader(dc, clip, slot, x, y);
    int tableTop = y + TABLE_TOP_LINES * L;

    int students = CountStudents();
    int first = k * N + 1;
    int last = k * N + N;
    // An empty class still gets its "No students" table. Otherwise a page whose first row lies
    // past the last student lists no rows and holds only what ends the block.
    bool listsRows = students == 0 || first <= students;
    int ruleY = 0;
    if (listsRows)
        ruleY = PaintAssignmentScoreTable(dc, clip, slot, first, last, x, tableTop);
    if (k + 1 != P)
        return;

    // The assignment's last page: its statistics and breakdown below the last row, or from
    // the table top of a page of their own when the rows left them no room.
    uint16_t options = gReportOptions;
    int statisticsY = tableTop;
    int breakdownY = tableTop;
    if (listsRows) {
        // An empty class counts as one row, the "No students" line. For example, first 41, last 80
        // and 52 students gives 12 rows.
        int rows = students == 0 ? 1 : MinInt(last, students) - first + 1;
        // The statistics follow the closing rule by one D. The breakdown is placed from the table
        // top, past the heading line, the rows and the fixed offset, and not from the rule.
        statisticsY = ruleY + CurrentReportUnits().D;
        breakdownY = tableTop + (1 + rows + AssignmentBreakdownOffsetLines()) * L;
    } else if (options & REPORT_ASSIGNMENT_STATISTICS) {
        // On a page of their own the statistics take the table top, so the breakdown is pushed
        // down below them.
        breakdownY += ASSIGNMENT_STATISTICS_SHIFT_LINES * L;
    }
    if (options & REPORT_ASSIGNMENT_STATISTICS)
        PaintAssignmentStatistics(dc, clip, slot, x, statisticsY);
    if (options & REPORT_ASSIGNMENT_BREAKDOWN)
        PaintGradeBreakdown(dc, clip, slot, x, breakdownY);
}

void PaintAssignmentHeader(HDC dc, const RECT& clip, int slot, int x, int y)
{
    int L = CurrentReportUnits().L;
    if (!BlockMeetsClip(clip, x, y, HEADER_LINES * L))
        return;
    PaintReportTitle(dc, x, y);
    int term = CurrentTerm();
    const Assignment& assignment = gAssignments[term][slot];
    char text[sizeof gClassHeader.subject + sizeof gTermNames[0] + 8];
    FormatSubjectLine(text, sizeof text);
    DrawReportText(dc, x, y + 4 * L, text);
    DrawReportText(dc, x, y + 5 * L, gClassHeader.teacher);
    CalendarTime date;
    Date1904ToSystemTime(gAssignmentDates[term][slot], &date);
    // Clears the subject line still held in the buffer before the date is formatted into it.
    text[0] = 0;
    FormatLongDate(date, text, sizeof text);
    DrawReportText(dc, x, y + 6 * L, text);
    DrawReportText(dc, x, y + 7 * L, assignment.name);
    DrawReportText(dc, x, y + 8 * L, gCategorySets[term].categories[assignment.category].name);
    snprintf(text, sizeof text, "%i points", static_cast<int>(assignment.pointsPossible));
    DrawReportText(dc, x, y + 9 * L, text);
}

int PaintAssignmentScoreTable(HDC dc, const RECT& clip, int slot, int first, int last, int x,
                              int y)
{
    ScoreColumns c = MeasureScoreColumns();
    PaintAssignmentScoreHeading(dc, clip, x, y);
    int students = CountStudents();
    int rowTop = y + c.D + c.L;
    int rows = 1;
    if (students == 0) {
        if (BlockMeetsClip(clip, x, rowTop, c.D + c.L))
            DrawReportText(dc, x, rowTop, "No students");
    } else {
        int shownLast = MinInt(last, students);
        // Student numbers count from 1 and slots from 0, hence number - 1. Rows stop at the last
        // student even when last runs past it.
        for (int number = first; number <= shownLast; number++)
            PaintAssignmentScoreRow(dc, clip, number - 1, slot, x,
                                    rowTop + (number - first) * c.L);
        rows = MaxInt(shownLast - first + 1, 1);
    }
    // The closing rule lies one D below the last row's line and runs to ruleEnd. Its y is returned
    // so the statistics can follow it.
    int ruleY = rowTop + rows * c.L + c.D;
    DrawReportRule(dc, clip, x, x + c.ruleEnd, ruleY);
    return ruleY;
}

void PaintAssignmentScoreHeading(HDC dc, const RECT& clip, int x, int y)
{
    ScoreColumns c = MeasureScoreColumns();
    if (!BlockMeetsClip(clip, x, y, c.D + c.L))
        return;
    uint16_t flags = gClassHeader.displayFlags;
    int nameX = x;
    if (flags & DISPLAY_SHOW_ID) {
        DrawReportText(dc, x, y, "ID");
        nameX += 18 * c.A + 4 * c.A;
    }
    if (flags & DISPLAY_SHOW_NAME)
        DrawReportText(dc, nameX, y, "Student");
    // last and end track the rightmost heading shown, so the heading rule stops A past that
    // heading's text; with letters shown, that is the end of "Grade".
    const char* last = "Points";
    int end = x + c.points;
    DrawReportText(dc, end, y, last);
    if (c.percent >= 0) {
        last = "Percent";
        end = x + c.percent;
        DrawReportText(dc, end, y, last);
    }
    if (c.grade >= 0) {
        last = "Grade";
        end = x + c.grade;
        DrawReportText(dc, end, y, last);
    }
    DrawReportRule(dc, clip, x, end + GetTextWidth(dc, last) + c.A, y + c.L);
}

void PaintAssignmentScoreRow(HDC dc, const RECT& clip, int student, int slot, int x, int y)
{
    ScoreColumns c = MeasureScoreColumns();
    if (!BlockMeetsClip(clip, x, y, c.D + c.L))
        return;
    const Student& record = gStudents[student];
    uint16_t flags = gClassHeader.displayFlags;
    char text[sizeof record.name + 4];
    int nameX = x;
    if (flags & DISPLAY_SHOW_ID) {
        CutTextToWidth(dc, record.id, text, sizeof text, 18 * c.A);
        DrawReportText(dc, x, y, text);
        nameX += 18 * c.A + 4 * c.A;
    }
    if (flags & DISPLAY_SHOW_NAME) {
        CutTextToWidth(dc, record.name, text, sizeof text, 34 * c.A);
        DrawReportText(dc, nameX, y, text);
    }
    int term = CurrentTerm();
    char score[SCORE_TEXT_SIZE];
    FormatScoreText(gScores[student][term][slot], score, sizeof score);
    // The score text shows the stored value, while the percent and letter come from the effective
    // score, in which full credit counts as the points possible.
    PaintScoreCells(dc, c, x, y, score, GetAssignmentPercent(student, slot), true);
    uint8_t footnote = gScoreFootnotes[student][term][slot];
    // Marks 0 to 7 are printed after the last column. Any mark at or above MAX_FOOTNOTES, such as
    // the 0xFF of none, draws nothing.
    if (footnote < MAX_FOOTNOTES)
        DrawReportText(dc, x + c.footnote, y, gFootnotes[footnote]);
}

void PaintAssignmentStatistics(HDC dc, const RECT& clip, int slot, int x, int y)
{
    ScoreColumns c = MeasureScoreColumns();
    if (!BlockMeetsClip(clip, x, y, ASSIGNMENT_STATISTICS_LINES * c.L))
        return;
    ScoreStatistics statistics = ComputeAssignmentStatistics(slot);
    struct Line {
        const char* label;
        int32_t value;
        bool letter;
    };
    const Line lines[] = {{"Mean", statistics.mean, true},
                          {"Median", statistics.median, true},
                          {"Standard Deviation", statistics.deviation, false}};
    int lineY = y;
    for (const Line& line : lines) {
        DrawReportText(dc, x, lineY, line.label);
        char text[SCORE_TEXT_SIZE];
        FormatScoreText(line.value, text, sizeof text);
        // A value of -1, as with no scores or fewer than two for the deviation, gives no percent,
        // so only its text is drawn.
        PaintScoreCells(dc, c, x, lineY, text, PercentOfAssignment(line.value, slot),
                        line.letter);
        lineY += c.L;
    }
}

void PaintGradeBreakdown(HDC dc, const RECT& clip, int slot, int x, int y)
{
    int L = CurrentReportUnits().L;
    if (!(gClassHeader.displayFlags & DISPLAY_SHOW_LETTERS) ||
        !BlockMeetsClip(clip, x, y, ASSIGNMENT_BREAKDOWN_LINES * L))
        return;
    // Fills the shared gGradeBreakdown counters that PaintBreakdownEntries reads next, so this
    // call must come first.
    CountAssignmentGradeBreakdown(slot);
    PaintBreakdownEntries(dc, x, y);
}
