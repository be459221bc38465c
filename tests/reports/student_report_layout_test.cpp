// The comment text of the per-student reports exactly as it goes to DrawText (how many lines
// the system makes of its "\n\r" separators is the system's business), and the lines of the
// blocks below a student's score table.
#include <gtest/gtest.h>

#include <string>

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
    for (int b = 0; b < STUDENT_BLOCKS; b++)
        EXPECT_EQ(plan.page[b], -1) << b;
    EXPECT_EQ(plan.pages, plan.tablePages);
}

}  // namespace
