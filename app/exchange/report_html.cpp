/*
 * Writes the HTML bodies of the student reports through the export writer: the progress report,
 * the progress summary, the attendance report and the missing assignments. The reports read the
 * class tables for the current term, and the report options and display flags decide which tables,
 * rows and cells appear. Each report starts with WriteCommonHeading, which opens a table and
 * leaves it open, so the body closes it with TABLE_BREAK or fills it before opening further tables
 * as its rows need them. The writers return 0 when written and 1 at the first failed write; their
 * calls are chained with ||, so nothing after a failure is written. The formatting helpers return
 * ValueText buffers by value, so several formatted texts can be listed in one WriteTexts call.
 */
#include "app/exchange/report_html.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "app/exchange/export_writer.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/report_stats.h"

// When nonzero, WriteCommonHeading adds the student's name line. Callers set it around one report
// and reset it afterwards.
uint32_t gIncludeStudentName;

// Returns the buffer by value, so each call has its own storage and several results can be used
// side by side.
ValueText Formatted(void (*format)(int32_t, char*, size_t), int32_t value)
{
    ValueText result;
    format(value, result.text, sizeof result.text);
    return result;
}

ValueText PercentText(const ExactPercent& percent)
{
    ValueText result;
    FormatPercentText(percent, result.text, sizeof result.text);
    return result;
}

ValueText LetterText(const ExactPercent& percent)
{
    ValueText result;
    FormatLetterGrade(percent, result.text, sizeof result.text);
    return result;
}

// Entry 0 is empty so that a month number from 1 to 12 indexes the table directly.
const char MonthAbbreviations[13][8] = {
    "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

namespace {

const char SPACER_30[] = "<tr><td height=30></td></tr>\r\n";
const char SPACER_4[] = "<tr><td height=4></td></tr>\r\n";
const char TABLE_OPEN[] = "<table cellspacing=0>\r\n\r\n";
const char TABLE_CLOSE[] = "</table>\r\n\r\n";
// Closes a table that is still open, such as the one WriteCommonHeading leaves, after a blank
// line.
const char TABLE_BREAK[] = "\r\n</table>\r\n\r\n";
// The special score drawn as a check mark in the grid.
const char CHECK_MARK_TEXT[] = "\xC3";

// Picks the heading's layout. The attendance heading uses single-cell rows, the missing heading
// shows the date without the teacher, and the progress summary puts the date in a fixed 410-wide
// cell.
enum HeadingKind {
    HEADING_PROGRESS_REPORT,
    HEADING_PROGRESS_SUMMARY,
    HEADING_ATTENDANCE,
    HEADING_MISSING
};

// A last term index other than LAYOUT_ONE_TERM means the class has several terms. In that case the
// heading shows the term name and the progress tail writes the grades summary table.
bool HasSeveralTerms()
{
    return gClassHeader.lastTermIndex != LAYOUT_ONE_TERM;
}

bool PercentsHidden()
{
    return (gClassHeader.displayFlags & DISPLAY_HIDE_PERCENTS) != 0;
}

bool LettersShown()
{
    return (gClassHeader.displayFlags & DISPLAY_SHOW_LETTERS) != 0;
}

// Returns the category from the current term's category set.
const Category& CurrentCategory(int category)
{
    assert(category >= 0 && category < MAX_CATEGORIES);
    return gCategorySets[CurrentTerm()].categories[category];
}

ValueText Tenths(int32_t value)
{
    return Formatted(FormatTenths, value);
}

ValueText ScoreText(int32_t value)
{
    return Formatted(FormatScoreText, value);
}

// Used for day numbers and points possible, which are plain integers rather than stored scores.
ValueText WholeNumber(int value)
{
    ValueText result;
    snprintf(result.text, sizeof result.text, "%i", value);
    return result;
}


// The two date cells of a day, month and day in the user's long-date order; neither cell
// for an order the program does not know.
int WriteDateCells(OwnerWindow window, Date1904 date, const char* monthOpening,
                   const char* firstClosing, const char* secondClosing)
{
    CalendarTime time;
    Date1904ToSystemTime(date, &time);
    // A month outside 1 to 12 leaves the month cell empty instead of reading past the table.
    const char* month = time.month >= 1 && time.month <= 12 ? MonthAbbreviations[time.month] : "";
    ValueText day = WholeNumber(time.day);
    const char* dayOpening = "<td width=20 align=right>\r\n";
    // Orders 0 and 2 write the month cell first and order 1 writes the day cell first. For
    // example, March 5 in order 1 writes "5" and then "Mar". The closings let the second cell end
    // differently from the first.
    if (gLongDateOrder == 0 || gLongDateOrder == 2)
        return WriteTexts(window,
                          {monthOpening, month, firstClosing, dayOpening, day.text, secondClosing});
    if (gLongDateOrder == 1)
        return WriteTexts(window,
                          {dayOpening, day.text, firstClosing, monthOpening, month, secondClosing});
    return 0;
}

int WriteNameLine(OwnerWindow window, int student)
{
    // Has room for the longest ID, a space, the longest name and the terminator.
    char line[sizeof(Student::id) + 1 + sizeof(Student::name)];
    if (gClassHeader.displayFlags & DISPLAY_SHOW_ID)
        snprintf(line, sizeof line, "%s %s", gStudents[student].id, gStudents[student].name);
    else
        CopyStringSafe(line, gStudents[student].name);
    return WriteHtmlText(window, line);
}

int WriteCommonHeading(OwnerWindow window, int student, HeadingKind kind)
{
    // Attendance rows have a single cell. The other headings span six columns so they stretch over
    // the list columns below them.
    const char* rowOpening =
        kind == HEADING_ATTENDANCE ? "<tr><td><b>\r\n" : "<tr><td colspan=6><b>\r\n";
    // Writes the school name as a heading and then opens the table that the heading's rows and the
    // caller's first rows share. The table is still open when this returns.
    if (WriteTexts(window, {"<h2 align=left>\r\n"}) || WriteHtmlText(window, gClassHeader.school) ||
        WriteTexts(window, {"\r\n</h2>\r\n\r\n", TABLE_OPEN, SPACER_30}))
        return 1;
    if (gIncludeStudentName != 0) {
        if (WriteTexts(window, {rowOpening}) || WriteNameLine(window, student) ||
            WriteTexts(window, {"\r\n</b></td></tr>\r\n\r\n"}))
            return 1;
    }
    if (WriteTexts(window, {rowOpening}) || WriteHtmlText(window, gClassHeader.subject))
        return 1;
    // The subject is followed by the term name in parentheses only for a class with several terms.
    if (HasSeveralTerms()) {
        if (WriteTexts(window, {" ("}) || WriteHtmlText(window, gTermNames[CurrentTerm()]) ||
            WriteTexts(window, {")"}))
            return 1;
    }
    if (WriteTexts(window, {"\r\n</b></td>", "</tr>\r\n\r\n"}))
        return 1;

    char date[64];
    TodayText(date, sizeof date);
    int failed;
    // The third row depends on the kind. The missing heading writes only the date. The attendance
    // heading writes the teacher in a 240-wide cell and the date in a 300-wide cell. The others
    // write the teacher across five columns and the date either in a 410-wide cell (progress
    // summary) or across four columns.
    switch (kind) {
    case HEADING_MISSING:
        failed = WriteTexts(window, {"<tr><td colspan=5><b>\r\n"}) || WriteHtmlText(window, date) ||
                 WriteTexts(window, {"\r\n</b></td>", "</tr>\r\n\r\n"});
        break;
    case HEADING_ATTENDANCE:
        failed = WriteTexts(window, {"<tr><td width=240><b>\r\n"}) ||
                 WriteHtmlText(window, gClassHeader.teacher) ||
                 WriteTexts(window, {"\r\n</b></td>", "<td width=300 align=right>\r\n"}) ||
                 WriteHtmlText(window, date) || WriteTexts(window, {"\r\n</td>", "</tr>\r\n\r\n"});
        break;
    default:
        failed = WriteTexts(window, {"<tr><td colspan=5><b>\r\n"}) ||
                 WriteHtmlText(window, gClassHeader.teacher) ||
                 WriteTexts(window, {"\r\n</b></td>", kind == HEADING_PROGRESS_SUMMARY
                                                          ? "<td width=410 align=right>\r\n"
                                                          : "<td colspan=4 align=right>\r\n"}) ||
                 WriteHtmlText(window, date) || WriteTexts(window, {"\r\n</td>", "</tr>\r\n\r\n"});
        break;
    }
    // The 20-high spacer closes the heading; it is written only if the row before it succeeded.
    return failed || WriteTexts(window, {"<tr><td height=20></td></tr>\r\n"});
}

// The label is written without escaping, so only fixed labels are passed here. The opening
// includes <b>, and the closing ends it.
int WriteHeaderCell(OwnerWindow window, const char* opening, const char* label)
{
    return WriteTexts(window, {opening, label, "\r\n</b></th>\r\n\r\n"});
}

const char LEFT_210[] = "<th width=210 align=left><b>\r\n";
const char CENTER_2[] = "<th colspan=2 align=center><b>\r\n";

// The columns match WriteAssignmentRow. Date spans the month, day and gap cells, and Points and
// Possible each span a value cell and a spacer cell.
int WriteListHeader(OwnerWindow window, const char* assignmentLabel)
{
    return WriteTexts(window, {"<tr>\r\n"}) ||
           WriteHeaderCell(window, "<th colspan=3 align=left><b>\r\n", "Date") ||
           WriteHeaderCell(window, LEFT_210, assignmentLabel) ||
           WriteHeaderCell(window, LEFT_210, "Category") ||
           WriteHeaderCell(window, CENTER_2, "Points") ||
           WriteHeaderCell(window, CENTER_2, "Possible") || WriteTexts(window, {"</tr>\r\n"});
}

// A stored score as its cell shows it: the check-mark special score as its entity, every
// other text escaped.
int WriteScoreValue(OwnerWindow window, ScoreValue score)
{
    // The stored score is read as a signed 16-bit value before it is widened and formatted.
    ValueText text = ScoreText(static_cast<int16_t>(score));
    // The whole text is compared. The entity is written without escaping so that its ampersand
    // stays markup.
    if (strcmp(text.text, CHECK_MARK_TEXT) == 0)
        return WriteExportText(window, "&radic;");
    return WriteHtmlEscaped(window, text.text);
}

// One row of the score list or the missing list; dropped scores stand in parentheses.
int WriteAssignmentRow(OwnerWindow window, int student, int assignment, bool markDropped)
{
    int term = CurrentTerm();
    const Assignment& slot = gAssignments[term][assignment];
    // Missing-assignment rows pass false, so only the score list marks dropped scores. A dropped
    // row puts both the score and the points possible in parentheses, such as "(7)" and "(10)".
    bool dropped = markDropped && IsScoreDropped(term, student, assignment);
    const char* open = dropped ? "(" : "";
    const char* close = dropped ? ")" : "";
    ValueText points = WholeNumber(slot.pointsPossible);
    if (WriteTexts(window, {"<tr>\r\n"}) ||
        WriteDateCells(window, gAssignmentDates[term][assignment], "<td width=30>\r\n",
                       "\r\n</td>\r\n\r\n", "\r\n</td>\r\n\r\n") ||
        WriteTexts(window, {"<td width=20></td>\r\n\r\n", "<td width=210>\r\n"}) ||
        WriteHtmlText(window, slot.name) ||
        WriteTexts(window, {"\r\n</td>\r\n\r\n", "<td width=210>\r\n"}) ||
        WriteHtmlText(window, CurrentCategory(slot.category).name) ||
        WriteTexts(window, {"\r\n</td>\r\n\r\n", "<td width=60 align=right>\r\n", open}) ||
        WriteScoreValue(window, gScores[student][term][assignment]) ||
        WriteTexts(window, {close, "\r\n</td>\r\n\r\n", "<td width=30></td>\r\n\r\n",
                            "<td width=60 align=right>\r\n", open, points.text, close,
                            "\r\n</td>\r\n\r\n", "<td width=40></td>\r\n\r\n"}))
        return 1;
    // An index of MAX_FOOTNOTES or more means no footnote. In that case the row ends without the
    // note cell.
    uint8_t footnote = gScoreFootnotes[student][term][assignment];
    if (footnote < MAX_FOOTNOTES) {
        if (WriteTexts(window, {"<td width=180>\r\n"}) ||
            WriteHtmlText(window, gFootnotes[footnote]) ||
            WriteTexts(window, {"\r\n</td>\r\n\r\n"}))
            return 1;
    }
    return WriteTexts(window, {"</tr>\r\n\r\n"});
}

// A percent cell (text left out when percents are hidden) and a letter cell (text only
// when letters are shown), of td or th cells.
int WriteGradeCells(OwnerWindow window, bool headerCells, bool filled, const ExactPercent& percent)
{
    const char* percentOpening = headerCells ? "<th align=right>\r\n" : "<td align=right>\r\n";
    const char* letterOpening = headerCells ? "<th align=left>\r\n" : "<td align=left>\r\n";
    const char* closing = headerCells ? "\r\n</th>\r\n\r\n" : "\r\n</td>\r\n\r\n";
    ValueText percentText = PercentText(percent);
    ValueText letter = LetterText(percent);
    // When filled is false, both cells are written empty. The percent text is also left out when
    // percents are hidden, while the letter text is written whenever filled. Both cells are always
    // present, so the pair lines up under the header's two-column Grade and Exam cells.
    const char* shownPercent = filled && !PercentsHidden() ? percentText.text : "";
    const char* shownLetter = filled ? letter.text : "";
    return WriteTexts(window, {percentOpening, shownPercent, closing, letterOpening}) ||
           WriteHtmlText(window, shownLetter) || WriteTexts(window, {closing});
}

// The category summary's row: name, earned and possible, and the percent and letter cells
// as the display flags show them (written empty when blankGrade).
int WriteCategoryRow(OwnerWindow window, const char* label, bool labelIsTyped, int32_t earned,
                     int32_t possible, const ExactPercent& percent, bool blankGrade)
{
    // Both earned and possible are formatted as score text here, while the term total formats
    // possible as tenths.
    ValueText earnedText = ScoreText(earned);
    ValueText possibleText = ScoreText(possible);
    // Category names typed by the user go through WriteHtmlText. Fixed labels such as "Extra
    // Credit" are written as they are.
    if (WriteTexts(window, {"<tr>\r\n", "<td width=240>\r\n"}) ||
        (labelIsTyped ? WriteHtmlText(window, label) : WriteExportText(window, label)) ||
        WriteTexts(window, {"\r\n</td>\r\n\r\n", "<td width=60 align=right>\r\n", earnedText.text,
                            "\r\n</td>\r\n\r\n", "<td width=30></td>\r\n\r\n",
                            "<td width=60 align=right>\r\n", possibleText.text, "\r\n</td>\r\n\r\n",
                            "<td width=30></td>\r\n\r\n"}))
        return 1;
    if (!PercentsHidden()) {
        ValueText percentText = PercentText(percent);
        // When blankGrade is set, the cell is kept but its text is left empty. The extra credit
        // row uses this because it passes GRADE_NONE.
        if (WriteTexts(window, {"<td align=right>\r\n", blankGrade ? "" : percentText.text,
                                "\r\n</td>\r\n\r\n"}))
            return 1;
    }
    if (LettersShown()) {
        ValueText letter = LetterText(percent);
        if (WriteTexts(window, {"<td align=left>\r\n"}) ||
            WriteHtmlText(window, blankGrade ? "" : letter.text) ||
            WriteTexts(window, {"\r\n</td>\r\n\r\n"}))
            return 1;
    }
    return WriteTexts(window, {"</tr>\r\n\r\n"});
}

bool HasExtraCreditAssignment()
{
    // The extra credit row appears only when the current term has a named assignment in the extra
    // credit category.
    int term = CurrentTerm();
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        const Assignment& slot = gAssignments[term][a];
        if (slot.name[0] != 0 && slot.category == CATEGORY_EXTRA_CREDIT)
            return true;
    }
    return false;
}

bool FinalExamCountsByTerm()
{
    // The final exam gets its own category row only when it weighs something and counts within the
    // term.
    return gClassHeader.finalExamWeight > 0 && gClassHeader.finalExamMode == FINAL_EXAM_IN_TERM;
}

int WriteTermTotalRow(OwnerWindow window, int student)
{
    int term = CurrentTerm();
    int32_t earned, possible;
    SumStudentTermPoints(student, &earned, &possible);
    if (WriteTexts(window, {"<tr>\r\n", "<th width=240 align=left><b>\r\n"}) ||
        WriteHtmlText(window, gTermNames[term]) || WriteTexts(window, {"\r\n</b></th>\r\n\r\n"}))
        return 1;
    // Points are shown only in total-points grading, with a nonzero possible, and with no final
    // exam counted in the term. Otherwise one empty cell spans the four points columns.
    bool showPoints =
        gGradingModes[term] == GRADING_TOTAL_POINTS && possible != 0 &&
        !(gClassHeader.finalExamWeight != 0 && gClassHeader.finalExamMode == FINAL_EXAM_IN_TERM);
    if (showPoints) {
        ValueText earnedText = ScoreText(earned);
        ValueText possibleText = Tenths(possible);
        if (WriteTexts(window,
                       {"<th width=60 align=right>\r\n", earnedText.text, "\r\n</th>\r\n\r\n",
                        "<th width=30></th>\r\n\r\n", "<th width=60 align=right>\r\n",
                        possibleText.text, "\r\n</th>\r\n\r\n", "<th width=30></th>\r\n\r\n"}))
            return 1;
    } else if (WriteTexts(window, {"<th colspan=4 align=center></th>\r\n"})) {
        return 1;
    }
    // The term grade comes from ExactTermGrade and is written in bold header cells that follow the
    // same display flags as the category rows.
    ExactPercent grade = ExactTermGrade(term, student);
    if (!PercentsHidden()) {
        ValueText percent = PercentText(grade);
        if (WriteTexts(window, {"<th align=right><b>\r\n", percent.text, "\r\n</b></th>\r\n\r\n"}))
            return 1;
    }
    if (LettersShown()) {
        ValueText letter = LetterText(grade);
        if (WriteTexts(window, {"<th align=left><b>\r\n"}) || WriteHtmlText(window, letter.text) ||
            WriteTexts(window, {"\r\n</b></th>\r\n\r\n"}))
            return 1;
    }
    return WriteTexts(window, {"</tr>\r\n\r\n"});
}

// What one row of the grades summary shows besides its label.
struct GradeRowValues {
    // Formatted as tenths, like the tardies.
    int32_t absences;
    int32_t tardies;
    // When false, the exam cells are written empty, because the exam does not count at this row's
    // level.
    bool examFilled;
    ExactPercent exam;
    ExactPercent grade;
};

// The cells of a grades summary row after its label: term rows use td cells, semester and
// year rows th cells. Without the grades switch the row ends after the attendance cells (its
// end tag left to the next row, as HTML allows); every row opens with its start tag, which
// a cell outside any row would lack.
int WriteGradeRowCells(OwnerWindow window, bool headerCells, const GradeRowValues& values)
{
    uint16_t options = gReportOptions;
    // Each count is followed by a spacer cell, matching the header's two-column Absences and
    // Tardies cells.
    if (options & REPORT_ATTENDANCE_TOTALS) {
        ValueText absences = Tenths(values.absences);
        ValueText tardies = Tenths(values.tardies);
        int failed = headerCells
                         ? WriteTexts(window, {"<th width=45 align=right>\r\n", absences.text,
                                               "\r\n</th>\r\n\r\n", "<th width=25></th>\r\n\r\n",
                                               "<th width=40 align=right>\r\n", tardies.text,
                                               "\r\n</th>\r\n\r\n", "<th width=30></th>\r\n\r\n"})
                         : WriteTexts(window, {"<td width=45 align=right>\r\n", absences.text,
                                               "\r\n</td>\r\n", "<td width=25></td>\r\n\r\n",
                                               "<td width=40 align=right>\r\n", tardies.text,
                                               "\r\n</td>\r\n", "<td width=30></td>\r\n\r\n"});
        if (failed)
            return 1;
    }
    if (!(options & REPORT_GRADES_SUMMARY))
        return 0;
    // The exam pair and its 10-wide gap appear only when the exam weighs something, matching
    // WriteGradesSummaryHeaderHtml.
    if (gClassHeader.finalExamWeight > 0) {
        if (WriteGradeCells(window, headerCells, values.examFilled, values.exam) ||
            WriteTexts(window, {headerCells ? "<th width=10></th>\r\n" : "<td width=10></td>\r\n"}))
            return 1;
    }
    return WriteGradeCells(window, headerCells, true, values.grade) ||
           WriteTexts(window, {"</tr>\r\n\r\n"});
}

// The exam term of a semester: its last term with four quarters or six terms.
int SemesterExamTerm(int semester)
{
    // With quarters, each semester has two terms, so semester 0 gives term 1 and semester 1 gives
    // term 3. Otherwise each has three, so semester 0 gives term 2 and semester 1 gives term 5.
    int size = LastTermIndex() == LAYOUT_QUARTERS ? 2 : 3;
    return semester * size + size - 1;
}

// Students' comments and the class's comments around them, as one table; nothing at all
// when there is none, since an empty table is not valid HTML.
int WriteCommentRow(OwnerWindow window, const char* text, bool spacer)
{
    if (WriteTexts(window, {"<tr><td width=720>\r\n"}) || WriteHtmlText(window, text) ||
        WriteTexts(window, {"\r\n</td></tr>\r\n"}))
        return 1;
    // A 16-high spacer row follows the class's opening comment and the student's comment, but not
    // the last comment.
    return spacer ? WriteTexts(window, {"<tr><td height=16>", "</td></tr>\r\n\r\n"}) : 0;
}

// Tail of both progress bodies: category summary, grades summary or the single term's
// attendance, then the comments. A table is opened only when a row follows.
int WriteProgressTail(OwnerWindow window, int student)
{
    uint16_t options = gReportOptions;
    // Tracks whether a table is open that must be closed before the next table or the comments.
    bool open = false;
    // The category summary table is left open so that the grades summary can follow it after a
    // spacer.
    if (options & REPORT_CATEGORY_SUMMARY) {
        if (WriteTexts(window, {TABLE_OPEN}) || WriteCategorySummaryHeaderHtml(window) ||
            WriteCategorySummaryHtml(window, student) || WriteTexts(window, {SPACER_30}))
            return 1;
        open = true;
    }
    if (options & (REPORT_ATTENDANCE_TOTALS | REPORT_GRADES_SUMMARY)) {
        if (HasSeveralTerms()) {
            // Closes the category table, if one is open, before the grades summary opens its own
            // table.
            if ((open && WriteTexts(window, {TABLE_BREAK})) || WriteTexts(window, {TABLE_OPEN}) ||
                WriteGradesSummaryHeaderHtml(window) || WriteGradesSummaryHtml(window, student) ||
                WriteTexts(window, {SPACER_30}))
                return 1;
            open = true;
        } else if (options & REPORT_ATTENDANCE_TOTALS) {
            if ((open && WriteTexts(window, {TABLE_CLOSE})) ||
                WriteTermAttendanceHtml(window, student))
                return 1;
            open = false;
        }
    }
    // Closes whatever table is still open, because the comments form their own table.
    if (open && WriteTexts(window, {TABLE_CLOSE}))
        return 1;
    return WriteCommentsHtml(window, student);
}

}  // namespace

int WriteProgressReportHtml(OwnerWindow window, int student)
{
    assert(student >= 0 && student < MAX_STUDENTS);
    // The score list rows go into the table that the heading left open. That table is closed after
    // a spacer.
    if (WriteCommonHeading(window, student, HEADING_PROGRESS_REPORT) ||
        WriteScoreListHeaderHtml(window) || WriteScoreListHtml(window, student) ||
        WriteTexts(window, {SPACER_30, TABLE_BREAK}))
        return 1;
    return WriteProgressTail(window, student);
}

int WriteProgressSummaryHtml(OwnerWindow window, int student)
{
    assert(student >= 0 && student < MAX_STUDENTS);
    // The summary has no list, so the heading's table is closed at once.
    if (WriteCommonHeading(window, student, HEADING_PROGRESS_SUMMARY) ||
        WriteTexts(window, {TABLE_BREAK}))
        return 1;
    return WriteProgressTail(window, student);
}

int WriteAttendanceReportHtml(OwnerWindow window, int student)
{
    assert(student >= 0 && student < MAX_STUDENTS);
    // The attendance grid goes into a new table after the heading's table is closed.
    return WriteCommonHeading(window, student, HEADING_ATTENDANCE) ||
           WriteTexts(window, {TABLE_BREAK, TABLE_OPEN}) || WriteAttendanceHeaderHtml(window) ||
           WriteAttendanceRowsHtml(window, student) || WriteTexts(window, {TABLE_CLOSE});
}

int WriteMissingAssignmentsHtml(OwnerWindow window, int student)
{
    assert(student >= 0 && student < MAX_STUDENTS);
    // A nine-column blank header row separates the list from whatever follows. The category
    // summary then gets its own table, but only when the option is set.
    if (WriteCommonHeading(window, student, HEADING_MISSING) ||
        WriteTexts(window, {TABLE_BREAK, TABLE_OPEN}) ||
        WriteMissingAssignmentsHeaderHtml(window) ||
        WriteMissingAssignmentRowsHtml(window, student) ||
        WriteTexts(window, {"<tr><th colspan=9>&nbsp;</th></tr>\r\n", TABLE_CLOSE}))
        return 1;
    if (!(gReportOptions & REPORT_CATEGORY_SUMMARY))
        return 0;
    return WriteTexts(window, {TABLE_OPEN, SPACER_30}) || WriteCategorySummaryHeaderHtml(window) ||
           WriteCategorySummaryHtml(window, student) || WriteTexts(window, {TABLE_CLOSE});
}

int WriteScoreListHeaderHtml(OwnerWindow window)
{
    return WriteListHeader(window, "Assignment");
}

int WriteScoreListHtml(OwnerWindow window, int student)
{
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        // Rows follow assignment slot order. Slots that IsGradedAssignment rejects are skipped.
        if (IsGradedAssignment(a) && WriteScoreRowHtml(window, student, a))
            return 1;
    }
    // The total row is written only in total-points grading.
    if (gGradingModes[CurrentTerm()] != GRADING_TOTAL_POINTS)
        return 0;
    int32_t earned, possible;
    SumStudentTermPoints(student, &earned, &possible);
    ValueText earnedText = ScoreText(earned);
    ValueText possibleText = Tenths(possible);
    // "Total" spans five columns (three date columns, the assignment and the category), so the
    // sums line up under Points and Possible.
    return WriteTexts(window, {"<tr>\r\n", "<th colspan=5 align=left><b>\r\n", "Total",
                               "\r\n</b></th>\r\n\r\n", "<th width=60 align=right><b>\r\n"}) ||
           WriteHtmlText(window, earnedText.text) ||
           WriteTexts(window,
                      {"\r\n</b></th>\r\n\r\n", "<th width=30></th>\r\n\r\n",
                       "<th width=60 align=right><b>\r\n", possibleText.text,
                       "\r\n</b></th>\r\n\r\n", "<th width=40></th>\r\n\r\n", "</tr>\r\n\r\n"});
}

int WriteScoreRowHtml(OwnerWindow window, int student, int assignment)
{
    return WriteAssignmentRow(window, student, assignment, true);
}

int WriteMissingAssignmentsHeaderHtml(OwnerWindow window)
{
    return WriteListHeader(window, "Missing Assignment");
}

int WriteMissingAssignmentRowsHtml(OwnerWindow window, int student)
{
    // Counts the rows written. When there are none, the table gets a single "No missing
    // assignments" row.
    int rows = 0;
    for (int a = 0; a < MAX_ASSIGNMENTS; a++) {
        if (!IsMissingAssignment(student, a))
            continue;
        if (WriteMissingAssignmentRowHtml(window, student, a))
            return 1;
        rows++;
    }
    if (rows > 0)
        return 0;
    return WriteTexts(window, {"<tr><td>\r\n", "No missing assignments\r\n", "</td></tr>\r\n\r\n"});
}

int WriteMissingAssignmentRowHtml(OwnerWindow window, int student, int assignment)
{
    return WriteAssignmentRow(window, student, assignment, false);
}

int WriteCategorySummaryHeaderHtml(OwnerWindow window)
{
    return WriteTexts(window, {"<tr>\r\n"}) ||
           WriteHeaderCell(window, "<th width=240 align=left><b>\r\n", "Category") ||
           WriteHeaderCell(window, CENTER_2, "Points") ||
           WriteHeaderCell(window, CENTER_2, "Possible") ||
           WriteHeaderCell(window, CENTER_2, "Grade") || WriteTexts(window, {"</tr>\r\n"});
}

int WriteCategorySummaryHtml(OwnerWindow window, int student)
{
    int term = CurrentTerm();
    int32_t earned, possible;
    // Goes through the categories before CATEGORY_FINAL_EXAMS and skips unnamed categories and
    // those weighted WEIGHT_NOT_GRADED.
    for (int c = 0; c < CATEGORY_FINAL_EXAMS; c++) {
        const Category& category = CurrentCategory(c);
        if (category.name[0] == 0 || category.weight == WEIGHT_NOT_GRADED)
            continue;
        SumCategoryPoints(term, student, c, &earned, &possible);
        if (WriteCategoryRow(window, category.name, true, earned, possible,
                             GetCategoryPercent(student, c), false))
            return 1;
    }
    if (HasExtraCreditAssignment()) {
        SumCategoryPoints(term, student, CATEGORY_EXTRA_CREDIT, &earned, &possible);
        if (WriteCategoryRow(window, "Extra Credit", false, earned, possible, GRADE_NONE, true))
            return 1;
    }
    if (FinalExamCountsByTerm()) {
        SumCategoryPoints(term, student, CATEGORY_FINAL_EXAMS, &earned, &possible);
        if (WriteCategoryRow(window, "Final Exam", false, earned, possible,
                             ExactFinalExamPercent(term, student), false))
            return 1;
    }
    // The term total row always ends the category summary.
    return WriteTermTotalRow(window, student);
}

int WriteGradesSummaryHeaderHtml(OwnerWindow window)
{
    uint16_t options = gReportOptions;
    // The header's cells match those of WriteGradeRowCells: Term, the optional Absences and
    // Tardies pairs, then the optional Exam pair with its gap, and the Grade pair. Without the
    // grades summary, the header row is left without its end tag, like the rows.
    if (WriteTexts(window, {"<tr>\r\n"}) || WriteHeaderCell(window, LEFT_210, "Term"))
        return 1;
    if (options & REPORT_ATTENDANCE_TOTALS) {
        if (WriteHeaderCell(window, CENTER_2, "Absences") ||
            WriteHeaderCell(window, CENTER_2, "Tardies"))
            return 1;
    }
    if (!(options & REPORT_GRADES_SUMMARY))
        return 0;
    if (gClassHeader.finalExamWeight > 0) {
        if (WriteHeaderCell(window, CENTER_2, "Exam") ||
            WriteTexts(window, {"<th width=10></th>\r\n"}))
            return 1;
    }
    return WriteHeaderCell(window, CENTER_2, "Grade") || WriteTexts(window, {"</tr>\r\n"});
}

int WriteGradesSummaryHtml(OwnerWindow window, int student)
{
    int layout = LastTermIndex();
    // LastTermIndex is an index, so a layout of 3 writes four term rows, 0 through 3.
    for (int t = 0; t <= layout; t++) {
        if (WriteTermGradeRowHtml(window, student, t))
            return 1;
    }
    // Semester rows are written only for quarters and six-term layouts, always both semesters,
    // after a 4-high spacer.
    if ((gReportOptions & REPORT_SEMESTER_GRADES) &&
        (layout == LAYOUT_QUARTERS || layout == LAYOUT_SIX_TERMS)) {
        if (WriteTexts(window, {SPACER_4}) || WriteSemesterGradeRowHtml(window, student, 0) ||
            WriteSemesterGradeRowHtml(window, student, 1))
            return 1;
    }
    if (gReportOptions & REPORT_YEAR_GRADE) {
        if (WriteTexts(window, {SPACER_4}) || WriteYearGradeRowHtml(window, student))
            return 1;
    }
    return 0;
}

int WriteTermGradeRowHtml(OwnerWindow window, int student, int term)
{
    assert(IsTermIndex(term));
    // The exam cells are filled in term rows only when the final exam counts within each term.
    bool examFilled = gClassHeader.finalExamMode == FINAL_EXAM_IN_TERM;
    GradeRowValues values = {gStudents[student].absences[term], gStudents[student].tardies[term],
                             examFilled,
                             examFilled ? ExactFinalExamPercent(term, student) : EXAM_NONE,
                             ExactTermGrade(term, student)};
    return WriteTexts(window, {"<tr>\r\n", "<td>\r\n"}) ||
           WriteHtmlText(window, gTermNames[term]) || WriteTexts(window, {"\r\n</td>\r\n\r\n"}) ||
           WriteGradeRowCells(window, false, values);
}

int WriteSemesterGradeRowHtml(OwnerWindow window, int student, int semester)
{
    bool examFilled = gClassHeader.finalExamMode == FINAL_EXAM_IN_SEMESTER;
    GradeRowValues values = {
        GetSemesterAbsences(semester, student), GetSemesterTardies(semester, student), examFilled,
        examFilled ? ExactFinalExamPercent(SemesterExamTerm(semester), student) : EXAM_NONE,
        ExactSemesterGrade(semester, student)};
    return WriteTexts(window,
                      {"<tr>\r\n", "<th align=left>\r\n",
                       semester == 0 ? "1st Semester" : "2nd Semester", "\r\n</th>\r\n\r\n"}) ||
           WriteGradeRowCells(window, true, values);
}

int WriteYearGradeRowHtml(OwnerWindow window, int student)
{
    bool examFilled = gClassHeader.finalExamMode == FINAL_EXAM_IN_YEAR;
    GradeRowValues values = {
        GetYearAbsences(student), GetYearTardies(student), examFilled,
        examFilled ? ExactFinalExamPercent(LastTermIndex(), student) : EXAM_NONE,
        ExactYearGrade(student)};
    return WriteTexts(window, {"<tr>\r\n", "<th align=left><b>\r\n", "Year Grade\r\n",
                               "</b></th>\r\n\r\n"}) ||
           WriteGradeRowCells(window, true, values);
}

int WriteTermAttendanceHtml(OwnerWindow window, int student)
{
    if (!(gReportOptions & REPORT_ATTENDANCE_TOTALS))
        return 0;
    // Writes the current term's tardies and then its absences, as tenths, in a small table of its
    // own that ends with a 10-high spacer row.
    int term = CurrentTerm();
    ValueText tardies = Tenths(gStudents[student].tardies[term]);
    ValueText absences = Tenths(gStudents[student].absences[term]);
    return WriteTexts(window,
                      {"<table>\r\n", "<tr><td align=left width=80>\r\n", "Tardies", "\r\n</td>",
                       "\r\n\r\n<td align=right>\r\n", tardies.text, "\r\n</td></tr>\r\n\r\n",
                       "<tr><td align=left width=80>\r\n", "Absences", "\r\n</td>",
                       "\r\n\r\n<td align=right>\r\n", absences.text, "\r\n</td></tr>\r\n\r\n",
                       "<tr><td height=10></td></tr></table>\r\n\r\n"});
}

int WriteCommentsHtml(OwnerWindow window, int student)
{
    int term = CurrentTerm();
    const char* before = gGlobalCommentBefore[term];
    // The student's comment appears only with REPORT_STUDENT_COMMENTS. The class's comments before
    // and after it are always included.
    const char* comment =
        (gReportOptions & REPORT_STUDENT_COMMENTS) ? gStudentComments[student][term] : "";
    const char* after = gGlobalCommentAfter[term];
    // When all three texts are empty, nothing is written, so no empty table is produced.
    if (before[0] == 0 && comment[0] == 0 && after[0] == 0)
        return 0;
    if (WriteTexts(window, {"<table cellspacing=0>\r\n"}))
        return 1;
    if (before[0] != 0 && WriteCommentRow(window, before, true))
        return 1;
    if (comment[0] != 0 && WriteCommentRow(window, comment, true))
        return 1;
    if (after[0] != 0 && WriteCommentRow(window, after, false))
        return 1;
    return WriteTexts(window, {TABLE_CLOSE});
}

int WriteAttendanceHeaderHtml(OwnerWindow window)
{
    return WriteTexts(window, {"<tr>\r\n", "<th width=60 align=left><b>\r\n", "Code\r\n",
                               "</b></th>\r\n\r\n", "<th colspan=21 align=left><b>\r\n",
                               "Dates\r\n", "</b></th></tr>\r\n\r\n"});
}

int WriteAttendanceRowsHtml(OwnerWindow window, int student)
{
    // Each row holds up to seven dates, and each date takes three cells: the month, the day and a
    // gap.
    const int DATES_PER_ROW = 7;
    uint32_t first = 1;
    uint32_t last = 0;
    // Since first is above last, the day range is empty unless GetTermDaySlots sets them.
    GetTermDaySlots(CurrentTerm(), &first, &last);
    bool anyCode = false;
    int columns = 0;
    // Each named code gets a row that starts with the code. Only the last row is padded and
    // closed; each earlier row ends when the next <tr> opens, as HTML allows.
    for (int code = 0; code < MAX_ATTENDANCE_CODES; code++) {
        const char* text = gAttendanceCodes[code].text;
        if (text[0] == 0)
            continue;
        anyCode = true;
        if (WriteTexts(window, {"<tr>\r\n", "<td align=left>\r\n"}) ||
            WriteHtmlEscaped(window, text) || WriteTexts(window, {"\r\n</td>\r\n"}))
            return 1;
        columns = 0;
        bool wrap = false;
        bool matched = false;
        for (uint32_t day = first; day <= last; day++) {
            // Skips non-school days and days marked with another code.
            if (gNonSchoolDays[day] != 0 || gAttendance[student][day] != code)
                continue;
            // The break is written only when another date actually follows. This way a full row
            // with no more dates does not leave an empty continuation row. A continuation row
            // starts with an empty cell under the code column.
            if (wrap) {
                if (WriteTexts(window, {"</tr>\r\n", "<tr><td></td>\r\n"}))
                    return 1;
                wrap = false;
                columns = 0;
            }
            // Day slots count from the first term's start, so day 3 is three days after it.
            Date1904 date = gTermDates[0].start + uint32_t(day) * SECONDS_PER_DAY;
            if (WriteDateCells(window, date, "<td width=20>\r\n", "\r\n</td>\r\n\r\n",
                               "\r\n</td>\r\n") ||
                WriteTexts(window, {"<td width=20></td>\r\n\r\n"}))
                return 1;
            matched = true;
            // The seventh date of a row sets wrap, so the eighth date starts a new row.
            if (++columns >= DATES_PER_ROW)
                wrap = true;
        }
        // A code with no dates gets "None" across three cells, which counts as one date column for
        // the padding.
        if (!matched) {
            if (WriteTexts(window, {"<td colspan=3>None</td>\r\n"}))
                return 1;
            columns = 1;
        }
    }
    if (anyCode) {
        // Pads the last row with empty three-cell groups up to seven, so the row spans the
        // header's 21 date columns.
        for (; columns < DATES_PER_ROW; columns++) {
            if (WriteTexts(window, {"<td width=20></td>\r\n", "<td width=20></td>\r\n",
                                    "<td width=20></td>\r\n\r\n"}))
                return 1;
        }
        if (WriteTexts(window, {"</tr>\r\n"}))
            return 1;
    }
    // A blank header row spanning 25 columns ends the grid. Its end tag is left to the table close
    // that the caller writes.
    return WriteTexts(window, {"<tr><th colspan=25>&nbsp;</th>\r\n"});
}

void TodayText(char* text, size_t size)
{
    CalendarTime today;
    GetLocalDateAtNoon(&today);
    // Emptied first so the buffer holds a terminated string before FormatLongDate writes into it.
    text[0] = 0;
    FormatLongDate(today, text, size);
}
