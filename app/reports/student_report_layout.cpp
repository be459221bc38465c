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

// A block below the table: the lines it takes whole (0: not shown), and the rows a page may
// part between them (none: it goes whole).
struct BlockShape {
    int lines;
    BlockRowGroups groups;
};

const BlockRowGroups NO_ROW_GROUPS = {0, {}, {}};

// Lines a part of a block's rows first to end takes when parted: its heading line, its rows, a
// line for each rule below them (that of a group they end, or the one closing a part that the
// next page goes on with) and one below them.
int PartLines(const BlockRowGroups& groups, int first, int end)
{
    int rules = 0;
    for (int row = first; row < end; row++)
        rules += groups.RuleBelowRow(row) ? 1 : 0;
    if (end < groups.Rows() && !groups.RuleBelowRow(end - 1))
        rules++;
    return 1 + (end - first) + rules + 1;
}

// Where the next part goes: a page of the student's and a line below the table's top on it.
struct BlockCursor {
    int page;
    int line;
};

void NextPage(BlockCursor* at)
{
    at->page++;
    at->line = 0;
}

void PlacePart(StudentReportPages* plan, BlockCursor* at, StudentReportBlock block, int first,
               int end, bool last, int lines)
{
    plan->parts.push_back({block, at->page, at->line, lines, first, end, last});
    at->line += lines;
}

// A block from the top of a page: whole when what it shows fits there with reserve lines below
// it, else parted over the pages it takes, each as many of its rows as fit in room lines, the
// last leaving room below it for the reserve where it can.
void PlacePartedBlock(StudentReportPages* plan, BlockCursor* at, int room,
                      StudentReportBlock block, const BlockRowGroups& groups, int reserve)
{
    int rows = groups.Rows();
    int first = 0;
    for (;;) {
        int end = rows;
        if (PartLines(groups, first, rows) + reserve > room) {
            end = first + 1;
            while (end + 1 < rows && PartLines(groups, first, end + 1) <= room)
                end++;
            // The last row (the term's or the year's) does not stand alone under the heading.
            if (end == rows - 1 && end - first > 1)
                end--;
        }
        PlacePart(plan, at, block, first, end, end == rows, PartLines(groups, first, end));
        if (end == rows)
            return;
        NextPage(at);
        first = end;
    }
}

// Places the blocks after rows table rows, or from the table's top of the first page when
// there are none.
StudentReportPages PlanStudentBlocks(int linesPerPage, int rows,
                                     const BlockShape (&blocks)[STUDENT_BLOCKS])
{
    StudentReportPages plan;
    // A page too small for a single line still shows one.
    plan.rowsPerPage = MaxInt(linesPerPage, 1);
    plan.tablePages = rows > 0 ? (rows - 1) / plan.rowsPerPage + 1 : 0;
    int room = plan.rowsPerPage + TABLE_EXTRA_LINES;

    int lastShown = -1;
    int tail = 0;
    for (int b = 0; b < STUDENT_BLOCKS; b++) {
        lastShown = blocks[b].lines > 0 ? b : lastShown;
        tail += blocks[b].lines;
    }
    int signature = (gReportOptions & REPORT_SIGNATURE_LINE) ? SIGNATURE_LINES : 0;

    BlockCursor at = {0, 0};
    if (rows > 0) {
        at.page = plan.tablePages - 1;
        at.line = rows - at.page * plan.rowsPerPage + TAIL_OFFSET_LINES;
    }
    if (tail + signature == 0) {
        plan.pages = at.page + 1;
        return plan;
    }
    // Together below the rows, else together on a page of their own.
    bool together = at.line + tail + signature <= room;
    if (!together && tail + signature <= room) {
        NextPage(&at);
        together = true;
    }
    for (int b = 0; b < STUDENT_BLOCKS; b++) {
        const BlockShape& shape = blocks[b];
        if (shape.lines == 0)
            continue;
        StudentReportBlock block = static_cast<StudentReportBlock>(b);
        int rowsOfBlock = MaxInt(shape.groups.Rows(), 1);
        int reserve = b == lastShown ? signature : 0;
        if (together || at.line + shape.lines + reserve <= room) {
            PlacePart(&plan, &at, block, 0, rowsOfBlock, true, shape.lines);
            continue;
        }
        if (at.line > 0)
            NextPage(&at);
        if (shape.groups.Rows() > 0) {
            PlacePartedBlock(&plan, &at, room, block, shape.groups, reserve);
            continue;
        }
        // The comment text is cut to the room above the signature line.
        int lines = b == STUDENT_COMMENTS ? MinInt(shape.lines, MaxInt(room - signature, 1))
                                          : shape.lines;
        PlacePart(&plan, &at, block, 0, rowsOfBlock, true, lines);
    }
    bool signatureAlone = signature > 0 && at.line + signature > room;
    plan.pages = at.page + (signatureAlone ? 2 : 1);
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

int BlockRowGroups::Rows() const
{
    int rows = 0;
    for (int g = 0; g < count; g++)
        rows += this->rows[g];
    return rows;
}

bool BlockRowGroups::RuleBelowRow(int row) const
{
    int end = 0;
    for (int g = 0; g < count; g++) {
        end += rows[g];
        if (row == end - 1)
            return ruleBelow[g];
        if (row < end)
            return false;
    }
    return false;
}

int ListCategorySummaryRows(int categories[CATEGORY_FINAL_EXAMS + 1])
{
    const CategorySet& set = gCategorySets[CurrentTerm()];
    int count = 0;
    for (int category = 0; category < CATEGORY_FINAL_EXAMS; category++) {
        const Category& record = set.categories[category];
        if (record.name[0] != 0 && record.weight != WEIGHT_NOT_GRADED)
            categories[count++] = category;
    }
    if (gClassHeader.finalExamWeight > 0 && gClassHeader.finalExamMode == FINAL_EXAM_IN_TERM)
        categories[count++] = CATEGORY_FINAL_EXAMS;
    return count;
}

BlockRowGroups CategorySummaryRowGroups()
{
    int categories[CATEGORY_FINAL_EXAMS + 1];
    // Without a category the row "No categories" stands in.
    int listed = MaxInt(ListCategorySummaryRows(categories), 1);
    bool termRow = !(gClassHeader.displayFlags & DISPLAY_HIDE_PERCENTS) ||
                   (gClassHeader.displayFlags & DISPLAY_SHOW_LETTERS);
    return {2, {listed, termRow ? 1 : 0}, {true, false}};
}

BlockRowGroups GradesSummaryRowGroups()
{
    if (OneTermClass())
        return NO_ROW_GROUPS;
    return {3,
            {LastTermIndex() + 1, ShowsSemesterRows() ? SEMESTER_ROWS : 0,
             (gReportOptions & REPORT_YEAR_GRADE) ? 1 : 0},
            {true, true, false}};
}

StudentReportPages PlanStudentScoresPages(int linesPerPage)
{
    uint16_t options = gReportOptions;
    // Without a listed assignment the table still shows its row "No assignments".
    int rows = MaxInt(CountGradedAssignments(), 1);
    BlockShape blocks[STUDENT_BLOCKS] = {
        {(options & REPORT_CATEGORY_SUMMARY) ? CategorySummaryLines() : 0,
         CategorySummaryRowGroups()},
        {(options & (REPORT_GRADES_SUMMARY | REPORT_ATTENDANCE_TOTALS)) ? GradesSummaryLines() : 0,
         GradesSummaryRowGroups()},
        {CommentLines(), NO_ROW_GROUPS}};
    return PlanStudentBlocks(linesPerPage, rows, blocks);
}

StudentReportPages PlanStudentSummaryPages(int linesPerPage)
{
    uint16_t options = gReportOptions;
    // A one-term class lists no grades here: only its attendance lines, with option 0x0040.
    uint16_t asked = OneTermClass() ? REPORT_ATTENDANCE_TOTALS
                                    : REPORT_GRADES_SUMMARY | REPORT_ATTENDANCE_TOTALS;
    // The category summary stands whatever option 0x0020 says.
    BlockShape blocks[STUDENT_BLOCKS] = {
        {CategorySummaryLines(), CategorySummaryRowGroups()},
        {(options & asked) ? GradesSummaryLines() : 0, GradesSummaryRowGroups()},
        {CommentLines(), NO_ROW_GROUPS}};
    return PlanStudentBlocks(linesPerPage, 0, blocks);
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
