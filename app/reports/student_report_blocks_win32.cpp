/*
 * Paints the blocks of the per-student reports into a device context, skipping anything outside
 * the clip rectangle. Column offsets are built from the report units: A is a character width, and
 * L and D are line and gap heights. Each summary block draws its headings through HeadingLine,
 * rules them off, and then hands row positions to PaintBlockRows. PaintBlockRows calls back a
 * per-row painter that picks the category, exam, term, semester or year row.
 * PaintStudentReportBlocks walks the page plan and paints only the parts assigned to page k, plus
 * the signature line on the student's last page.
 */
#include "app/reports/student_report_blocks_win32.h"

#include <climits>
#include <cstdio>
#include <functional>

#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_layout.h"

namespace {

bool PercentsShown()
{
    // Percents are shown unless the hide flag is set; letters, in contrast, need their own show
    // flag.
    return !(gClassHeader.displayFlags & DISPLAY_HIDE_PERCENTS);
}

bool LettersShown()
{
    return (gClassHeader.displayFlags & DISPLAY_SHOW_LETTERS) != 0;
}

// The category summary's columns from its left: the name in 26 A, then points, possible,
// percent and grade columns of 10 A + 2 A, the last two only when shown (-1 when not).
struct CategoryColumns {
    int points, possible, percent, grade;
};

// With A = 8, step is 96, points is at 240 and possible at 336. If both are shown, percent is at
// 432 and grade at 528; with percents hidden, grade moves up to 432.
CategoryColumns CategorySummaryColumns(const ReportUnits& u)
{
    CategoryColumns c;
    int step = 10 * u.A + 2 * u.A;
    c.points = 26 * u.A + 4 * u.A;
    c.possible = c.points + step;
    int next = c.possible + step;
    c.percent = PercentsShown() ? next : -1;
    if (c.percent >= 0)
        next += step;
    c.grade = LettersShown() ? next : -1;
    return c;
}

// The grades summary's columns from its left (-1 when not shown): absences and tardies with
// option 0x0040; the exam, when the final exam has a weight, and the grade with 0x0080.
struct GradesColumns {
    int absences, tardies, exam, grade;
};

// With A = 8 and both options set, absences is at 240 and tardies at 336. The exam then takes 432
// and the grade 528. With no exam weight, the grade takes 432.
GradesColumns GradesSummaryColumns(const ReportUnits& u)
{
    GradesColumns c = {-1, -1, -1, -1};
    int step = 10 * u.A + 2 * u.A;
    int next = 26 * u.A + 4 * u.A;
    if (gReportOptions & REPORT_ATTENDANCE_TOTALS) {
        c.absences = next;
        c.tardies = next + step;
        next += 2 * step;
    }
    if (gReportOptions & REPORT_GRADES_SUMMARY) {
        if (gClassHeader.finalExamWeight != 0) {
            c.exam = next;
            next += step;
        }
        c.grade = next;
    }
    return c;
}

// The headings of a block on its first line, drawn when that line meets the clip rectangle,
// and the right end of the block's rules: the end of the last heading plus 2 A.
class HeadingLine {
public:
    // Whether the headings are drawn is decided once, from the first line's height D + L. end_
    // starts at x, so the rule reaches x + 2A even when no heading is added.
    HeadingLine(HDC dc, const RECT& clip, const ReportUnits& u, int x, int y)
        : dc_(dc), y_(y), end_(x), a_(u.A), shown_(BlockMeetsClip(clip, x, y, u.D + u.L))
    {
    }
    void Add(int left, const char* text)
    {
        if (shown_)
            DrawReportText(dc_, left, y_, text);
        // Widths are measured even when nothing is drawn, so the rule ends at the same place
        // whether or not the heading line is clipped.
        end_ = MaxInt(end_, left + GetTextWidth(dc_, text));
    }
    int RuleEnd() const { return end_ + 2 * a_; }

private:
    HDC dc_;
    int y_, end_, a_;
    bool shown_;
};

// The caller supplies the formatter, so the same routine right-aligns both scores and tenths. The
// text is limited to SCORE_TEXT_SIZE.
void DrawValueRight(HDC dc, int right, int y, void (*format)(int32_t, char*, size_t),
                    int32_t value)
{
    char text[SCORE_TEXT_SIZE];
    format(value, text, sizeof text);
    DrawReportTextRight(dc, right, y, text);
}

// A percent right-aligned at right, as the display flags show it.
void DrawPercentRight(HDC dc, int right, int y, const ExactPercent& percent)
{
    char text[SCORE_TEXT_SIZE];
    FormatPercentText(percent, text, sizeof text);
    DrawReportTextRight(dc, right, y, text);
}

void DrawLetterAt(HDC dc, int left, int y, const ExactPercent& percent)
{
    char text[SCORE_TEXT_SIZE];
    FormatLetterGrade(percent, text, sizeof text);
    // An empty letter, which the formatter may produce for some percents, draws nothing.
    if (text[0] != 0)
        DrawReportText(dc, left, y, text);
}

// "Reduced " the deduction " for attendance", the figure right-aligned in the width of
// sample after "Reduced "; nothing below a tenth of a percent.
void PaintDeductionText(HDC dc, int left, int y, int32_t deduction, const char* sample)
{
    if (deduction < 1)
        return;
    DrawReportText(dc, left, y, "Reduced ");
    // The figure's right edge is fixed by the width of sample, not by the figure itself, so " for
    // attendance" starts at the same x on every row.
    int end = left + GetTextWidth(dc, "Reduced ") + GetTextWidth(dc, sample);
    DrawPercentRight(dc, end, y, deduction);
    DrawReportText(dc, end, y, " for attendance");
}

// One row of the category summary: its label, the points (when given), the percent and the
// letter at the category columns.
void PaintCategoryCells(HDC dc, const ReportUnits& u, int x, int y, const char* label, bool points,
                        int32_t earned, int32_t possible, const ExactPercent& percent)
{
    CategoryColumns c = CategorySummaryColumns(u);
    // The buffer is sized for a category name plus a term name, because labels come from both.
    // CutTextToWidth cuts a label longer than 26 A.
    char text[sizeof(Category::name) + sizeof gTermNames[0]];
    CutTextToWidth(dc, label, text, sizeof text, 26 * u.A);
    DrawReportText(dc, x, y, text);
    if (points) {
        // Each figure ends at its column plus the width of a prefix of its heading ("Poin",
        // "Possi", "Percent"), so the figures end under their headings instead of at the column's
        // left edge.
        DrawValueRight(dc, x + c.points + GetTextWidth(dc, "Poin"), y, FormatScoreText, earned);
        DrawValueRight(dc, x + c.possible + GetTextWidth(dc, "Possi"), y, FormatScoreText,
                       possible);
    }
    if (c.percent >= 0)
        DrawPercentRight(dc, x + c.percent + GetTextWidth(dc, "Percent"), y, percent);
    if (c.grade >= 0)
        DrawLetterAt(dc, x + c.grade + GetTextWidth(dc, "Gr"), y, percent);
}

// A grade cell of the grades summary at its column: the percent ending at the column plus
// "Grad" (an exam's at "Exa "), 2 A further right when letters are hidden; the letter
// starting at the column plus "Grad " ("Exa  "), 3 A further left when percents are hidden.
void PaintGradesSummaryCell(HDC dc, const ReportUnits& u, int column, int y,
                            const ExactPercent& grade, bool exam)
{
    // With letters hidden, the percent moves 2 A right to take the freed space. With percents
    // hidden, the letter moves 3 A left. The exam cell measures "Exa " so it lines up under the
    // "Exam" heading.
    int percentEnd = column + GetTextWidth(dc, exam ? "Exa " : "Grad");
    if (!LettersShown())
        percentEnd += 2 * u.A;
    int letterStart = column + GetTextWidth(dc, exam ? "Exa  " : "Grad ");
    if (!PercentsShown())
        letterStart -= 3 * u.A;
    DrawPercentRight(dc, percentEnd, y, grade);
    DrawLetterAt(dc, letterStart, y, grade);
}

// What one row of the grades summary shows.
struct GradesRow {
    const char* label;
    int32_t absences;
    int32_t tardies;
    bool examCounts;     // the final exam counts in this row's span (its mode)
    ExactPercent exam;
    ExactPercent grade;
    int32_t deduction;   // of a term row; 0 elsewhere
};

void PaintGradesRow(HDC dc, const RECT& clip, int x, int y, const GradesRow& row)
{
    ReportUnits u = CurrentReportUnits();
    // The whole row is skipped when its band of D + L misses the clip.
    if (!BlockMeetsClip(clip, x, y, u.D + u.L))
        return;
    GradesColumns c = GradesSummaryColumns(u);
    char text[sizeof gTermNames[0] + 16];
    CutTextToWidth(dc, row.label, text, sizeof text, 26 * u.A);
    DrawReportText(dc, x, y, text);
    if (c.absences >= 0) {
        DrawValueRight(dc, x + c.absences + GetTextWidth(dc, "Abs"), y, FormatTenths,
                       row.absences);
        DrawValueRight(dc, x + c.tardies + GetTextWidth(dc, "Tard"), y, FormatTenths,
                       row.tardies);
    }
    // Without the grades option only the label and attendance are drawn, and the exam and grade
    // cells are left out.
    if (c.grade < 0)
        return;
    // The exam column stays empty in the rows whose span the exam does not count in.
    if (c.exam >= 0 && row.examCounts)
        PaintGradesSummaryCell(dc, u, x + c.exam, y, row.exam, true);
    PaintGradesSummaryCell(dc, u, x + c.grade, y, row.grade, false);
    // The deduction text starts one column step past the grade column. Semester and year rows pass
    // 0, so they never show one.
    PaintDeductionText(dc, x + c.grade + 10 * u.A + 2 * u.A, y, row.deduction, " 99.9%");
}

bool ExamCountsIn(uint16_t mode)
{
    // A row's exam counts only when the class's exam mode equals that row's span, so at most one
    // span's rows fill the exam column.
    return gClassHeader.finalExamMode == mode;
}

// Rows first to end of a block's groups, the first D + L below the block's heading at y, each
// drawn by paintRow at its top; a rule D below each group that has one, and below the last
// row of a part that the next page goes on with.
void PaintBlockRows(HDC dc, const RECT& clip, const BlockRowGroups& groups, int first, int end,
                    int x, int y, int ruleEnd, const std::function<void(int row, int top)>& paintRow)
{
    // end is clamped to the number of rows, so the INT_MAX default paints everything. rowY starts
    // D + L below the heading, which clears the heading's rule.
    ReportUnits u = CurrentReportUnits();
    int rows = groups.Rows();
    end = MinInt(end, rows);
    int rowY = y + u.D + u.L;
    for (int row = first; row < end; row++) {
        paintRow(row, rowY);
        rowY += u.L;
        // A rule is drawn below a group's last row, and below the last row of a part that stops
        // before the final row. Each rule costs 2 D of extra height, so later rows move down.
        if (groups.RuleBelowRow(row) || (row + 1 == end && end < rows)) {
            DrawReportRule(dc, clip, x, ruleEnd, rowY + u.D);
            rowY += 2 * u.D;
        }
    }
}

}  // namespace

void PaintStudentHeading(HDC dc, const RECT& clip, int student, int x, int y, int dateRight)
{
    ReportUnits u = CurrentReportUnits();
    if (!BlockMeetsClip(clip, x, y, CLASS_LIST_HEADER_LINES * u.L))
        return;
    PaintReportTitle(dc, x, y);

    const Student& record = gStudents[student];
    int nameX = x;
    if (gClassHeader.displayFlags & DISPLAY_SHOW_ID) {
        DrawReportText(dc, x, y + 4 * u.L, record.id);
        // With IDs shown, the name moves right by the ID's width plus two spaces.
        nameX += GetTextWidth(dc, record.id) + GetTextWidth(dc, "  ");
    }
    DrawReportText(dc, nameX, y + 4 * u.L, record.name);

    char text[sizeof gClassHeader.subject + sizeof gTermNames[0] + 8];
    FormatSubjectLine(text, sizeof text);
    DrawReportText(dc, x, y + 5 * u.L, text);
    DrawReportText(dc, x, y + 6 * u.L, gClassHeader.teacher);
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    // The subject buffer is reused for the date. It is cleared first, so nothing stale is drawn if
    // the formatter writes nothing.
    text[0] = 0;
    FormatLongDate(today, text, sizeof text);
    DrawReportTextRight(dc, x + dateRight, y + 6 * u.L, text);
}

int ScoreTableRight(HDC dc)
{
    int A = CurrentReportUnits().A;
    // 98 A of fixed columns and gaps (7 + 40 + 26 + 15 + 10), plus the width of the "Possible"
    // heading.
    return 7 * A + 40 * A + 26 * A + 15 * A + 10 * A + GetTextWidth(dc, "Possible");
}

void PaintStudentGradeHeader(HDC dc, const RECT& clip, int student, int x, int y)
{
    int A = CurrentReportUnits().A;
    int right = ScoreTableRight(dc);
    if (gViewMode == VIEW_STUDENT_SUMMARY) {
        // In Student Summary the date instead ends at 26 A plus two 14 A columns, 54 A in all. The
        // letters column adds 10 A, the width of "Grade" and 4 A.
        right = 26 * A + 2 * (10 * A + 4 * A);
        if (LettersShown())
            right += 10 * A + GetTextWidth(dc, "Grade") + 4 * A;
    }
    PaintStudentHeading(dc, clip, student, x, y, right);
}

void PaintCategorySummary(HDC dc, const RECT& clip, int student, int x, int y, int firstRow,
                          int endRow)
{
    ReportUnits u = CurrentReportUnits();
    CategoryColumns c = CategorySummaryColumns(u);
    HeadingLine heading(dc, clip, u, x, y);
    heading.Add(x, "Category");
    heading.Add(x + c.points, "Points");
    heading.Add(x + c.possible, "Possible");
    if (c.percent >= 0)
        heading.Add(x + c.percent, "Percent");
    if (c.grade >= 0)
        heading.Add(x + c.grade, "Grade");
    int end = heading.RuleEnd();
    DrawReportRule(dc, clip, x, end, y + u.L);

    int categories[CATEGORY_FINAL_EXAMS + 1];
    int listed = ListCategorySummaryRows(categories);
    BlockRowGroups groups = CategorySummaryRowGroups();
    // The first group's row count is also the index of the term-grade row. Rows before it index
    // into categories, and the term row follows them.
    int termRow = groups.rows[0];
    PaintBlockRows(dc, clip, groups, firstRow, endRow, x, y, end, [&](int row, int top) {
        if (row == termRow) {
            PaintTermGradeSummaryRow(dc, clip, student, x, top);
        } else if (listed == 0) {
            if (BlockMeetsClip(clip, x, top, u.D + u.L))
                DrawReportText(dc, x, top, "No categories");
        } else if (categories[row] == CATEGORY_FINAL_EXAMS) {
            PaintFinalExamSummaryRow(dc, clip, student, x, top);
        } else {
            PaintCategorySummaryRow(dc, clip, student, categories[row], x, top);
        }
    });
}

void PaintCategorySummaryRow(HDC dc, const RECT& clip, int student, int category, int x, int y)
{
    ReportUnits u = CurrentReportUnits();
    if (!BlockMeetsClip(clip, x, y, u.D + u.L))
        return;
    int32_t earned, possible;
    // The percent comes from GetCategoryPercent, which sums the same points again. It gives -1
    // when nothing is possible.
    SumCategoryPoints(CurrentTerm(), student, category, &earned, &possible);
    PaintCategoryCells(dc, u, x, y, gCategorySets[CurrentTerm()].categories[category].name, true,
                       earned, possible, GetCategoryPercent(student, category));
}

void PaintFinalExamSummaryRow(HDC dc, const RECT& clip, int student, int x, int y)
{
    ReportUnits u = CurrentReportUnits();
    if (!BlockMeetsClip(clip, x, y, u.D + u.L))
        return;
    int32_t earned, possible;
    SumCategoryPoints(CurrentTerm(), student, CATEGORY_FINAL_EXAMS, &earned, &possible);
    // Unlike a category, the exam's percent comes from ExactFinalExamPercent rather than from the
    // earned/possible ratio.
    PaintCategoryCells(dc, u, x, y, "Final Exam", true, earned, possible,
                       ExactFinalExamPercent(CurrentTerm(), student));
}

void PaintTermGradeSummaryRow(HDC dc, const RECT& clip, int student, int x, int y)
{
    ReportUnits u = CurrentReportUnits();
    if (!BlockMeetsClip(clip, x, y, u.D + u.L))
        return;
    int term = CurrentTerm();
    int32_t earned, possible;
    SumStudentTermPoints(student, &earned, &possible);
    // The points stand only where they make the grade: total points, something possible, and
    // no final exam blended in by term.
    bool examByTerm = gClassHeader.finalExamWeight != 0 && ExamCountsIn(FINAL_EXAM_IN_TERM);
    // The term grade can differ from the raw ratio in two cases: when weights decide it, or when
    // the exam is blended in by term. In those cases the points are left blank.
    bool points = gGradingModes[term] == GRADING_TOTAL_POINTS && possible != 0 && !examByTerm;
    PaintCategoryCells(dc, u, x, y, gTermNames[term], points, earned, possible,
                       ExactTermGrade(term, student));
    CategoryColumns c = CategorySummaryColumns(u);
    // The deduction follows whichever of the grade or percent column is the rightmost one shown.
    int last = c.grade >= 0 ? c.grade : c.percent;
    PaintDeductionText(dc, x + last + 10 * u.A + 2 * u.A, y,
                       GetAttendanceDeduction(term, student), " 999.9%");
}

void PaintGradesSummary(HDC dc, const RECT& clip, int student, int x, int y, int firstRow,
                        int endRow)
{
    int layout = LastTermIndex();
    // A one-term class has no summary table. Only the two attendance lines are drawn, and only
    // with the attendance option.
    if (layout == LAYOUT_ONE_TERM) {
        if (gReportOptions & REPORT_ATTENDANCE_TOTALS)
            PaintAttendanceLines(dc, clip, student, x, y);
        return;
    }
    ReportUnits u = CurrentReportUnits();
    GradesColumns c = GradesSummaryColumns(u);
    HeadingLine heading(dc, clip, u, x, y);
    heading.Add(x, "Term");
    if (c.absences >= 0) {
        // "Absences" is wider than its figures, so it starts a little left of its column, by the
        // width of "A ".
        heading.Add(x + c.absences - GetTextWidth(dc, "A "), "Absences");
        heading.Add(x + c.tardies, "Tardies");
    }
    if (c.exam >= 0)
        heading.Add(x + c.exam, "Exam");
    if (c.grade >= 0)
        heading.Add(x + c.grade, "Grade");
    int end = heading.RuleEnd();
    DrawReportRule(dc, clip, x, end, y + u.L);

    BlockRowGroups groups = GradesSummaryRowGroups();
    // Rows run terms first, then semesters, then the year. The row index is rebased per group
    // before a row is painted.
    int terms = groups.rows[0];
    int semesters = groups.rows[1];
    PaintBlockRows(dc, clip, groups, firstRow, endRow, x, y, end, [&](int row, int top) {
        if (row < terms)
            PaintGradesSummaryTermRow(dc, clip, student, row, x, top);
        else if (row < terms + semesters)
            PaintGradesSummarySemesterRow(dc, clip, student, row - terms, x, top);
        else
            PaintGradesSummaryYearRow(dc, clip, student, x, top);
    });
}

void PaintGradesSummaryTermRow(HDC dc, const RECT& clip, int student, int term, int x, int y)
{
    const Student& record = gStudents[student];
    // A term row uses its own term's absences, exam, grade and attendance deduction.
    PaintGradesRow(dc, clip, x, y,
                   {gTermNames[term], record.absences[term], record.tardies[term],
                    ExamCountsIn(FINAL_EXAM_IN_TERM), ExactFinalExamPercent(term, student),
                    ExactTermGrade(term, student), GetAttendanceDeduction(term, student)});
}

void PaintGradesSummarySemesterRow(HDC dc, const RECT& clip, int student, int semester, int x,
                                   int y)
{
    bool quarters = LastTermIndex() == LAYOUT_QUARTERS;
    // A semester's exam is read from its last term: terms 1 and 3 with quarters, terms 2 and 5
    // otherwise.
    int examTerm = quarters ? (semester == 0 ? 1 : 3) : (semester == 0 ? 2 : 5);
    PaintGradesRow(dc, clip, x, y,
                   {semester == 0 ? "1st Semester" : "2nd Semester",
                    GetSemesterAbsences(semester, student), GetSemesterTardies(semester, student),
                    ExamCountsIn(FINAL_EXAM_IN_SEMESTER),
                    ExactFinalExamPercent(examTerm, student), ExactSemesterGrade(semester, student),
                    0});
}

void PaintGradesSummaryYearRow(HDC dc, const RECT& clip, int student, int x, int y)
{
    // The year's exam is read from the last term, LastTermIndex().
    PaintGradesRow(dc, clip, x, y,
                   {"Year Grade", GetYearAbsences(student), GetYearTardies(student),
                    ExamCountsIn(FINAL_EXAM_IN_YEAR),
                    ExactFinalExamPercent(LastTermIndex(), student), ExactYearGrade(student),
                    0});
}

void PaintAttendanceLines(HDC dc, const RECT& clip, int student, int x, int y)
{
    ReportUnits u = CurrentReportUnits();
    if (!BlockMeetsClip(clip, x, y, 2 * u.L))
        return;
    // Both values right-align at the width of "Absences   100", so they stack under one edge. Only
    // the current term is shown.
    int right = x + GetTextWidth(dc, "Absences   100");
    const Student& record = gStudents[student];
    DrawReportText(dc, x, y, "Tardies");
    DrawValueRight(dc, right, y, FormatTenths, record.tardies[CurrentTerm()]);
    DrawReportText(dc, x, y + u.L, "Absences");
    DrawValueRight(dc, right, y + u.L, FormatTenths, record.absences[CurrentTerm()]);
}

void PaintStudentComments(HDC dc, const RECT& clip, int student, int x, int y, int bottom)
{
    ReportUnits u = CurrentReportUnits();
    // Nothing is drawn when the comment lines miss the clip or when no room is left above bottom.
    if (!BlockMeetsClip(clip, x, y, CommentLines() * u.L) || bottom <= y)
        return;
    char text[STUDENT_COMMENTS_SIZE];
    ComposeStudentComments(student, text, sizeof text);
    // The box is 87 A (40 + 26 + 11 + 10) plus the width of "Possible", and runs down to bottom.
    // FitTextToBox shortens the text to fit before DrawTextA wraps it. DT_NOPREFIX keeps '&' from
    // being read as an underline marker.
    RECT area = {x, y, x + 40 * u.A + 26 * u.A + 11 * u.A + 10 * u.A + GetTextWidth(dc, "Possible"),
                 bottom};
    FitTextToBox(dc, text, sizeof text, area.right - area.left, area.bottom - area.top);
    DrawTextA(dc, text, -1, &area, DT_WORDBREAK | DT_NOPREFIX);
}

void PaintSignatureLines(HDC dc, const RECT& clip, int x, int y)
{
    // Only the top-left point is tested against the clip, so a line that starts above or left of
    // the clip is still drawn.
    if (x > clip.right || y > clip.bottom)
        return;
    ReportPageMetrics m = CurrentReportMetrics();
    int A = m.averageCharWidth;
    // The content width is the page width less both margins and 4 A. The date rule is a fixed 25
    // A, and the signature rule fills what is left before "Date ".
    int width = m.pageWidth - 4 * A - m.rightMargin - m.leftMargin;
    int ruleY = y + m.lineHeight;
    DrawReportText(dc, x, y, "Signature ");
    int end = x + width - GetTextWidth(dc, "Date ") - 30 * A;
    DrawReportRule(dc, clip, x + GetTextWidth(dc, "Signature "), end, ruleY);
    DrawReportText(dc, end + 4 * A, y, "Date ");
    int dateEnd = end + 4 * A + GetTextWidth(dc, "Date ");
    DrawReportRule(dc, clip, dateEnd, dateEnd + 25 * A, ruleY);
}

int SignatureLineY(int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    // One line above the bottom margin of the page that starts at top.
    return top + m.pageHeight - m.lineHeight - m.bottomMargin;
}

int StudentPageBottom(int top)
{
    ReportPageMetrics m = CurrentReportMetrics();
    // With the signature option, blocks must stop a further line above the signature line.
    if (gReportOptions & REPORT_SIGNATURE_LINE)
        return SignatureLineY(top) - m.lineHeight;
    return top + m.pageHeight - m.bottomMargin;
}

void PaintStudentReportBlocks(HDC dc, const RECT& clip, int student, const StudentReportPages& plan,
                              int k, int x, int tableTop, int top)
{
    int L = CurrentReportMetrics().lineHeight;
    for (const StudentBlockPart& part : plan.parts) {
        // The plan lists every part of the student's blocks. Only those assigned to page k are
        // painted, at their line offset from tableTop.
        if (part.page != k)
            continue;
        int y = tableTop + part.line * L;
        switch (part.block) {
        case STUDENT_CATEGORY_SUMMARY:
            PaintCategorySummary(dc, clip, student, x, y, part.firstRow, part.endRow);
            break;
        case STUDENT_GRADES_SUMMARY:
            PaintGradesSummary(dc, clip, student, x, y, part.firstRow, part.endRow);
            break;
        default:
            // Any other block is the comments, which are bounded below by the page bottom so they
            // stay clear of the signature line.
            PaintStudentComments(dc, clip, student, x, y, StudentPageBottom(top));
            break;
        }
    }
    // The signature line goes on the student's last page only.
    if (k + 1 == plan.pages && (gReportOptions & REPORT_SIGNATURE_LINE))
        PaintSignatureLines(dc, clip, x, SignatureLineY(top));
}

void PaintShortDate(HDC dc, const RECT& clip, Date1904 date, int x, int y)
{
    if (!BlockMeetsClip(clip, x, y, CurrentReportUnits().L))
        return;
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    // An out-of-range month leaves the month text empty. "%.3s" keeps at most three letters of the
    // month's name.
    char month[4] = "";
    if (time.month >= 1 && time.month <= 12)
        snprintf(month, sizeof month, "%.3s", gMonthNames[time.month - 1]);
    char day[8];
    snprintf(day, sizeof day, "%i", static_cast<int>(time.day));
    // Day-first order right-aligns the day in the width of "99" so one- and two-digit days line
    // up. Otherwise the day ends at the width of "May 99", after the month.
    if (gDateOrder == 1) {
        DrawReportTextRight(dc, x + GetTextWidth(dc, "99"), y, day);
        DrawReportText(dc, x + GetTextWidth(dc, "99 "), y, month);
    } else {
        DrawReportText(dc, x, y, month);
        DrawReportTextRight(dc, x + GetTextWidth(dc, "May 99"), y, day);
    }
}
