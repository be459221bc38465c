// The Class Summary report on screen, page by page through PaintReportPage: on the generated
// 100-student class with more category columns than a page is wide, every student once per
// column block, every category once per row block and the cells and averages as
// report_fixtures.py works them out; the breakdown by grade on the very last page, on a row
// block of its own when the last one is full; an empty class.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/drawing/device_layout.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "tests/common/class_fill.h"
#include "tests/reports/report_view_fixture.h"

namespace {

class ClassSummaryReportTest : public ReportViewTest {
protected:
    int TableTop() const { return gGridLayout.topMargin + 8 * gGridLayout.lineHeight; }
    int GradesLeft() const
    {
        const GridLayout& g = gGridLayout;
        uint16_t flags = gClassHeader.displayFlags;
        return g.leftMargin + ((flags & DISPLAY_SHOW_ID) ? 18 * g.averageCharWidth : 0) +
               ((flags & DISPLAY_SHOW_NAME) ? 34 * g.averageCharWidth : 0);
    }
    // The 16-character column of the table whose span holds x (0 the term grade).
    int ColumnAt(int x) const { return (x - GradesLeft()) / (16 * gGridLayout.averageCharWidth); }

    // The column headings of a page by column, read from the heading line.
    std::map<int, std::string> Headings(const PaintRecording& page) const
    {
        std::map<int, std::string> headings;
        for (const RecordedText* text : LineAt(page, TableTop())) {
            if (text->x >= GradesLeft())
                headings[ColumnAt(text->x)] = text->text;
        }
        return headings;
    }

    // The percent and letter of each column on the line of y, by the column's heading;
    // "--" stands for a cell without a grade.
    std::map<std::string, std::pair<std::string, std::string>> Cells(
        const PaintRecording& page, int y, const std::map<int, std::string>& headings) const
    {
        std::map<std::string, std::pair<std::string, std::string>> cells;
        for (const RecordedText* text : LineAt(page, y)) {
            if (text->x < GradesLeft() || TrimmedTexts({text}).empty())
                continue;
            auto heading = headings.find(ColumnAt(text->x));
            if (heading == headings.end()) {
                ADD_FAILURE() << "\"" << text->text << "\" outside the columns";
                continue;
            }
            std::string shown = TrimmedTexts({text})[0];
            auto& cell = cells[heading->second];
            if (shown == "--" || shown.back() == '%')
                cell.first = shown;
            else
                cell.second = shown;
        }
        return cells;
    }
};

// More categories than fit: each page across repeats the students of its row block with their
// ID, name and term grade and continues the categories; the cells, the averages under the
// last student and the breakdown on the last page agree with the fixture's figures.
TEST_F(ClassSummaryReportTest, PagesAcrossAndDownShowEveryCellOnce)
{
    ReadGeneratedClass(SUMMARY_FIXTURE);
    LayOutReportView(VIEW_CLASS_SUMMARY);
    std::vector<Figure> figures = ReadExpectedFigures(SUMMARY_FIXTURE);
    std::vector<std::string> students;
    for (const Figure& student : FiguresOf(figures, "student"))
        students.push_back(student[0]);
    ASSERT_EQ(students, StudentNamesInTableOrder());
    // Columns in order (the term grade, the graded categories, the final exam) and cells.
    std::vector<std::string> columns;
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> expected;
    for (const Figure& cell : FiguresOf(figures, "cell")) {
        if (cell[0] == students[0])
            columns.push_back(cell[1]);
        expected[cell[0]][cell[1]] = {cell[2], cell[3]};
    }
    std::map<std::string, std::pair<std::string, std::string>> averages;
    for (const Figure& average : FiguresOf(figures, "average"))
        averages[average[0]] = {average[1], average[2]};
    ASSERT_EQ(columns.size(), 11u) << "term, nine categories and the final exam";
    EXPECT_EQ(columns.back(), "Final Exam");

    ClassListPages grid = CountClassSummaryPages(CurrentReportMetrics());
    int rows = grid.rowsPerPage;
    int pagesDown = (SUMMARY_STUDENTS + rows - 1) / rows;
    ASSERT_GT(grid.pagesAcross, 1) << "the fixture is wider than a page";
    ASSERT_GT(pagesDown, 1);
    ASSERT_LE(SUMMARY_STUDENTS % rows + 6, rows) << "the breakdown fits under the last row";
    ASSERT_EQ(grid.Pages(), pagesDown * grid.pagesAcross);
    EXPECT_EQ(GetLastReportPage() + 1, grid.Pages());

    const GridLayout& g = gGridLayout;
    for (int block = 0; block < pagesDown; block++) {
        std::vector<std::string> blockStudents(
            students.begin() + block * rows,
            students.begin() + std::min(SUMMARY_STUDENTS, (block + 1) * rows));
        std::map<std::string, int> categoryPages;
        std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> shown;
        for (int across = 0; across < grid.pagesAcross; across++) {
            int p = block * grid.pagesAcross + across;
            SCOPED_TRACE("page " + std::to_string(p));
            PaintRecording page = RecordReportPage(p);
            EXPECT_TRUE(page.Has("Cedar Point School"));
            EXPECT_EQ(StudentNamesIn(page), blockStudents);
            std::map<int, std::string> headings = Headings(page);
            ASSERT_FALSE(headings.empty());
            EXPECT_EQ(headings.begin()->first, 0);
            EXPECT_EQ(headings.begin()->second, columns[0]) << "the term grade on every page";
            EXPECT_TRUE(page.Has("ID"));
            EXPECT_TRUE(page.Has("Student"));
            for (const auto& heading : headings) {
                if (heading.first > 0)
                    categoryPages[heading.second]++;
            }
            for (size_t i = 0; i < blockStudents.size(); i++) {
                const std::string& name = blockStudents[i];
                const RecordedText* row = page.Find(name)[0];
                std::map<std::string, std::pair<std::string, std::string>> cells =
                    Cells(page, row->y, headings);
                EXPECT_EQ(cells.size(), headings.size()) << name;
                for (const auto& cell : cells)
                    shown[name][cell.first] = cell.second;
                // The ID stands at the left, the name after the ID column.
                EXPECT_EQ(row->x, g.leftMargin + 18 * g.averageCharWidth);
                const RecordedText* id = LineAt(page, row->y)[0];
                EXPECT_EQ(id->x, g.leftMargin);
                EXPECT_EQ(id->text, gStudents[block * rows + i].id) << name;
            }
            bool lastBlock = block == pagesDown - 1;
            EXPECT_EQ(page.Has("Average"), lastBlock);
            if (lastBlock) {
                const RecordedText* label = page.Find("Average")[0];
                for (const auto& cell : Cells(page, label->y, headings))
                    EXPECT_EQ(cell.second, averages[cell.first]) << cell.first;
            }
            EXPECT_EQ(page.Has("Breakdown by grade for Fall Semester:"), p == grid.Pages() - 1);
        }
        // Each category once in the row block, and every cell as worked out in Python.
        for (size_t c = 1; c < columns.size(); c++)
            EXPECT_EQ(categoryPages[columns[c]], 1) << columns[c];
        for (const std::string& name : blockStudents)
            EXPECT_EQ(shown[name], expected[name]) << name;
    }
}

// The breakdown by grade stands on the very last page, six lines below the last row when
// they are free, else at the table's top on one page of its own after the last row block,
// which lists nobody: no page of the report is left blank.
TEST_F(ClassSummaryReportTest, TheBreakdownTakesOnePageOfItsOwnWhenTheLastBlockIsFull)
{
    LayOutReportView(VIEW_CLASS_SUMMARY);
    const int rows = CountClassSummaryPages(CurrentReportMetrics()).rowsPerPage;
    ASSERT_GT(rows, 6);
    struct Case {
        int students;
        bool ownPage;
    };
    for (const Case& c : {Case{rows - 6, false}, Case{rows - 5, true}, Case{rows, true},
                          Case{rows + 1, false}}) {
        SCOPED_TRACE(std::to_string(c.students) + " students");
        ResetToNewClass();
        AddStudents(c.students);
        // Seven graded categories: more than one page across.
        for (int k = 0; k < 7; k++) {
            Category& category = gCategorySets[0].categories[k];
            snprintf(category.name, sizeof category.name, "Unit %d", k + 1);
            category.weight = 10;
        }
        gReportOptions = REPORT_CLASS_BREAKDOWN;
        RecountScoresAndGrades();
        LayOutReportView(VIEW_CLASS_SUMMARY);
        ClassListPages grid = CountClassSummaryPages(CurrentReportMetrics());
        ASSERT_GT(grid.pagesAcross, 1);
        int listedLast = c.students - (c.students - 1) / rows * rows;
        int blocks = (c.students + rows - 1) / rows;
        ASSERT_EQ(grid.Pages(), blocks * grid.pagesAcross + (c.ownPage ? 1 : 0));
        ASSERT_EQ(GetLastReportPage() + 1, grid.Pages());

        std::string heading = std::string("Breakdown by grade for ") + gTermNames[0] + ":";
        const GridLayout& g = gGridLayout;
        for (int p = 0; p < grid.Pages(); p++) {
            PaintRecording page = RecordReportPage(p);
            int block = p / grid.pagesAcross;
            bool extra = c.ownPage && p == grid.Pages() - 1;
            EXPECT_EQ(page.Has("Student"), !extra) << p;
            EXPECT_EQ(StudentNamesIn(page).empty(), extra) << p;
            // The averages stand under the last student, never on the breakdown's own page.
            EXPECT_EQ(page.Has("Average"), !extra && block == (c.students - 1) / rows) << p;
            EXPECT_EQ(page.Has(heading), p == grid.Pages() - 1) << p;
        }
        PaintRecording last = RecordReportPage(grid.Pages() - 1);
        ASSERT_TRUE(last.Has(heading));
        int lines = c.ownPage ? 0 : listedLast + 4;
        EXPECT_EQ(last.Find(heading)[0]->y, TableTop() + lines * g.lineHeight);
    }
}

// An empty class: one page with the class-list heading, "No students" in the first row and no
// averages.
TEST_F(ClassSummaryReportTest, AnEmptyClassShowsNoStudentsOnOnePage)
{
    gReportOptions = 0;
    LayOutReportView(VIEW_CLASS_SUMMARY);
    EXPECT_EQ(GetLastReportPage(), 0);
    PaintRecording page = RecordReportPage(0);
    const GridLayout& g = gGridLayout;
    const RecordedText* none = page.Find("No students").empty() ? nullptr
                                                                 : page.Find("No students")[0];
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->y, TableTop() + g.descent + g.lineHeight);
    EXPECT_TRUE(page.Has(gTermNames[gCurrentTerm]));
    EXPECT_TRUE(page.Has("Tests"));
    EXPECT_TRUE(page.Has("Homework"));
    EXPECT_FALSE(page.Has("Average"));
}

}  // namespace
