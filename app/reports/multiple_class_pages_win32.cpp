#include "app/reports/multiple_class_pages_win32.h"

#include <cstdio>
#include <cstring>

#include "app/drawing/device_layout.h"
#include "app/drawing/text_measure.h"
#include "app/model/calendar.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/multiple_class_report.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/student_report_blocks_win32.h"

namespace {

const int BODY_LINES = 8;
const int COMMENT_BOX_LINES = 4;

// The measures of the report on the device in use: line height, descent, average character
// width, and the columns of the tables (subject 34 w, grade columns of 16 w each followed by
// a gap of w) and of the lists (subject, date 7 w + 4 w, assignment 40 w, category 26 w, score
// 10 w, points), from the left.
struct MergedMeasures : ReportUnits {
    int subjectWidth, gradeWidth, gradeStep;
    int date, assignment, category, score, points;
};

MergedMeasures Measure()
{
    MergedMeasures m;
    static_cast<ReportUnits&>(m) = CurrentReportUnits();
    m.subjectWidth = 34 * m.A;
    m.gradeWidth = 16 * m.A;
    m.gradeStep = 16 * m.A + m.A;
    m.date = m.subjectWidth;
    m.assignment = m.date + 7 * m.A + 4 * m.A;
    m.category = m.assignment + 40 * m.A;
    m.score = m.category + 26 * m.A;
    m.points = m.score + 10 * m.A;
    return m;
}

// One grade or attendance column of the tables.
struct TermColumn {
    enum Kind { TERM, SEMESTER, YEAR } kind;
    int term;   // the term, or the semester
};

int ListColumns(TermColumn columns[MAX_TERMS + 2])
{
    MergedTermColumns shown = ListMergedTermColumns();
    int count = 0;
    for (int t = shown.firstTerm; t <= shown.lastTerm; t++)
        columns[count++] = {TermColumn::TERM, t};
    if (shown.semester >= 0)
        columns[count++] = {TermColumn::SEMESTER, shown.semester};
    if (shown.year)
        columns[count++] = {TermColumn::YEAR, 0};
    return count;
}

const char* ColumnHeading(const TermColumn& column)
{
    switch (column.kind) {
    case TermColumn::TERM:
        return gTermNames[column.term];
    case TermColumn::SEMESTER:
        return column.term == 0 ? "1st Semester" : "2nd Semester";
    default:
        return "Year";
    }
}

void DrawCentred(HDC dc, int left, int width, int y, const char* text)
{
    DrawReportText(dc, left + (width - GetTextWidth(dc, text)) / 2, y, text);
}

void DrawCut(HDC dc, int x, int y, const char* text, int width)
{
    char cut[256];
    CutTextToWidth(dc, text, cut, sizeof cut, width);
    DrawReportText(dc, x, y, cut);
}

// The column headings, each cut to the column and centred in it.
void DrawColumnHeadings(HDC dc, const MergedMeasures& m, const TermColumn* columns, int count,
                        int x, int y)
{
    for (int i = 0; i < count; i++) {
        char text[64];
        CutTextToWidth(dc, ColumnHeading(columns[i]), text, sizeof text, m.gradeWidth);
        DrawCentred(dc, x + m.subjectWidth + i * m.gradeStep, m.gradeWidth, y, text);
    }
}

int TableRight(const MergedMeasures& m, int x, int count)
{
    return x + m.subjectWidth + count * m.gradeStep;
}

void PaintGradeCell(HDC dc, const MergedMeasures& m, int left, int y, const ExactPercent& grade,
                    const char* letter)
{
    const MultiReportOptions& options = gMultiReportOptions;
    const char* sample = options.showLetters ? "99.9%A" : "99.9%";
    int stop = left + (m.gradeWidth - GetTextWidth(dc, sample)) / 2 + GetTextWidth(dc, "99.9%");
    if (options.showPercents) {
        char text[SCORE_TEXT_SIZE];
        FormatPercentText(grade, text, sizeof text);
        DrawReportTextRight(dc, stop, y, text);
    } else {
        stop -= 4 * m.A;
    }
    if (options.showLetters)
        DrawReportText(dc, stop + GetTextWidth(dc, "  "), y, letter);
}

// A figure in tenths right-aligned in one half of a column: where a "9" centred in the half
// would end.
void PaintHalfCell(HDC dc, int left, int width, int y, int32_t tenths)
{
    char text[SCORE_TEXT_SIZE];
    FormatTenths(tenths, text, sizeof text);
    int nine = GetTextWidth(dc, "9");
    DrawReportTextRight(dc, left + (width - nine) / 2 + nine, y, text);
}

// The terms a column sums: the term, the shown semester's terms, or the whole year.
void TermsOf(const TermColumn& column, int* first, int* last)
{
    int layout = gMultiReportOptions.reportLastTermIndex;
    if (column.kind == TermColumn::TERM) {
        *first = *last = column.term;
    } else if (column.kind == TermColumn::SEMESTER) {
        int size = layout == LAYOUT_QUARTERS ? 2 : 3;
        *first = column.term * size;
        *last = *first + size - 1;
    } else {
        *first = 0;
        *last = layout;
    }
}

// The rows of a table below the line under its headings, each subject's row painted by
// paintRow, and the closing line; drawn where they meet the clip.
template <typename PaintRow>
void PaintTableRows(HDC dc, const RECT& clip, const MergedMeasures& m, const MergedStudent& s,
                    int x, int lineY, int right, PaintRow paintRow)
{
    int rowY = lineY + m.D;
    for (uint32_t k = 0; k < s.subjectCount; k++) {
        if (BlockMeetsClip(clip, x, rowY, m.D + m.L)) {
            DrawCut(dc, x, rowY, s.subjects[k].subject, m.subjectWidth);
            paintRow(s.subjects[k], rowY);
        }
        rowY += m.L;
    }
    DrawReportRule(dc, clip, x, right, rowY + m.D);
}

void PaintGradesTable(HDC dc, const RECT& clip, const MergedStudent& s, int x, int y)
{
    MergedMeasures m = Measure();
    TermColumn columns[MAX_TERMS + 2];
    int count = ListColumns(columns);
    int right = TableRight(m, x, count);
    if (BlockMeetsClip(clip, x, y, m.L)) {
        DrawReportText(dc, x, y, "Subject");
        DrawColumnHeadings(dc, m, columns, count, x, y);
    }
    DrawReportRule(dc, clip, x, right, y + m.L);
    PaintTableRows(dc, clip, m, s, x, y + m.L, right, [&](const SubjectEntry& e, int rowY) {
        for (int i = 0; i < count; i++) {
            int left = x + m.subjectWidth + i * m.gradeStep;
            const TermColumn& c = columns[i];
            if (c.kind == TermColumn::TERM)
                PaintGradeCell(dc, m, left, rowY, e.termGrade[c.term], e.termLetter[c.term]);
            else if (c.kind == TermColumn::SEMESTER && e.semesterGrade[c.term].numerator >= 0)
                PaintGradeCell(dc, m, left, rowY, e.semesterGrade[c.term],
                               e.semesterLetter[c.term]);
            else if (c.kind == TermColumn::YEAR && e.yearGrade.numerator >= 0)
                PaintGradeCell(dc, m, left, rowY, e.yearGrade, e.yearLetter);
        }
    });
}

void PaintAttendanceTable(HDC dc, const RECT& clip, const MergedStudent& s, int x, int y)
{
    MergedMeasures m = Measure();
    TermColumn columns[MAX_TERMS + 2];
    int count = ListColumns(columns);
    int right = TableRight(m, x, count);
    int half = m.gradeWidth / 2;
    if (BlockMeetsClip(clip, x, y, 2 * m.L)) {
        DrawColumnHeadings(dc, m, columns, count, x, y);
        DrawReportText(dc, x, y + m.L, "Subject");
        for (int i = 0; i < count; i++) {
            int left = x + m.subjectWidth + i * m.gradeStep;
            DrawCentred(dc, left, half, y + m.L, "Ab");
            DrawCentred(dc, left + half, m.gradeWidth - half, y + m.L, "T");
        }
    }
    DrawReportRule(dc, clip, x, right, y + 2 * m.L);
    PaintTableRows(dc, clip, m, s, x, y + 2 * m.L, right, [&](const SubjectEntry& e, int rowY) {
        for (int i = 0; i < count; i++) {
            int left = x + m.subjectWidth + i * m.gradeStep;
            int first, last;
            TermsOf(columns[i], &first, &last);
            int32_t absences = 0, tardies = 0;
            for (int t = first; t <= last; t++) {
                absences += static_cast<int32_t>(e.absences[t]);
                tardies += static_cast<int32_t>(e.tardies[t]);
            }
            PaintHalfCell(dc, left, half, rowY, absences);
            PaintHalfCell(dc, left + half, m.gradeWidth - half, rowY, tardies);
        }
    });
}

// Of count blocks, each step high from top, those whose top plus reserve stays within the
// bottom limit fit. When all fit, all are drawn; else one fewer than fit, and the "... and N
// more" line takes the place of the last that fits. None is drawn, and no such line, when
// none fits.
struct FittedBlocks {
    int drawn;
    bool more;
};

FittedBlocks FitBlocks(int count, int top, int step, int reserve, int bottomLimit)
{
    int fit = 0;
    while (fit < count && top + fit * step + reserve <= bottomLimit)
        fit++;
    if (fit == count)
        return {count, false};
    return {MaxInt(fit - 1, 0), fit > 0};
}

// A list of the report term's scored or missing assignments from y; rows while the row's top
// plus reserve lines stays within the bottom limit. A list without room for one line below
// its heading is not drawn: what stood there would run into the signature or off the page.
void PaintAssignmentList(HDC dc, const RECT& clip, const ReportScoreEntry* entries, int count,
                         const char* heading, const char* empty, int reserve, int x, int y,
                         int bottomLimit)
{
    MergedMeasures m = Measure();
    int right = x + m.points + GetTextWidth(dc, "Points  ");
    int rowY = y + m.L + m.D;
    if (rowY + reserve * m.L > bottomLimit)
        return;
    if (BlockMeetsClip(clip, x, y, m.L)) {
        DrawReportText(dc, x, y, "Subject");
        DrawReportText(dc, x + m.date, y, "Date");
        DrawReportText(dc, x + m.assignment, y, heading);
        DrawReportText(dc, x + m.category, y, "Category");
        DrawReportText(dc, x + m.score, y, "Score");
        DrawReportText(dc, x + m.points, y, "Points");
    }
    DrawReportRule(dc, clip, x, right, y + m.L);
    if (count == 0) {
        if (BlockMeetsClip(clip, x, rowY, m.L))
            DrawReportText(dc, x, rowY, empty);
        rowY += m.L;
    }
    // A list cut at the page's foot ends with the number of rows left out, in the place of
    // its last row.
    FittedBlocks rows = FitBlocks(count, rowY, m.L, reserve * m.L, bottomLimit);
    const char* previous = "";
    for (int i = 0; i < rows.drawn; i++, rowY += m.L) {
        const ReportScoreEntry& e = entries[i];
        bool sameSubject = i > 0 && CompareNoCase(e.subject, previous) == 0;
        previous = e.subject;
        if (!BlockMeetsClip(clip, x, rowY, m.D + m.L))
            continue;
        if (!sameSubject)
            DrawCut(dc, x, rowY, e.subject, m.subjectWidth - m.A);
        CalendarTime date;
        Date1904ToSystemTime(e.date, &date);
        char text[16];
        snprintf(text, sizeof text, "%.3s",
                 date.month >= 1 && date.month <= 12 ? gMonthNames[date.month - 1] : "");
        DrawReportText(dc, x + m.date, rowY, text);
        snprintf(text, sizeof text, "%i", static_cast<int>(date.day));
        DrawReportTextRight(dc, x + m.date + GetTextWidth(dc, "May 99"), rowY, text);
        DrawCut(dc, x + m.assignment, rowY, e.assignment, 40 * m.A - m.A);
        DrawCut(dc, x + m.category, rowY, e.category, 26 * m.A - m.A);
        DrawReportTextRight(dc, x + m.score + GetTextWidth(dc, "Scor"), rowY, e.scoreText);
        snprintf(text, sizeof text, "%u", static_cast<unsigned>(e.points));
        DrawReportTextRight(dc, x + m.points + GetTextWidth(dc, "Poin"), rowY, text);
    }
    if (rows.more) {
        DrawMoreLine(dc, clip, x + m.assignment, rowY, count - rows.drawn);
        rowY += m.L;
    }
    DrawReportRule(dc, clip, x, right, rowY + m.D);
}

void PaintComments(HDC dc, const RECT& clip, const MergedStudent& s, int x, int y,
                   int textRight, int bottomLimit)
{
    MergedMeasures m = Measure();
    int term = CurrentTerm();
    int shown[MAX_REPORT_SUBJECTS];
    int count = 0;
    for (uint32_t k = 0; k < s.subjectCount && k < MAX_REPORT_SUBJECTS; k++) {
        if (s.subjects[k].showComments && s.subjects[k].comment[term][0] != 0)
            shown[count++] = static_cast<int>(k);
    }
    // Comments cut at the page's foot end with the number left out, in the place of the
    // last box.
    FittedBlocks boxes = FitBlocks(count, y, COMMENT_BOX_LINES * m.L, 3 * m.L, bottomLimit);
    for (int i = 0; i < boxes.drawn; i++, y += COMMENT_BOX_LINES * m.L) {
        const SubjectEntry& e = s.subjects[shown[i]];
        if (!BlockMeetsClip(clip, x, y, COMMENT_BOX_LINES * m.L))
            continue;
        char label[sizeof e.subject + 2];
        snprintf(label, sizeof label, "%s:", e.subject);
        DrawCut(dc, x, y, label, m.subjectWidth);
        RECT box = {x + m.subjectWidth, y, textRight, y + COMMENT_BOX_LINES * m.L};
        char comment[sizeof e.comment[0]];
        CopyStringSafe(comment, e.comment[term]);
        FitTextToBox(dc, comment, sizeof comment, box.right - box.left, box.bottom - box.top);
        DrawTextA(dc, comment, -1, &box, DT_WORDBREAK | DT_NOPREFIX);
    }
    if (boxes.more)
        DrawMoreLine(dc, clip, x, y, count - boxes.drawn);
}

void PaintMergedHeader(HDC dc, const RECT& clip, const MergedStudent& s, int x, int y)
{
    const GridLayout& g = gGridLayout;
    int L = g.lineHeight;
    if (!BlockMeetsClip(clip, x, y, BODY_LINES * L))
        return;
    SelectObject(dc, g.titleFont);
    DrawCut(dc, x, y, gMultiReportOptions.schoolName, g.pageWidth - g.leftMargin - g.rightMargin);
    SelectObject(dc, g.reportFont);
    DrawReportText(dc, x, y + 4 * L, s.name);
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    char text[64] = "";
    FormatLongDate(today, text, sizeof text);
    DrawReportText(dc, x, y + 5 * L, text);
}

}  // namespace

void PaintMultipleClassReportPage(HDC dc, const RECT& clip, int page, int left, int top)
{
    if (gMergedStudentCount == 0)
        return;
    const GridLayout& g = gGridLayout;
    const MultiReportOptions& options = gMultiReportOptions;
    int n = CountMergedStudentPages();
    int student = page / n;
    int part = page % n;
    if (student < 0 || student >= gMergedStudentCount)
        return;
    const MergedStudent& s = gMergedStudents[student];
    int L = g.lineHeight;
    int x = left + g.leftMargin;
    int y = top + g.topMargin;
    int bottomLimit = top + g.pageHeight - L - g.bottomMargin;
    PaintMergedHeader(dc, clip, s, x, y);
    int body = y + BODY_LINES * L;
    int term = CurrentTerm();
    int subjects = static_cast<int>(s.subjectCount);

    if (part == 0) {
        PaintGradesTable(dc, clip, s, x, body);
        int next = body + (subjects + 4) * L;
        if (options.showAttendance) {
            PaintAttendanceTable(dc, clip, s, x, next);
            next += (subjects + 6) * L;
        }
        if (options.showMissing)
            PaintAssignmentList(dc, clip, s.missing[term], static_cast<int>(s.missingCount[term]),
                                "Missing Assignment", "No Missing Assignments",
                                options.showSignature ? 5 : 3, x, next, bottomLimit);
        if (options.showSignature)
            PaintSignatureLines(dc, clip, x, bottomLimit);
    } else if (part == 1 && options.showSummary) {
        PaintAssignmentList(dc, clip, s.scores[term], static_cast<int>(s.scoreCount[term]),
                            "Assignment", "No Assignments", 3, x, body, bottomLimit);
    } else {
        PaintComments(dc, clip, s, x, body, left + g.pageWidth - g.rightMargin, bottomLimit);
    }
}
