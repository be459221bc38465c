#include "app/reports/student_report_layout.h"

#include <algorithm>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_stats.h"

namespace {

const int COMMENT_PART_LINES = 5;
// The category summary's heading, its rule and the term row below its category rows.
const int CATEGORY_SUMMARY_EXTRA_LINES = 4;
// The grades summary's heading, the rule under the terms and the room for the year row.
const int GRADES_SUMMARY_EXTRA_LINES = 6;
const int SEMESTER_ROWS = 2;
// The score table's rows start a line below the table's heading and leave the rule, the
// term total and a blank line under them: the blocks start four lines below the last row's
// top.
const int TAIL_OFFSET_LINES = 4;
// Of the ten lines a page keeps beside its rows, the student's heading takes eight: the room
// below the table's top is the rows' and two lines more.
const int TABLE_EXTRA_LINES = 2;

const char COMMENT_SEPARATOR[] = "\n\r\n\r";

// The student's heading above the attendance list; the list's rule and the totals below
// its last line's top.
const int STUDENT_HEADING_LINES = 8;
const int ATTENDANCE_RULE_LINES = 1;
const int ATTENDANCE_TOTALS_OFFSET_LINES = 3;
const int ATTENDANCE_TAIL_LINES = 5;

bool OneTermClass()
{
    return LastTermIndex() == LAYOUT_ONE_TERM;
}

void AppendSeparatorAfterText(char* text, size_t size)
{
    if (text[0] != 0)
        AppendStringSafe(text, size, COMMENT_SEPARATOR);
}

// Places the blocks of the given heights (0: not shown) after rows table rows, or from the
// table's top of the first page when there are none.
StudentReportPages PlanStudentBlocks(int linesPerPage, int rows,
                                     const int (&heights)[STUDENT_BLOCKS])
{
    StudentReportPages plan;
    // A page too small for a single line still shows one.
    plan.rowsPerPage = MaxInt(linesPerPage, 1);
    plan.tablePages = rows > 0 ? (rows - 1) / plan.rowsPerPage + 1 : 0;
    int room = plan.rowsPerPage + TABLE_EXTRA_LINES;

    int lastShown = -1;
    for (int b = 0; b < STUDENT_BLOCKS; b++)
        lastShown = heights[b] > 0 ? b : lastShown;
    int signature = (gReportOptions & REPORT_SIGNATURE_LINE) ? SIGNATURE_LINES : 0;

    int page = 0;
    int line = 0;
    if (rows > 0) {
        page = plan.tablePages - 1;
        line = rows - page * plan.rowsPerPage + TAIL_OFFSET_LINES;
    }
    for (int b = 0; b < STUDENT_BLOCKS; b++) {
        plan.page[b] = plan.line[b] = -1;
        if (heights[b] == 0)
            continue;
        // The last block keeps the signature line's room below it on its page.
        int needed = heights[b] + (b == lastShown ? signature : 0);
        if (line > 0 && line + needed > room) {
            page++;
            line = 0;
        }
        plan.page[b] = page;
        plan.line[b] = line;
        line += heights[b];
    }
    if (lastShown < 0 && signature > 0 && line + signature > room)
        page++;
    plan.pages = page + 1;
    return plan;
}

}  // namespace

int CategorySummaryLines()
{
    return CountGradedCategories() + CATEGORY_SUMMARY_EXTRA_LINES;
}

bool ShowsSemesterRows()
{
    int layout = LastTermIndex();
    return (gReportOptions & REPORT_SEMESTER_GRADES) &&
           (layout == LAYOUT_QUARTERS || layout == LAYOUT_SIX_TERMS);
}

int GradesSummaryLines()
{
    if (OneTermClass())
        return ATTENDANCE_LINES;
    return LastTermIndex() + GRADES_SUMMARY_EXTRA_LINES +
           (ShowsSemesterRows() ? SEMESTER_ROWS : 0);
}

int CommentLines()
{
    int term = CurrentTerm();
    int parts = (gGlobalCommentBefore[term][0] != 0 ? 1 : 0) +
                (gGlobalCommentAfter[term][0] != 0 ? 1 : 0) + (AnyStudentComments() ? 1 : 0);
    return parts * COMMENT_PART_LINES;
}

StudentReportPages PlanStudentScoresPages(int linesPerPage)
{
    uint16_t options = gReportOptions;
    // Without a listed assignment the table still shows its row "No assignments".
    int rows = MaxInt(CountGradedAssignments(), 1);
    int heights[STUDENT_BLOCKS] = {
        (options & REPORT_CATEGORY_SUMMARY) ? CategorySummaryLines() : 0,
        (options & (REPORT_GRADES_SUMMARY | REPORT_ATTENDANCE_TOTALS)) ? GradesSummaryLines()
                                                                        : 0,
        CommentLines()};
    return PlanStudentBlocks(linesPerPage, rows, heights);
}

StudentReportPages PlanStudentSummaryPages(int linesPerPage)
{
    uint16_t options = gReportOptions;
    // A one-term class lists no grades here: only its attendance lines, with option 0x0040.
    uint16_t asked = OneTermClass() ? REPORT_ATTENDANCE_TOTALS
                                    : REPORT_GRADES_SUMMARY | REPORT_ATTENDANCE_TOTALS;
    // The category summary stands whatever option 0x0020 says.
    int heights[STUDENT_BLOCKS] = {CategorySummaryLines(),
                                   (options & asked) ? GradesSummaryLines() : 0, CommentLines()};
    return PlanStudentBlocks(linesPerPage, 0, heights);
}

StudentAttendancePages PlanStudentAttendancePages(const ReportPageMetrics& m, int student)
{
    StudentAttendancePages plan;
    int L = m.lineHeight;
    int D = m.descent;
    int64_t room = int64_t(m.pageHeight) - m.topMargin - m.bottomMargin -
                   int64_t(STUDENT_HEADING_LINES) * L;
    // Dates go across while one more ends within the content width, the page less 4 A and
    // both margins; the first of a line always stands.
    int64_t across = int64_t(m.pageWidth) - 4 * int64_t(m.averageCharWidth) - m.rightMargin -
                     m.leftMargin - int64_t(ATTENDANCE_DATES_INDENT_CHARS) * m.averageCharWidth -
                     m.shortDateWidth;
    int perLine = m.shortDateStep > 0
                      ? ClampToInt32(std::max<int64_t>(across / m.shortDateStep, 0) + 1)
                      : INT32_MAX;

    uint32_t first = 0, last = 0;
    bool hasDays = GetTermDaySlots(CurrentTerm(), &first, &last);
    int page = 0;
    int64_t top = 0;
    bool pageHasLines = false;
    for (int code = 0; code < MAX_ATTENDANCE_CODES; code++) {
        if (gAttendanceCodes[code].text[0] == 0)
            continue;
        std::vector<uint32_t>& days = plan.days[code];
        for (uint32_t day = first; hasDays && day <= last; day++) {
            // Days flagged as no school are left out whatever is marked on them; the school
            // week is not consulted.
            if (gNonSchoolDays[day] == 0 && gAttendance[student][day] == code)
                days.push_back(day);
        }
        int count = static_cast<int>(days.size());
        for (int from = 0; from == 0 || from < count; from += perLine) {
            top += from == 0 ? D + L : L;
            if (pageHasLines && top + L > room) {
                page++;
                top = D + L;
            }
            plan.lines.push_back({page, static_cast<int>(top), code, from,
                                  std::min(perLine, count - from)});
            pageHasLines = true;
        }
    }
    if (top + int64_t(ATTENDANCE_TAIL_LINES) * L <= room) {
        plan.tailPage = page;
        plan.ruleTop = static_cast<int>(top + ATTENDANCE_RULE_LINES * L);
        plan.totalsTop = static_cast<int>(top + ATTENDANCE_TOTALS_OFFSET_LINES * L);
    } else {
        plan.tailPage = page + 1;
        plan.ruleTop = -1;
        plan.totalsTop = 0;
    }
    plan.pages = plan.tailPage + 1;
    return plan;
}

void ComposeStudentComments(int student, char* text, size_t size)
{
    int term = CurrentTerm();
    CopyStringSafe(text, size, gGlobalCommentBefore[term]);
    AppendSeparatorAfterText(text, size);
    if (gReportOptions & REPORT_STUDENT_COMMENTS) {
        AppendStringSafe(text, size, gStudentComments[student][term]);
        AppendSeparatorAfterText(text, size);
    }
    AppendStringSafe(text, size, gGlobalCommentAfter[term]);
}
