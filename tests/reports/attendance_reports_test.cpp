// The Attendance Totals and Attendance Summary reports on screen: on the generated 30-student
// class with half-day codes, a code without text and marks on non-school days, the days per
// code of every term and the tenths of every term, semester and year as report_fixtures.py
// counts them; the columns the term layouts and options 0x0001, 0x0002 and 0x0800 show; an
// empty class and a class without attendance codes.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/drawing/device_layout.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_stats.h"
#include "tests/common/class_fill.h"
#include "tests/reports/report_view_fixture.h"

namespace {

class AttendanceReportsTest : public ReportViewTest {
protected:
    // The texts of each student's row on the page, right of the name, by student name.
    std::map<std::string, std::vector<std::string>> RowFigures(const PaintRecording& page)
    {
        std::map<std::string, std::vector<std::string>> rows;
        for (const std::string& name : StudentNamesIn(page)) {
            const RecordedText* label = page.Find(name)[0];
            std::vector<const RecordedText*> line = LineAt(page, label->y);
            std::vector<const RecordedText*> right;
            for (const RecordedText* text : line) {
                if (text->x > label->x)
                    right.push_back(text);
            }
            rows[name] = TrimmedTexts(right);
        }
        return rows;
    }

    // Every page of the current view, the rows of all of them together: a row whose columns
    // go on to the pages after has its figures of each page one after the other.
    std::map<std::string, std::vector<std::string>> AllRows()
    {
        std::map<std::string, std::vector<std::string>> rows;
        for (int p = 0; p <= GetLastReportPage(); p++) {
            for (auto& row : RowFigures(RecordReportPage(p))) {
                std::vector<std::string>& figures = rows[row.first];
                figures.insert(figures.end(), row.second.begin(), row.second.end());
            }
        }
        return rows;
    }

    // The texts of a heading line of Attendance Summary (0 the first), left to right, on the
    // pages of the first students: those up to the page that lists the next ones.
    std::vector<std::string> SummaryHeadingLine(int line)
    {
        int top = gGridLayout.topMargin + (7 + line) * gGridLayout.lineHeight;
        std::vector<std::string> headings;
        std::vector<std::string> firstStudents = StudentNamesIn(RecordReportPage(0));
        for (int p = 0; p <= GetLastReportPage(); p++) {
            PaintRecording page = RecordReportPage(p);
            if (StudentNamesIn(page) != firstStudents)
                break;
            std::vector<std::string> texts = TrimmedTexts(LineAt(page, top));
            headings.insert(headings.end(), texts.begin(), texts.end());
        }
        return headings;
    }

    std::vector<std::string> SummaryColumnHeadings() { return SummaryHeadingLine(0); }
};

// Attendance Totals of each term, tallied as the view's command does: the used codes in code
// order (the code without text left out), and for every student the days marked with each,
// marks on flagged non-school days not counted.
TEST_F(AttendanceReportsTest, TotalsCountTheDaysOfEachCodeInTheTerm)
{
    ReadGeneratedClass(PROGRESS_FIXTURE);
    std::vector<Figure> tallies = FiguresOf(ReadExpectedFigures(PROGRESS_FIXTURE), "tally");
    ASSERT_FALSE(tallies.empty());
    for (int term = 0; term <= gClassHeader.lastTermIndex; term++) {
        SCOPED_TRACE("term " + std::to_string(term));
        gCurrentTerm = static_cast<int16_t>(term);
        // As the view's command does before it shows the view.
        TallyAttendanceCodes();
        LayOutReportView(VIEW_ATTENDANCE_TOTALS);
        PaintRecording first = RecordReportPage(0);
        int top = gGridLayout.topMargin + 8 * gGridLayout.lineHeight;
        EXPECT_EQ(TrimmedTexts(LineAt(first, top)),
                  (std::vector<std::string>{"ID", "Student", "A", "H", "T", "E"}));

        std::map<std::string, std::vector<std::string>> expected;
        for (const Figure& tally : tallies) {
            if (tally[1] == std::to_string(term))
                expected[tally[0]].push_back(tally[3]);
        }
        std::map<std::string, std::vector<std::string>> shown = AllRows();
        ASSERT_EQ(shown.size(), static_cast<size_t>(PROGRESS_STUDENTS));
        EXPECT_EQ(shown, expected);
    }
}

// Attendance Summary: absences and tardies in tenths of the terms shown, the semester and the
// year, half-day codes giving halves, as worked out from the marks in Python.
TEST_F(AttendanceReportsTest, SummaryShowsTheTenthsOfTermsSemesterAndYear)
{
    ReadGeneratedClass(PROGRESS_FIXTURE);
    std::vector<Figure> attendance =
        FiguresOf(ReadExpectedFigures(PROGRESS_FIXTURE), "attendance");
    struct Case {
        uint16_t options;
        std::vector<std::string> columns;
    };
    const Case cases[] = {
        // The current (second) quarter, its semester and the year.
        {REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE, {"2nd Quarter", "1st Semester", "Year"}},
        // All quarters: no semester shown, so the four of them.
        {REPORT_ALL_TERM_GRADES | REPORT_YEAR_GRADE,
         {"1st Quarter", "2nd Quarter", "3rd Quarter", "4th Quarter", "Year"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        gReportOptions = c.options;
        LayOutReportView(VIEW_ATTENDANCE_SUMMARY);
        EXPECT_EQ(SummaryColumnHeadings(), c.columns);
        std::map<std::string, std::vector<std::string>> expected;
        for (const std::string& column : c.columns) {
            for (const Figure& figure : attendance) {
                if (figure[1] == column) {
                    expected[figure[0]].push_back(figure[2]);
                    expected[figure[0]].push_back(figure[3]);
                }
            }
        }
        EXPECT_EQ(AllRows(), expected);
    }
    // Half-day codes make halves somewhere in the class.
    bool half = false;
    for (const Figure& figure : attendance)
        half = half || figure[2].find('.') != std::string::npos;
    EXPECT_TRUE(half);
}

// The columns of Attendance Summary by term layout and options: the terms of the Class Grades
// rule, a semester column only with four quarters or six terms, the year never with one term.
TEST_F(AttendanceReportsTest, TermLayoutsAndOptionsChooseTheColumns)
{
    const uint16_t ALL = REPORT_ALL_TERM_GRADES;
    const uint16_t SEMESTER = REPORT_SEMESTER_GRADES;
    const uint16_t YEAR = REPORT_YEAR_GRADE;
    struct Case {
        int layout;
        int term;
        uint16_t options;
        std::vector<int> terms;
        const char* semester;
        bool year;
    };
    const Case cases[] = {
        {LAYOUT_ONE_TERM, 0, ALL | SEMESTER | YEAR, {0}, nullptr, false},
        {LAYOUT_SEMESTERS, 1, ALL | SEMESTER | YEAR, {0, 1}, nullptr, true},
        {LAYOUT_SEMESTERS, 1, 0, {1}, nullptr, false},
        {LAYOUT_TRIMESTERS, 2, SEMESTER | YEAR, {2}, nullptr, true},
        {LAYOUT_TRIMESTERS, 0, ALL, {0, 1, 2}, nullptr, false},
        {LAYOUT_QUARTERS, 1, SEMESTER, {1}, "1st Semester", false},
        {LAYOUT_QUARTERS, 3, ALL | SEMESTER | YEAR, {2, 3}, "2nd Semester", true},
        {LAYOUT_QUARTERS, 0, ALL | YEAR, {0, 1, 2, 3}, nullptr, true},
        {LAYOUT_SIX_TERMS, 4, ALL | SEMESTER, {3, 4, 5}, "2nd Semester", false},
        {LAYOUT_SIX_TERMS, 2, ALL | SEMESTER | YEAR, {0, 1, 2}, "1st Semester", true},
    };
    AddStudents(2);
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + ", term " + std::to_string(c.term) +
                     ", options " + std::to_string(c.options));
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.layout);
        SetDefaultTermNames(c.layout);
        gCurrentTerm = static_cast<int16_t>(c.term);
        gReportOptions = c.options;
        LayOutReportView(VIEW_ATTENDANCE_SUMMARY);
        std::vector<std::string> expected;
        for (int t : c.terms)
            expected.push_back(gTermNames[t]);
        if (c.semester != nullptr)
            expected.push_back(c.semester);
        if (c.year)
            expected.push_back("Year");
        EXPECT_EQ(SummaryColumnHeadings(), expected);
        // Each column has its "Ab" and "T" halves, after "Student" on each page.
        std::vector<std::string> halves = SummaryHeadingLine(1);
        size_t pages = std::count(halves.begin(), halves.end(), "Student");
        EXPECT_EQ(halves.size(), pages + 2 * expected.size()) << "Student, then Ab and T";
        EXPECT_EQ(std::count(halves.begin(), halves.end(), "Ab"),
                  static_cast<long>(expected.size()));
    }
}

// An empty class shows "No students" in both views; without attendance codes Attendance
// Totals has only its ID and name columns.
TEST_F(AttendanceReportsTest, EmptyClassAndNoCodes)
{
    for (ViewMode view : {VIEW_ATTENDANCE_TOTALS, VIEW_ATTENDANCE_SUMMARY}) {
        SCOPED_TRACE(view);
        LayOutReportView(view);
        EXPECT_EQ(GetLastReportPage(), 0);
        PaintRecording page = RecordReportPage(0);
        EXPECT_TRUE(page.Has("No students"));
        EXPECT_TRUE(page.Has("Student"));
    }
    AddStudents(3);
    for (AttendanceCode& code : gAttendanceCodes)
        code.text[0] = 0;
    TallyAttendanceCodes();
    LayOutReportView(VIEW_ATTENDANCE_TOTALS);
    PaintRecording page = RecordReportPage(0);
    int top = gGridLayout.topMargin + 8 * gGridLayout.lineHeight;
    EXPECT_EQ(TrimmedTexts(LineAt(page, top)), (std::vector<std::string>{"Student"}));
    EXPECT_EQ(StudentNamesIn(page).size(), 3u);
    for (const auto& row : RowFigures(page))
        EXPECT_TRUE(row.second.empty()) << row.first;
}

}  // namespace
