// The Class Grades report on screen, page by page through PaintReportPage, on the generated
// 250-student class and the algebra fixture: every student once in table order, the page
// count, the averages and the breakdown by grade worked out again here from the class
// tables, and the edge cases of the empty class, the breakdown's own page and the one-term
// class.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/drawing/device_layout.h"
#include "app/drawing/text_measure.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/page_setup_win32.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_stats.h"
#include "tests/common/class_fill.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/class_fixture.h"

namespace {

const uint16_t CUTOFF_UNSET = 65535;

class ClassGradesReportTest : public ReportViewTest {
protected:
    // Pages as the screen draws them, from 0 to the last page index.
    std::vector<PaintRecording> AllPages()
    {
        std::vector<PaintRecording> pages;
        for (int p = 0; p <= GetLastReportPage(); p++)
            pages.push_back(RecordReportPage(p));
        return pages;
    }

    int RowsPerPage()
    {
        HDC dc = GetDC(nullptr);
        int rows = MeasuredClassListRows(dc);
        ReleaseDC(nullptr, dc);
        return rows;
    }

    // The roster on a landscape page, whose width takes all of its columns: the pages follow
    // the students alone.
    void LayOutRosterOnLandscape()
    {
        ReadRosterClass();
        gPageGeometry.paperWidth = 11000;
        gPageGeometry.paperHeight = 8500;
        LayOutReportView(VIEW_CLASS_GRADES);
        ASSERT_EQ(CountClassListPageGrid(CurrentReportMetrics(), VIEW_CLASS_GRADES).pagesAcross,
                  1);
    }
};

int32_t RoundedMean(int64_t sum, int64_t count)
{
    return static_cast<int32_t>((2 * sum / count + 1) / 2);
}

// A grade's letter index by the cutoffs: the highest set cutoff it reaches opens its letter.
int LetterOf(int32_t grade)
{
    int letter = 0;
    for (int i = 0; i < MAX_GRADE_CUTOFFS; i++) {
        if (gGradeCutoffs[i] != CUTOFF_UNSET && grade >= gGradeCutoffs[i])
            letter = i + 1;
    }
    return letter;
}

std::string PercentText(int32_t grade)
{
    char text[SCORE_TEXT_SIZE];
    FormatPercentText(grade, text, sizeof text);
    return text;
}

std::string LetterText(int32_t grade)
{
    char text[SCORE_TEXT_SIZE];
    FormatLetterGrade(grade, text, sizeof text);
    return text;
}

TEST_F(ClassGradesReportTest, EveryStudentOnceInTableOrderOnThePagesTheCountGives)
{
    LayOutRosterOnLandscape();
    int rows = RowsPerPage();
    ASSERT_GT(rows, 6);
    // 250 students at rows a page, and a page more when the last one has no room for the
    // breakdown's six lines.
    int lastRows = ROSTER_STUDENTS - (ROSTER_STUDENTS - 1) / rows * rows;
    int expectedPages = (ROSTER_STUDENTS + rows - 1) / rows + (lastRows + 6 > rows ? 1 : 0);
    EXPECT_EQ(GetLastReportPage() + 1, expectedPages);
    EXPECT_EQ(gLastReportPage + 1, expectedPages);

    std::vector<PaintRecording> pages = AllPages();
    std::vector<std::string> printed;
    for (size_t p = 0; p < pages.size(); p++) {
        std::vector<std::string> names = StudentNamesIn(pages[p]);
        int expected = std::min(rows, ROSTER_STUDENTS - static_cast<int>(p) * rows);
        EXPECT_EQ(static_cast<int>(names.size()), std::max(expected, 0)) << "page " << p;
        // Every page carries the class-list heading.
        EXPECT_TRUE(pages[p].Has("Lakeside High School")) << "page " << p;
        EXPECT_TRUE(pages[p].Has("Biology  (2nd Quarter)")) << "page " << p;
        printed.insert(printed.end(), names.begin(), names.end());
    }
    EXPECT_EQ(printed, StudentNamesInTableOrder());
    // The averages stand on the page of the last student, the breakdown on the last page.
    int lastStudentPage = (ROSTER_STUDENTS - 1) / rows;
    for (size_t p = 0; p < pages.size(); p++) {
        EXPECT_EQ(pages[p].Has("Average"), static_cast<int>(p) == lastStudentPage) << p;
        EXPECT_EQ(pages[p].Has("Breakdown by grade for 2nd Quarter:"), p + 1 == pages.size())
            << p;
    }
    // A page index past the last is taken modulo the page count.
    EXPECT_EQ(StudentNamesIn(RecordReportPage(expectedPages)), StudentNamesIn(pages[0]));
}

TEST_F(ClassGradesReportTest, AFixtureClassOnOnePage)
{
    ReadFixtureClass(ALGEBRA_CLASS);
    gReportOptions = 0;
    LayOutReportView(VIEW_CLASS_GRADES);
    EXPECT_EQ(GetLastReportPage(), 0);
    PaintRecording page = RecordReportPage(0);
    EXPECT_EQ(StudentNamesIn(page).size(), static_cast<size_t>(ALGEBRA_STUDENTS));
    // The slot after the first empty name is no student of the report.
    EXPECT_FALSE(page.Has(gStudents[ALGEBRA_DROPPED_SLOT].name));
    EXPECT_TRUE(page.Has("Harbor View Middle School"));
    EXPECT_TRUE(page.Has("Ms. Okafor"));
    // One quarter graded by total points: the points columns and the quarter.
    for (const char* heading : {"Student", "Points", "Possible", "1st Quarter", "Average"})
        EXPECT_TRUE(page.Has(heading)) << heading;
    EXPECT_FALSE(page.Has("ID"));
}

// The averages row and the breakdown, worked out here from the grades of the class tables.
TEST_F(ClassGradesReportTest, AveragesAndBreakdownAgreeWithTheClassTables)
{
    LayOutRosterOnLandscape();
    int term = ROSTER_CURRENT_TERM;
    int students = CountStudents();

    // Semester and year grades are on: the quarter, the semester's exam (it counts in the
    // semester), the first semester and the year, each the mean of the grades that exist.
    std::vector<std::vector<int32_t>> values(4);
    for (int s = 0; s < students; s++) {
        values[0].push_back(GetTermGrade(term, s));
        values[1].push_back(GetFinalExamPercent(1, s));
        values[2].push_back(GetSemesterGrade(0, s));
        values[3].push_back(GetYearGrade(s));
    }
    std::vector<std::string> expected = {"Average"};
    int withoutGrade = 0;
    for (const std::vector<int32_t>& column : values) {
        int64_t sum = 0, count = 0;
        for (int32_t value : column) {
            if (value >= 0) {
                sum += value;
                count++;
            }
        }
        // A column without any grade stays empty.
        if (count == 0)
            continue;
        int32_t mean = RoundedMean(sum, count);
        expected.push_back(PercentText(mean));
        expected.push_back(LetterText(mean));
    }
    for (int32_t value : values[0])
        withoutGrade += value < 0 ? 1 : 0;
    ASSERT_GT(withoutGrade, 0) << "the roster has students excused from the whole quarter";

    std::vector<PaintRecording> pages = AllPages();
    const PaintRecording* averagePage = nullptr;
    for (const PaintRecording& page : pages) {
        if (page.Has("Average"))
            averagePage = &page;
    }
    ASSERT_NE(averagePage, nullptr);
    std::vector<std::string> shown;
    for (const RecordedText* text : LineAt(*averagePage, averagePage->Find("Average")[0]->y))
        shown.push_back(text->text);
    EXPECT_EQ(shown, expected);
    for (const char* heading : {"2nd Quarter", "Final Exam", "1st Semester", "Year"})
        EXPECT_TRUE(pages[0].Has(heading)) << heading;

    // Breakdown: the letters from the highest down, each with its count of the quarter's
    // grades; students without a grade are not counted.
    std::map<int, int> counts;
    for (int32_t grade : values[0]) {
        if (grade >= 0)
            counts[LetterOf(grade)]++;
    }
    const PaintRecording& last = pages.back();
    const RecordedText* heading = last.Find("Breakdown by grade for 2nd Quarter:")[0];
    int listed = 0, total = 0;
    for (int letter = MAX_LETTER_GRADES - 1; letter >= 0; letter--) {
        if (letter > 0 && gGradeCutoffs[letter - 1] == CUTOFF_UNSET)
            continue;
        const RecordedText* name = nullptr;
        for (const RecordedText* text : last.Find(gGradeLetters[letter])) {
            if (text->y > heading->y)
                name = text;
        }
        ASSERT_NE(name, nullptr) << gGradeLetters[letter];
        std::vector<const RecordedText*> line = LineAt(last, name->y);
        auto at = std::find(line.begin(), line.end(), name);
        ASSERT_NE(at, line.begin()) << gGradeLetters[letter];
        EXPECT_EQ((*(at - 1))->text, std::to_string(counts[letter])) << gGradeLetters[letter];
        total += counts[letter];
        listed++;
    }
    EXPECT_EQ(listed, 13);
    EXPECT_EQ(total, students - withoutGrade);
}

// Rows: the name after the ID column, the percents ending at one stop, the letter two blanks
// after it; a student without a grade shows "-- " and no letter.
TEST_F(ClassGradesReportTest, GradeCellsStandAtTheirStops)
{
    ReadRosterClass();
    gReportOptions = 0;
    LayOutReportView(VIEW_CLASS_GRADES);
    PaintRecording page = RecordReportPage(0);
    const GridLayout& g = gGridLayout;
    int A = g.averageCharWidth;
    const RecordedText* first = page.Find(gStudents[0].name)[0];
    EXPECT_EQ(first->x, g.leftMargin + 18 * A);
    EXPECT_EQ(page.Find(gStudents[0].id)[0]->x, g.leftMargin);

    HDC dc = GetDC(nullptr);
    SelectObject(dc, g.reportFont);
    int stop = (16 * A - GetTextWidth(dc, "99.9% A")) / 2 + GetTextWidth(dc, "99.9%");
    int blanks = GetTextWidth(dc, "  ");
    ReleaseDC(nullptr, dc);
    int cellLeft = g.leftMargin + 18 * A + 34 * A;
    for (int s : {0, 3, 21}) {
        SCOPED_TRACE(s);
        int32_t grade = GetTermGrade(ROSTER_CURRENT_TERM, s);
        const RecordedText* name = page.Find(gStudents[s].name)[0];
        std::vector<const RecordedText*> line = LineAt(page, name->y);
        ASSERT_GE(line.size(), 3u);
        EXPECT_EQ(line[2]->text, PercentText(grade));
        EXPECT_NEAR(line[2]->Right(), cellLeft + stop, 1);
        if (grade < 0) {
            EXPECT_EQ(line[2]->text, "-- ");
            EXPECT_EQ(line.size(), 3u);
        } else {
            ASSERT_EQ(line.size(), 4u);
            EXPECT_EQ(line[3]->text, LetterText(grade));
            EXPECT_EQ(line[3]->x, cellLeft + stop + blanks);
        }
    }
    EXPECT_LT(GetTermGrade(ROSTER_CURRENT_TERM, 3), 0) << "student 4 is excused all quarter";
}

TEST_F(ClassGradesReportTest, AnEmptyClassShowsNoStudentsAndABreakdownOfZeros)
{
    gReportOptions = REPORT_CLASS_BREAKDOWN;
    gClassHeader.displayFlags |= DISPLAY_SHOW_LETTERS | DISPLAY_SHOW_NAME;
    LayOutReportView(VIEW_CLASS_GRADES);
    EXPECT_EQ(GetLastReportPage(), 0);
    PaintRecording page = RecordReportPage(0);
    const GridLayout& g = gGridLayout;
    int tableTop = g.topMargin + 8 * g.lineHeight;
    const RecordedText* none = page.FindInRows("No students", tableTop, tableTop + 3 * g.lineHeight);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->y, tableTop + g.descent + g.lineHeight);
    EXPECT_TRUE(page.Has("Student"));
    EXPECT_FALSE(page.Has("Average"));
    std::string heading = std::string("Breakdown by grade for ") + gTermNames[gCurrentTerm] + ":";
    ASSERT_TRUE(page.Has(heading));
    EXPECT_EQ(page.Find(heading)[0]->y, tableTop + 5 * g.lineHeight);
    int zeros = 0;
    for (const RecordedText& text : page.texts) {
        if (text.y > tableTop + 5 * g.lineHeight) {
            EXPECT_NE(text.text, "1");
            zeros += text.text == "0" ? 1 : 0;
        }
    }
    EXPECT_GE(zeros, 1);
}

// When the last page has fewer than six free lines the breakdown gets a page of its own: the
// heading of the class list and the breakdown at the table's top, no table. With letter
// grades hidden the page is there but the breakdown is not drawn.
TEST_F(ClassGradesReportTest, TheBreakdownStandsAloneWhenTheLastPageIsFull)
{
    LayOutReportView(VIEW_CLASS_GRADES);
    int rows = RowsPerPage();
    AddStudents(rows - 3);
    CopyStringSafe(gClassHeader.school, "Westfield School");
    gReportOptions = REPORT_CLASS_BREAKDOWN;
    gClassHeader.displayFlags |= DISPLAY_SHOW_LETTERS | DISPLAY_SHOW_NAME;
    RecountScoresAndGrades();
    LayOutReportView(VIEW_CLASS_GRADES);
    ASSERT_EQ(GetLastReportPage(), 1);
    PaintRecording first = RecordReportPage(0);
    PaintRecording extra = RecordReportPage(1);
    EXPECT_EQ(StudentNamesIn(first).size(), static_cast<size_t>(rows - 3));
    EXPECT_TRUE(first.Has("Average"));
    const GridLayout& g = gGridLayout;
    std::string heading = std::string("Breakdown by grade for ") + gTermNames[gCurrentTerm] + ":";
    ASSERT_TRUE(extra.Has(heading));
    EXPECT_EQ(extra.Find(heading)[0]->y, g.topMargin + 8 * g.lineHeight);
    EXPECT_FALSE(extra.Has("Student"));
    EXPECT_TRUE(StudentNamesIn(extra).empty());
    EXPECT_TRUE(extra.Has("Westfield School"));

    gClassHeader.displayFlags &= static_cast<uint16_t>(~DISPLAY_SHOW_LETTERS);
    LayOutReportView(VIEW_CLASS_GRADES);
    ASSERT_EQ(GetLastReportPage(), 1);
    EXPECT_FALSE(RecordReportPage(1).Has(heading));
}

TEST_F(ClassGradesReportTest, AOneTermClassShowsNoSemesterOrYear)
{
    AddStudents(3);
    gClassHeader.lastTermIndex = LAYOUT_ONE_TERM;
    gCurrentTerm = 0;
    gReportOptions = REPORT_ALL_TERM_GRADES | REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE;
    CopyStringSafe(gClassHeader.subject, "Chemistry");
    RecountScoresAndGrades();
    LayOutReportView(VIEW_CLASS_GRADES);
    PaintRecording page = RecordReportPage(0);
    EXPECT_TRUE(page.Has(gTermNames[0]));
    EXPECT_TRUE(page.Has("Chemistry"));   // no term in parentheses with one term
    for (const char* heading : {"1st Semester", "2nd Semester", "Year", "Final Exam"})
        EXPECT_FALSE(page.Has(heading)) << heading;
}

// Page margins on screen are the geometry's offsets (thousandths of an inch) at the screen's
// resolution, whatever unit the class's own margins are kept in.
TEST_F(ClassGradesReportTest, ScreenMarginsComeFromThePageGeometry)
{
    ReadFixtureClass(ALGEBRA_CLASS);
    gPageSettings.left = gPageSettings.top = 2540;   // hundredths of a millimetre
    gPageGeometry.left = 500;
    gPageGeometry.top = 750;
    LayOutReportView(VIEW_CLASS_GRADES);
    HDC dc = GetDC(nullptr);
    int dotsX = GetDeviceCaps(dc, LOGPIXELSX), dotsY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(gGridLayout.leftMargin, dotsX * 500 / 1000);
    EXPECT_EQ(gGridLayout.topMargin, dotsY * 750 / 1000);
    const RecordedText* school = RecordReportPage(0).Find("Harbor View Middle School")[0];
    EXPECT_EQ(school->x, dotsX * 500 / 1000);
    EXPECT_EQ(school->y, dotsY * 750 / 1000);
}

// Only the blocks that meet the clip rectangle are drawn: the heading above it is not.
TEST_F(ClassGradesReportTest, OnlyWhatMeetsTheClipIsDrawn)
{
    ReadRosterClass();
    LayOutReportView(VIEW_CLASS_GRADES);
    const GridLayout& g = gGridLayout;
    int rowTop = g.topMargin + 8 * g.lineHeight + g.descent + g.lineHeight;
    // A band from just inside row 10 (0-based) to the top of row 14: rows 9 to 14 reach it.
    RECT clip = {0, rowTop + 10 * g.lineHeight + 1, g.pageWidth, rowTop + 14 * g.lineHeight};
    PaintRecording drawn = RecordPaint([&](HDC dc) { PaintReportPage(dc, clip, 0, 0, 0); });
    EXPECT_FALSE(drawn.Has("Lakeside High School"));
    std::vector<std::string> names = StudentNamesIn(drawn);
    std::vector<std::string> all = StudentNamesInTableOrder();
    EXPECT_EQ(names, std::vector<std::string>(all.begin() + 9, all.begin() + 15));
}

}  // namespace
