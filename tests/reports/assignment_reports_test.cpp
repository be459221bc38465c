// Assignment Scores and Missing Assignments on screen, page by page through PaintReportPage:
// the pages of an assignment around the page break for each choice of statistics and
// breakdown, the statistics' lines, the empty class; the missing lists of the generated
// 30-student class against those Python finds, packed and one student a page, and a list
// longer than a page summarised with the count of what it leaves out.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/drawing/device_layout.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "tests/common/class_fill.h"
#include "tests/model/model_test.h"
#include "tests/reports/report_view_fixture.h"

namespace {

class AssignmentReportsTest : public ReportViewTest {
protected:
    void SetUp() override
    {
        ReportViewTest::SetUp();
        ApplyClassPageSettings(nullptr);
    }

    int L() const { return gGridLayout.lineHeight; }
    int D() const { return gGridLayout.descent; }
    int Bottom() const { return gGridLayout.pageHeight - gGridLayout.bottomMargin; }
    int SignatureY() const { return Bottom() - L(); }

    std::vector<PaintRecording> AllPages()
    {
        std::vector<PaintRecording> pages;
        for (int p = 0; p <= GetLastReportPage(); p++)
            pages.push_back(RecordReportPage(p));
        return pages;
    }

    // Nothing reaches into the bottom margin but the few descents a table's rows and rules
    // hang below its lines, as in the other reports.
    // The breakdown's "A+" entry, drawn near the table's left (the rows' letters stand in the
    // grade column, far to the right); null when there is none.
    const RecordedText* BreakdownEntry(const PaintRecording& page)
    {
        for (const RecordedText* text : page.Find("A+")) {
            if (text->x < gGridLayout.leftMargin + 20 * gGridLayout.averageCharWidth)
                return text;
        }
        return nullptr;
    }

    void ExpectAboveTheBottomMargin(const PaintRecording& page)
    {
        for (const RecordedText& text : page.texts)
            EXPECT_LE(text.y + L(), Bottom() + 3 * D()) << text.text;
        for (const RecordedLine& line : page.lines)
            EXPECT_LE(line.y1, Bottom() + 3 * D());
    }
};

// Students with scores of 10 points (4 to 10 points, one excused, one blank) on the first
// term's two assignments, slots 0 and 2, names and letters shown.
void MakeAssignmentClass(int students)
{
    ResetToNewClass();
    gCurrentTerm = 0;
    gClassHeader.displayFlags = DISPLAY_SHOW_NAME | DISPLAY_SHOW_LETTERS;
    AddStudents(students);
    CopyStringSafe(gCategorySets[0].categories[0].name, "Quizzes");
    gCategorySets[0].categories[0].weight = 100;
    for (int a : {0, 2}) {
        snprintf(gAssignments[0][a].name, sizeof gAssignments[0][a].name, "Quiz %d", a + 1);
        gAssignments[0][a].category = 0;
        gAssignments[0][a].pointsPossible = 10;
        gAssignmentDates[0][a] = Noon(2026, 9, 8 + a);
        for (int s = 0; s < students; s++)
            gScores[s][0][a] = static_cast<ScoreValue>(40 + (s * 7 + a) % 61);
    }
    if (students > 2) {
        gScores[1][0][0] = 65534;   // excused
        gScores[2][0][0] = SCORE_EMPTY;
    }
    RecountScoresAndGrades();
}

// An assignment's pages around the page break: every student once in table order, nothing
// below the bottom margin, the statistics and the breakdown only on the assignment's last
// page, on a page of their own when the rows leave no room, at the table's top there.
TEST_F(AssignmentReportsTest, AssignmentScoresBreakPagesWhereTheTailFits)
{
    MakeAssignmentClass(1);
    LayOutReportView(VIEW_ASSIGNMENT_SCORES);
    const int N = AssignmentScoresRowsPerPage(CurrentReportMetrics());
    ASSERT_GT(N, 20);
    const uint16_t STATISTICS = REPORT_ASSIGNMENT_STATISTICS;
    const uint16_t BREAKDOWN = REPORT_ASSIGNMENT_BREAKDOWN;
    struct Case {
        uint16_t options;
        int students;
        int pages;
    };
    const Case cases[] = {
        {0, N, 1}, {0, N + 1, 2},
        {STATISTICS, N - 4, 1}, {STATISTICS, N - 3, 2}, {STATISTICS, N, 2},
        {BREAKDOWN, N - 7, 1}, {BREAKDOWN, N - 6, 2}, {BREAKDOWN, N, 2},
        {STATISTICS | BREAKDOWN, N - 10, 1}, {STATISTICS | BREAKDOWN, N - 9, 2},
        {STATISTICS | BREAKDOWN, N + 1, 2}, {STATISTICS | BREAKDOWN, 2 * N - 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("options " + std::to_string(c.options) + ", " +
                     std::to_string(c.students) + " students");
        MakeAssignmentClass(c.students);
        gReportOptions = c.options;
        LayOutReportView(VIEW_ASSIGNMENT_SCORES);
        ASSERT_EQ(GetLastReportPage() + 1, 2 * c.pages);
        std::vector<PaintRecording> pages = AllPages();
        int tableTop = gGridLayout.topMargin + 13 * L();
        for (int a = 0; a < 2; a++) {
            std::vector<std::string> listed;
            for (int k = 0; k < c.pages; k++) {
                SCOPED_TRACE("assignment " + std::to_string(a) + ", page " + std::to_string(k));
                const PaintRecording& page = pages[a * c.pages + k];
                ExpectAboveTheBottomMargin(page);
                EXPECT_TRUE(page.Has(a == 0 ? "Quiz 1" : "Quiz 3"));
                std::vector<std::string> names = StudentNamesIn(page);
                listed.insert(listed.end(), names.begin(), names.end());
                bool last = k + 1 == c.pages;
                EXPECT_EQ(page.Has("Mean"), last && (c.options & STATISTICS));
                EXPECT_EQ(page.Has("Standard Deviation"), last && (c.options & STATISTICS));
                const RecordedText* breakdown = BreakdownEntry(page);
                EXPECT_EQ(breakdown != nullptr, last && (c.options & BREAKDOWN));
                if (last && names.empty() && (c.options & STATISTICS)) {
                    EXPECT_EQ(page.Find("Mean")[0]->y, tableTop);
                }
                if (last && names.empty() && breakdown != nullptr) {
                    int top = tableTop + ((c.options & STATISTICS) ? 3 : 0) * L();
                    EXPECT_GE(breakdown->y, top + L());
                    EXPECT_LE(breakdown->y, top + 3 * L());
                }
                EXPECT_TRUE(!names.empty() || last) << "a page without rows before the last";
            }
            EXPECT_EQ(listed, StudentNamesInTableOrder());
        }
    }
}

// The statistics' lines: the points in the points column, their percents, the letters of
// the mean and the median only; an excused score and a blank one are left out.
TEST_F(AssignmentReportsTest, StatisticsLinesShowPointsPercentsAndLetters)
{
    ResetToNewClass();
    gClassHeader.displayFlags = DISPLAY_SHOW_NAME | DISPLAY_SHOW_LETTERS;
    AddStudents(5);
    CopyStringSafe(gCategorySets[0].categories[0].name, "Quizzes");
    gCategorySets[0].categories[0].weight = 100;
    CopyStringSafe(gAssignments[0][0].name, "Quiz");
    gAssignments[0][0].category = 0;
    gAssignments[0][0].pointsPossible = 10;
    const ScoreValue scores[] = {80, 90, 100, 65534, SCORE_EMPTY};
    for (int s = 0; s < 5; s++)
        gScores[s][0][0] = scores[s];
    RecountScoresAndGrades();
    gReportOptions = REPORT_ASSIGNMENT_STATISTICS;
    LayOutReportView(VIEW_ASSIGNMENT_SCORES);
    ASSERT_EQ(GetLastReportPage(), 0);
    PaintRecording page = RecordReportPage(0);
    auto line = [&page](const char* label) {
        std::vector<const RecordedText*> found = page.Find(label);
        EXPECT_EQ(found.size(), 1u) << label;
        return found.empty() ? std::vector<std::string>() : TrimmedTexts(LineAt(page, found[0]->y));
    };
    // Kept 8, 9 and 10 points: mean and median 9, deviation 1.
    EXPECT_EQ(line("Mean"), (std::vector<std::string>{"Mean", "9", "90.0%", "A-"}));
    EXPECT_EQ(line("Median"), (std::vector<std::string>{"Median", "9", "90.0%", "A-"}));
    EXPECT_EQ(line("Standard Deviation"),
              (std::vector<std::string>{"Standard Deviation", "1", "10.0%"}));
    // The excused student's row has his score and no percent.
    const RecordedText* excused = page.Find("Student, Number 4")[0];
    EXPECT_EQ(TrimmedTexts(LineAt(page, excused->y)),
              (std::vector<std::string>{"Student, Number 4", "exc"}));
}

// Without students: the heading, "No students", and the statistics' labels with empty values.
TEST_F(AssignmentReportsTest, AnEmptyClassShowsNoStudentsAndEmptyStatistics)
{
    ResetToNewClass();
    CopyStringSafe(gAssignments[0][5].name, "Lab Report");
    gAssignments[0][5].pointsPossible = 25;
    gReportOptions = REPORT_ASSIGNMENT_STATISTICS | REPORT_ASSIGNMENT_BREAKDOWN;
    LayOutReportView(VIEW_ASSIGNMENT_SCORES);
    ASSERT_EQ(GetLastReportPage(), 0);
    PaintRecording page = RecordReportPage(0);
    EXPECT_TRUE(page.Has("No students"));
    EXPECT_TRUE(page.Has("Lab Report"));
    EXPECT_TRUE(page.Has("25 points"));
    for (const char* label : {"Mean", "Median", "Standard Deviation"}) {
        ASSERT_EQ(page.Find(label).size(), 1u);
        EXPECT_EQ(TrimmedTexts(LineAt(page, page.Find(label)[0]->y)),
                  std::vector<std::string>{label});
    }
    // A term without named assignments has one blank page.
    gCurrentTerm = 1;
    LayOutReportView(VIEW_ASSIGNMENT_SCORES);
    EXPECT_EQ(GetLastReportPage(), 0);
    EXPECT_TRUE(RecordReportPage(0).texts.empty());
}

// Each student's block lists what Python finds missing, in slot order, and only students
// with something missing unless all are asked for; packed or one a page, no block is split.
TEST_F(AssignmentReportsTest, MissingListsAsPythonFindsThem)
{
    ReadGeneratedClass(PROGRESS_FIXTURE);
    std::map<std::string, std::vector<std::string>> expected;
    std::set<std::string> assignmentNames;
    for (const Figure& missing : FiguresOf(ReadExpectedFigures(PROGRESS_FIXTURE), "missing")) {
        expected[missing[0]].push_back(missing[1]);
        assignmentNames.insert(missing[1]);
    }
    ASSERT_GT(expected.size(), 10u);
    std::set<std::string> students;
    for (const std::string& name : StudentNamesInTableOrder())
        students.insert(name);
    const int withNone = static_cast<int>(students.size() - expected.size());
    ASSERT_GT(withNone, 0);

    const uint16_t ALL = REPORT_ALL_MISSING_STUDENTS, ONE = REPORT_ONE_STUDENT_PER_PAGE;
    for (uint16_t options : {uint16_t(0), ALL, ONE, uint16_t(ALL | ONE)}) {
        SCOPED_TRACE("options " + std::to_string(options));
        gReportOptions = options;
        LayOutReportView(VIEW_MISSING_ASSIGNMENTS);
        std::vector<std::string> order;
        std::map<std::string, std::vector<std::string>> shown;
        std::vector<PaintRecording> pages = AllPages();
        for (const PaintRecording& page : pages) {
            ExpectAboveTheBottomMargin(page);
            std::vector<const RecordedText*> texts;
            for (const RecordedText& text : page.texts)
                texts.push_back(&text);
            std::stable_sort(texts.begin(), texts.end(),
                             [](const RecordedText* a, const RecordedText* b) { return a->y < b->y; });
            std::string current;
            int headers = 0;
            for (const RecordedText* text : texts) {
                if (students.count(text->text) != 0) {
                    current = text->text;
                    order.push_back(current);
                    shown[current];
                    headers++;
                } else if (assignmentNames.count(text->text) != 0) {
                    ASSERT_FALSE(current.empty()) << text->text;
                    shown[current].push_back(text->text);
                }
            }
            EXPECT_GT(headers, 0) << "a page without a student";
            if (options & ONE) {
                EXPECT_EQ(headers, 1);
            }
            // Each block's heading line stands on its student's page.
            EXPECT_EQ(static_cast<int>(page.Find("Missing Assignment").size()), headers);
        }
        std::vector<std::string> expectedOrder;
        for (const std::string& name : StudentNamesInTableOrder()) {
            if ((options & ALL) || expected.count(name) != 0)
                expectedOrder.push_back(name);
        }
        EXPECT_EQ(order, expectedOrder);
        for (const std::string& name : expectedOrder) {
            auto listed = expected.find(name);
            EXPECT_EQ(shown[name], listed != expected.end() ? listed->second
                                                            : std::vector<std::string>())
                << name;
        }
        int none = 0;
        for (const PaintRecording& page : pages)
            none += static_cast<int>(page.Find("No missing assignments").size());
        EXPECT_EQ(none, (options & ALL) ? withNone : 0);
        if (options & ONE)
            EXPECT_EQ(pages.size(), expectedOrder.size());
        else
            EXPECT_LT(pages.size(), expectedOrder.size());
    }
}

// Two students and count assignments of 10 points that the second scored and the first did
// not.
void MakeMissingClass(int count)
{
    ResetToNewClass();
    gCurrentTerm = 0;
    gClassHeader.displayFlags = DISPLAY_SHOW_NAME | DISPLAY_SHOW_LETTERS;
    AddStudents(2);
    CopyStringSafe(gCategorySets[0].categories[0].name, "Practice Sheets");
    gCategorySets[0].categories[0].weight = 100;
    for (int a = 0; a < count; a++) {
        snprintf(gAssignments[0][a].name, sizeof gAssignments[0][a].name, "Worksheet %03d", a + 1);
        gAssignments[0][a].category = 0;
        gAssignments[0][a].pointsPossible = 10;
        gAssignmentDates[0][a] = Noon(2026, 9, 1) + static_cast<Date1904>(a % 60) * SECONDS_PER_DAY;
        gScores[1][0][a] = 90;
    }
    RecountScoresAndGrades();
}

// A list longer than the page has room for: the rows that fit, then " ... and N more ..."
// with the number left out; nothing below the bottom margin, and one student a page with the
// category summary and the signature line, nothing on the signature's line but it.
TEST_F(AssignmentReportsTest, LongMissingListsSayHowManyMore)
{
    const uint16_t ONE = REPORT_ONE_STUDENT_PER_PAGE;
    struct Case {
        uint16_t options;
        int missing;
    };
    const Case cases[] = {
        {0, 150},
        {ONE, 150},
        {ONE | REPORT_CATEGORY_SUMMARY | REPORT_SIGNATURE_LINE, 150},
        {ONE | REPORT_SIGNATURE_LINE, 150},
        {ONE | REPORT_CATEGORY_SUMMARY, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("options " + std::to_string(c.options) + ", " + std::to_string(c.missing) +
                     " missing");
        MakeMissingClass(c.missing);
        gReportOptions = c.options;
        LayOutReportView(VIEW_MISSING_ASSIGNMENTS);
        ASSERT_EQ(GetLastReportPage(), 0);
        PaintRecording page = RecordReportPage(0);
        ExpectAboveTheBottomMargin(page);
        int rows = 0;
        for (const RecordedText& text : page.texts)
            rows += text.text.rfind("Worksheet ", 0) == 0 ? 1 : 0;
        ASSERT_GT(rows, 10);
        std::string more = " ... and " + std::to_string(c.missing - rows) + " more ...";
        EXPECT_EQ(page.Has(more), rows < c.missing) << more;
        bool signature = (c.options & REPORT_SIGNATURE_LINE) != 0;
        EXPECT_EQ(page.Has("Signature "), signature);
        if (signature) {
            for (const RecordedText& text : page.texts) {
                if (text.text != "Signature " && text.text != "Date ") {
                    EXPECT_LE(text.y + L(), SignatureY() + D()) << text.text;
                }
            }
        }
        EXPECT_EQ(page.Has("Category"), true);
        if (c.options & REPORT_CATEGORY_SUMMARY) {
            EXPECT_EQ(page.Find("Practice Sheets").size(), static_cast<size_t>(rows) + 1);
        }
    }
}

}  // namespace
