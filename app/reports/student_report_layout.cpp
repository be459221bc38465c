#include "app/reports/student_report_layout.h"

#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/report_stats.h"

namespace {

const int COMMENT_PART_LINES = 5;
// The category summary's heading, its rule and the term row below its category rows.
const int CATEGORY_SUMMARY_EXTRA_LINES = 4;
// The grades summary's heading, the rule under the terms and the room for the year row.
const int GRADES_SUMMARY_EXTRA_LINES = 6;
const int SEMESTER_ROWS = 2;
// The score table's rows start a line below the table's heading and leave the rule, the
// term total and a blank line under them: four lines from the last row's top to the tail,
// of which the page's ten reserved lines (eight of the student's heading) hold two.
const int TAIL_GAP_LINES = 2;

const char COMMENT_SEPARATOR[] = "\n\r\n\r";

bool OneTermClass()
{
    return LastTermIndex() == LAYOUT_ONE_TERM;
}

void AppendSeparatorAfterText(char* text, size_t size)
{
    if (text[0] != 0)
        AppendStringSafe(text, size, COMMENT_SEPARATOR);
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

int StudentScoresTailLines()
{
    uint16_t options = gReportOptions;
    int lines = 0;
    if (options & REPORT_CATEGORY_SUMMARY)
        lines += CategorySummaryLines();
    if (options & (REPORT_GRADES_SUMMARY | REPORT_ATTENDANCE_TOTALS))
        lines += GradesSummaryLines();
    lines += CommentLines();
    if (options & REPORT_SIGNATURE_LINE)
        lines += SIGNATURE_LINES;
    return lines > 0 ? TAIL_GAP_LINES + lines : 0;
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
