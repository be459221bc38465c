/*
 * Paints the Student Scores pages on a Windows device context. A page number is split into a
 * student and a page of that student's block using PlanStudentScoresPages; that page then gets the
 * student's heading, its slice of the score table and the blocks below it. Each painter measures
 * the columns again with MeasureScoreTable and skips what misses the clip rectangle. Table row
 * numbers index the slots that ListGradedAssignments lists, so its count has to match the row
 * count the layout plans with.
 */
#include "app/reports/student_scores_report_win32.h"

#include <cstdio>

#include "app/drawing/text_measure.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_blocks_win32.h"
#include "app/reports/student_report_layout.h"

namespace {

// The score table's measures on the device in use and its columns from the table's left:
// date 7 A, assignment 40 A and category 26 A, each followed by 4 A; points 10 A + 2 A;
// possible; a footnote 10 A + 2 A after the possible column.
struct ScoreTable : ReportUnits {
    int assignment, category, points, possible, footnote;
};

ScoreTable MeasureScoreTable()
{
    ScoreTable t;
    // Copies the device's units (A, D and L are used below) into the base part before the column
    // offsets are derived from A.
    static_cast<ReportUnits&>(t) = CurrentReportUnits();
    // Each column starts where the one before it ends. With A = 8: assignment 88, category 440,
    // points 680, possible 776, footnote 872.
    t.assignment = 7 * t.A + 4 * t.A;
    t.category = t.assignment + 40 * t.A + 4 * t.A;
    t.points = t.category + 26 * t.A + 4 * t.A;
    t.possible = t.points + 10 * t.A + 2 * t.A;
    t.footnote = t.possible + 10 * t.A + 2 * t.A;
    return t;
}

// The slots of the listed assignments of the current term in slot order; returns their
// number (CountGradedAssignments).
int ListGradedAssignments(int slots[MAX_ASSIGNMENTS])
{
    int count = 0;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        // Row n of the table shows slots[n - 1], so this slot order is the order the rows print
        // and break across pages.
        if (IsGradedAssignment(a))
            slots[count++] = a;
    }
    return count;
}

// A figure ending at stop; a dropped score's figures stand in parentheses, "(" where a
// figure of "( 999.9" would start and " )" right after the figure.
void DrawScoreFigure(HDC dc, int stop, int y, const char* text, bool dropped)
{
    DrawReportTextRight(dc, stop, y, text);
    if (!dropped)
        return;
    // The parenthesis goes where the widest expected figure would start, so the opening
    // parentheses line up down the column instead of following each figure's width.
    DrawReportText(dc, stop - GetTextWidth(dc, "( 999.9"), y, "(");
    DrawReportText(dc, stop, y, " )");
}

}  // namespace

void PaintStudentScoresPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    // The plan does not depend on the student, so every student's block has plan.pages pages. With
    // 3 pages each, page 7 is student 2, page 1.
    StudentReportPages plan = PlanStudentScoresPages(ClassListRowsPerPage(m));
    int N = plan.rowsPerPage;
    int student = page / plan.pages;
    int k = page % plan.pages;
    // An empty class has its one page, with no student on it.
    if (student >= CountStudents())
        return;
    int L = m.lineHeight;
    int x = left + m.leftMargin;
    int y = top + m.topMargin;
    PaintStudentGradeHeader(dc, clip, student, x, y);
    int tableTop = y + CLASS_LIST_HEADER_LINES * L;
    // Only the first tablePages pages carry rows. With N = 30, page k = 1 asks for rows 31 to 60.
    if (k < plan.tablePages)
        PaintStudentScoreTable(dc, clip, student, k * N + 1, k * N + N, x, tableTop);

    // Called on table pages too, because the blocks may start below the last rows of the last
    // table page.
    PaintStudentReportBlocks(dc, clip, student, plan, k, x, tableTop, top);
}

void PaintStudentScoreTable(HDC dc, const RECT& clip, int student, int first, int last, int x,
                            int y)
{
    ScoreTable t = MeasureScoreTable();
    PaintStudentScoreHeading(dc, clip, x, y);
    int slots[MAX_ASSIGNMENTS];
    int listed = ListGradedAssignments(slots);
    // Rows begin a descent and a line below the heading's top, under the heading's rule.
    int rowTop = y + t.D + t.L;
    int rows = 1;
    if (listed == 0) {
        if (BlockMeetsClip(clip, x, rowTop, t.D + t.L))
            DrawReportText(dc, x, rowTop, "No assignments");
    } else {
        // last may run past the list on the final table page. With 45 listed and rows 31 to 60
        // asked, 15 rows are shown.
        int shownLast = MinInt(last, listed);
        for (int number = first; number <= shownLast; number++)
            PaintStudentScoreRow(dc, clip, student, slots[number - 1], x,
                                 rowTop + (number - first) * t.L);
        rows = MaxInt(shownLast - first + 1, 1);
    }
    // rows is at least 1, so the rule also clears the single "No assignments" line.
    int ruleY = rowTop + rows * t.L + t.D;
    DrawReportRule(dc, clip, x, x + ScoreTableRight(dc), ruleY);
    // The total goes only on the page that reaches the list's end. With 45 listed and N = 30, page
    // 0 (last 30) has none and page 1 (last 60) has it; an empty list also reaches this call.
    if (last >= listed)
        PaintStudentTermTotal(dc, clip, student, x, ruleY + t.D);
}

void PaintStudentScoreHeading(HDC dc, const RECT& clip, int x, int y)
{
    ScoreTable t = MeasureScoreTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    DrawReportText(dc, x, y, "Date");
    DrawReportText(dc, x + t.assignment, y, "Assignment");
    DrawReportText(dc, x + t.category, y, "Category");
    DrawReportText(dc, x + t.points, y, "Points");
    DrawReportText(dc, x + t.possible, y, "Possible");
    DrawReportRule(dc, clip, x, x + ScoreTableRight(dc), y + t.L);
}

void PaintStudentScoreRow(HDC dc, const RECT& clip, int student, int slot, int x, int y)
{
    ScoreTable t = MeasureScoreTable();
    if (!BlockMeetsClip(clip, x, y, t.D + t.L))
        return;
    int term = CurrentTerm();
    const Assignment& assignment = gAssignments[term][slot];
    PaintShortDate(dc, clip, gAssignmentDates[term][slot], x, y);
    // One buffer serves the name, the category, the score and the possible text in turn; each is
    // drawn before the next is written into it.
    char text[sizeof assignment.name + 4];
    // The name is cut to its column's 40 A and the category name to 26 A, so neither runs into the
    // next column.
    CutTextToWidth(dc, assignment.name, text, sizeof text, 40 * t.A);
    DrawReportText(dc, x + t.assignment, y, text);
    CutTextToWidth(dc, gCategorySets[term].categories[assignment.category].name, text,
                   sizeof text, 26 * t.A);
    DrawReportText(dc, x + t.category, y, text);

    bool dropped = IsScoreDropped(term, student, slot);
    FormatScoreText(gScores[student][term][slot], text, sizeof text);
    // Each figure ends the width of "Poin" or "Possi" past its column's left, which aligns right
    // edges inside the headings. A dropped score puts both its figures in parentheses.
    DrawScoreFigure(dc, x + t.points + GetTextWidth(dc, "Poin"), y, text, dropped);
    snprintf(text, sizeof text, "%i", static_cast<int>(assignment.pointsPossible));
    DrawScoreFigure(dc, x + t.possible + GetTextWidth(dc, "Possi"), y, text, dropped);

    uint8_t footnote = gScoreFootnotes[student][term][slot];
    // Only an index below MAX_FOOTNOTES draws a footnote; any other value draws nothing.
    if (footnote < MAX_FOOTNOTES)
        DrawReportText(dc, x + t.footnote, y, gFootnotes[footnote]);
}

void PaintStudentTermTotal(HDC dc, const RECT& clip, int student, int x, int y)
{
    ScoreTable t = MeasureScoreTable();
    // Under any grading mode other than total points, no total row is drawn.
    if (!BlockMeetsClip(clip, x, y, t.D + t.L) ||
        gGradingModes[CurrentTerm()] != GRADING_TOTAL_POINTS)
        return;
    int32_t earned, possible;
    SumStudentTermPoints(student, &earned, &possible);
    // With no possible points the total row is left out altogether.
    if (possible == 0)
        return;
    char text[SCORE_TEXT_SIZE];
    DrawReportText(dc, x, y, "Total");
    FormatTenths(earned, text, sizeof text);
    // The sums use the same right stops as the row figures, so they line up under them.
    DrawReportTextRight(dc, x + t.points + GetTextWidth(dc, "Poin"), y, text);
    FormatTenths(possible, text, sizeof text);
    DrawReportTextRight(dc, x + t.possible + GetTextWidth(dc, "Possi"), y, text);
}
