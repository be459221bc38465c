// The comment text of the per-student reports exactly as it goes to DrawText (how many lines
// the system makes of its "\n\r" separators is the system's business), the lines of the
// blocks below a student's score table, and the pages of a student's attendance list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_layout.h"
#include "tests/model/fake_platform.h"

namespace {

class StudentReportLayoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestPlatform().Reset();
        gCurrentTerm = 1;
        ResetToNewClass();
        CopyStringSafe(gStudents[0].name, "Smith, Anna");
        CopyStringSafe(gStudents[1].name, "Lee, Sam");
    }
};

std::string Composed(int student)
{
    char text[STUDENT_COMMENTS_SIZE];
    ComposeStudentComments(student, text, sizeof text);
    return text;
}

// The term's text before and, with option 0x1000, the student's comment are each followed by
// "\n\r\n\r" when the text so far is not empty; then the term's text after.
TEST_F(StudentReportLayoutTest, CommentPartsAreSeparatedAsStored)
{
    struct Case {
        const char* before;
        const char* comment;
        const char* after;
        bool shown;
        const char* text;
    };
    const Case cases[] = {
        {"", "", "", true, ""},
        {"Before.", "", "", false, "Before.\n\r\n\r"},
        {"Before.", "", "After.", false, "Before.\n\r\n\rAfter."},
        {"Before.", "", "After.", true, "Before.\n\r\n\r\n\r\n\rAfter."},
        {"", "Mine.", "After.", true, "Mine.\n\r\n\rAfter."},
        {"", "Mine.", "After.", false, "After."},
        {"Before.", "Mine.", "After.", true, "Before.\n\r\n\rMine.\n\r\n\rAfter."},
        {"", "", "After.", true, "After."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + "|" + c.comment + "|" + c.after +
                     (c.shown ? " shown" : ""));
        CopyStringSafe(gGlobalCommentBefore[1], c.before);
        CopyStringSafe(gGlobalCommentAfter[1], c.after);
        CopyStringSafe(gStudentComments[0][1], c.comment);
        // Another term's texts and another student's comment take no part.
        CopyStringSafe(gGlobalCommentBefore[0], "Other term.");
        CopyStringSafe(gStudentComments[1][1], "Not mine.");
        gReportOptions = c.shown ? REPORT_STUDENT_COMMENTS : 0;
        EXPECT_EQ(Composed(0), c.text);
    }
}

// Three parts at their longest fit whole.
TEST_F(StudentReportLayoutTest, LongestPartsFitWhole)
{
    std::string part(255, 'x');
    CopyStringSafe(gGlobalCommentBefore[1], part.c_str());
    CopyStringSafe(gStudentComments[0][1], part.c_str());
    CopyStringSafe(gGlobalCommentAfter[1], part.c_str());
    gReportOptions = REPORT_STUDENT_COMMENTS;
    EXPECT_EQ(Composed(0), part + "\n\r\n\r" + part + "\n\r\n\r" + part);
}

// Five lines a comment part that has something to say, the students' comments counting when
// any student of the term has one and they are shown.
TEST_F(StudentReportLayoutTest, CommentLinesCountTheParts)
{
    gReportOptions = 0;
    EXPECT_EQ(CommentLines(), 0);
    CopyStringSafe(gGlobalCommentAfter[1], "After.");
    EXPECT_EQ(CommentLines(), 5);
    CopyStringSafe(gStudentComments[1][1], "Sam's.");
    EXPECT_EQ(CommentLines(), 5);
    gReportOptions = REPORT_STUDENT_COMMENTS;
    EXPECT_EQ(CommentLines(), 10);
    CopyStringSafe(gGlobalCommentBefore[1], "Before.");
    EXPECT_EQ(CommentLines(), 15);
    // Nothing follows the table: no block is placed, and no page is added for one.
    gReportOptions = 0;
    gGlobalCommentBefore[1][0] = gGlobalCommentAfter[1][0] = 0;
    StudentReportPages plan = PlanStudentScoresPages(1);
    EXPECT_TRUE(plan.parts.empty());
    EXPECT_EQ(plan.pages, plan.tablePages);
}

// The first count days of the current term that are not flagged as no school.
std::vector<uint32_t> SchoolDaysOfTerm(size_t count)
{
    std::vector<uint32_t> days;
    uint32_t first = 0, last = 0;
    EXPECT_TRUE(GetTermDaySlots(CurrentTerm(), &first, &last));
    for (uint32_t day = first; day <= last && days.size() < count; day++) {
        if (gNonSchoolDays[day] == 0)
            days.push_back(day);
    }
    EXPECT_EQ(days.size(), count);
    return days;
}

// A page whose attendance list has room pixels below its heading's top: 20-pixel lines with
// descents of 4, 10-pixel characters and margins of 100 (room + 200 + the heading's 160
// high), 850 wide with dates 55 wide every 90 pixels from 10 A: six dates a line, the sixth
// ending at 605 of the content's 610.
ReportPageMetrics AttendancePage(int room)
{
    return {850, room + 200 + 160, 20, 10, 100, 100, 100, 100, 4, 55, 90};
}

// The lines of a student's attendance list: a code's first line D + L below the line before
// (the list's heading at first), its further lines L below; a line that would pass the page's
// foot on the next page's list, its first line D + L below the heading; the totals, whose
// second line ends 5 L below the last line's top, with it or else alone at the top of a page
// of their own. A page keeps one line however little room it has.
TEST_F(StudentReportLayoutTest, AttendanceListsGoOnWhereThePageEnds)
{
    // The class's codes: "Ab" (0), "Ex" (1), "T" (2). Student 0: thirteen days of "Ab",
    // none of "Ex", two of "T"; a day flagged as no school and a code without text are not
    // listed. Student 1 is never marked.
    std::vector<uint32_t> days = SchoolDaysOfTerm(17);
    for (int i = 0; i < 13; i++)
        gAttendance[0][days[i]] = 0;
    gAttendance[0][days[13]] = gAttendance[0][days[14]] = gAttendance[0][days[15]] = 2;
    gNonSchoolDays[days[15]] = 1;
    gAttendance[0][days[16]] = 5;
    ASSERT_EQ(gAttendanceCodes[5].text[0], 0);

    struct Line {
        int page, top, code, firstDate, dates;
    };
    const std::vector<Line> MARKED = {{0, 24, 0, 0, 6}, {0, 44, 0, 6, 6}, {0, 64, 0, 12, 1},
                                      {0, 88, 1, 0, 0}, {0, 112, 2, 0, 2}};
    struct Case {
        int student;
        int room;
        std::vector<Line> lines;
        int tailPage, ruleTop, totalsTop, pages;
    } const CASES[] = {
        // The totals end at the page's foot; a pixel less and they stand alone.
        {0, 212, MARKED, 0, 132, 172, 1},
        {0, 211, MARKED, 1, -1, 0, 2},
        // "Ex" and "T" go on to the second page, the totals to a third.
        {0, 100,
         {{0, 24, 0, 0, 6}, {0, 44, 0, 6, 6}, {0, 64, 0, 12, 1}, {1, 24, 1, 0, 0},
          {1, 48, 2, 0, 2}},
         2, -1, 0, 3},
        // The last line of "Ab" goes on by itself.
        {0, 70,
         {{0, 24, 0, 0, 6}, {0, 44, 0, 6, 6}, {1, 24, 0, 12, 1}, {1, 48, 1, 0, 0},
          {2, 24, 2, 0, 2}},
         3, -1, 0, 4},
        // No room at all: a line a page.
        {0, -60,
         {{0, 24, 0, 0, 6}, {1, 24, 0, 6, 6}, {2, 24, 0, 12, 1}, {3, 24, 1, 0, 0},
          {4, 24, 2, 0, 2}},
         5, -1, 0, 6},
        // Three lines of "none".
        {1, 172, {{0, 24, 0, 0, 0}, {0, 48, 1, 0, 0}, {0, 72, 2, 0, 0}}, 0, 92, 132, 1},
        {1, 171, {{0, 24, 0, 0, 0}, {0, 48, 1, 0, 0}, {0, 72, 2, 0, 0}}, 1, -1, 0, 2},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE("student " + std::to_string(c.student) + ", room " + std::to_string(c.room));
        StudentAttendancePages plan = PlanStudentAttendancePages(AttendancePage(c.room), c.student);
        ASSERT_EQ(plan.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); i++) {
            SCOPED_TRACE("line " + std::to_string(i));
            const AttendanceListLine& line = plan.lines[i];
            const Line& expected = c.lines[i];
            EXPECT_EQ(line.page, expected.page);
            EXPECT_EQ(line.top, expected.top);
            EXPECT_EQ(line.code, expected.code);
            EXPECT_EQ(line.firstDate, expected.firstDate);
            EXPECT_EQ(line.dates, expected.dates);
        }
        EXPECT_EQ(plan.tailPage, c.tailPage);
        EXPECT_EQ(plan.ruleTop, c.ruleTop);
        EXPECT_EQ(plan.totalsTop, c.totalsTop);
        EXPECT_EQ(plan.pages, c.pages);
        EXPECT_EQ(CountStudentAttendancePages(AttendancePage(c.room), c.student), c.pages);
    }
    StudentAttendancePages plan = PlanStudentAttendancePages(AttendancePage(212), 0);
    EXPECT_EQ(plan.days[0], std::vector<uint32_t>(days.begin(), days.begin() + 13));
    EXPECT_TRUE(plan.days[1].empty());
    EXPECT_EQ(plan.days[2], (std::vector<uint32_t>{days[13], days[14]}));
    EXPECT_TRUE(plan.days[5].empty());
}

}  // namespace
