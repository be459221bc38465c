// The per-student reports on screen, page by page through PaintReportPage: Student Scores
// against the listing report_fixtures.py works out for each student of the generated 30-student
// class, its pages around the page break for a table of layouts, options and assignment counts,
// the attendance deduction text, its category and grades summaries against the independent
// grade reference in every layout and final-exam mode; Student Summary's blocks; Student
// Attendance's dates per code and the compact date in each date order.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/drawing/device_layout.h"
#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_stats.h"
#include "app/reports/student_report_blocks_win32.h"
#include "tests/common/class_fill.h"
#include "tests/common/tab_records.h"
#include "tests/model/model_test.h"
#include "tests/reports/report_view_fixture.h"

namespace {

const char* const UNLISTED[] = {"Practice Set", "Lab: Spectra", "Quarter Exam"};

class StudentReportsTest : public ReportViewTest {
protected:
    void SetUp() override
    {
        ReportViewTest::SetUp();
        savedDateOrder_ = gDateOrder;
        gDateOrder = 0;
    }
    void TearDown() override { gDateOrder = savedDateOrder_; }

    int L() const { return gGridLayout.lineHeight; }
    int D() const { return gGridLayout.descent; }
    int A() const { return gGridLayout.averageCharWidth; }
    int TableTop() const { return gGridLayout.topMargin + 8 * L(); }
    int SignatureY() const
    {
        return gGridLayout.pageHeight - L() - gGridLayout.bottomMargin;
    }

    int RowsPerPage()
    {
        HDC dc = GetDC(nullptr);
        int rows = MeasuredClassListRows(dc);
        ReleaseDC(nullptr, dc);
        return rows;
    }

    // The pages of each student in the current view: all pages, cut into equal blocks.
    std::vector<std::vector<PaintRecording>> PagesByStudent()
    {
        int pages = GetLastReportPage() + 1;
        int students = CountStudents();
        EXPECT_EQ(pages % students, 0);
        int perStudent = pages / students;
        std::vector<std::vector<PaintRecording>> all(students);
        for (int p = 0; p < pages; p++)
            all[p / perStudent].push_back(RecordReportPage(p));
        return all;
    }

    uint32_t savedDateOrder_ = 0;
};

// A listed row as the page shows it: the texts of its line, with the parentheses of a dropped
// score taken out and told apart.
struct ShownRow {
    std::vector<std::string> cells;
    bool dropped = false;
    bool operator==(const ShownRow& o) const { return cells == o.cells && dropped == o.dropped; }
};

std::ostream& operator<<(std::ostream& out, const ShownRow& row)
{
    for (const std::string& cell : row.cells)
        out << "[" << cell << "]";
    return out << (row.dropped ? " dropped" : "");
}

ShownRow RowOnLine(const PaintRecording& page, int y)
{
    ShownRow row;
    int parentheses = 0;
    for (const std::string& text : TrimmedTexts(LineAt(page, y))) {
        if (text == "(" || text == ")")
            parentheses++;
        else
            row.cells.push_back(text);
    }
    row.dropped = parentheses == 4;
    EXPECT_TRUE(parentheses == 0 || parentheses == 4) << parentheses;
    return row;
}

// Every student's rows over his pages, in order, are the listing worked out in Python: the
// date, the assignment, its category, the score (a dropped one in parentheses with its points
// possible) and the footnote; the total only under total-points grading; the signature on the
// student's last page; the assignments that are not listed nowhere.
TEST_F(StudentReportsTest, StudentScoresListEachStudentsRowsAsPythonDoes)
{
    ReadGeneratedClass(PROGRESS_FIXTURE);
    LayOutReportView(VIEW_STUDENT_SCORES);
    std::vector<Figure> figures = ReadExpectedFigures(PROGRESS_FIXTURE);
    std::map<std::string, std::vector<ShownRow>> expected;
    for (const Figure& row : FiguresOf(figures, "row")) {
        ShownRow shown;
        for (size_t i = 1; i <= 6; i++) {
            if (!row[i].empty())
                shown.cells.push_back(row[i]);
        }
        if (!row[8].empty())
            shown.cells.push_back(row[8]);
        shown.dropped = row[7] == "1";
        expected[row[0]].push_back(shown);
    }
    std::map<std::string, std::vector<std::string>> totals;
    for (const Figure& total : FiguresOf(figures, "total"))
        totals[total[0]] = {"Total", total[1], total[2]};

    std::vector<std::vector<PaintRecording>> students = PagesByStudent();
    ASSERT_EQ(students.size(), static_cast<size_t>(PROGRESS_STUDENTS));
    EXPECT_GT(students[0].size(), 1u) << "the blocks below the table take a second page";
    int dropped = 0, footnotes = 0;
    for (int s = 0; s < PROGRESS_STUDENTS; s++) {
        std::string name = gStudents[s].name;
        SCOPED_TRACE(name);
        std::vector<ShownRow> rows;
        std::vector<std::vector<std::string>> totalLines;
        const std::vector<PaintRecording>& pages = students[s];
        for (size_t k = 0; k < pages.size(); k++) {
            const PaintRecording& page = pages[k];
            // Each page carries the student's heading.
            EXPECT_EQ(page.FindInRows(name, 0, TableTop()) != nullptr, true) << "page " << k;
            EXPECT_EQ(page.Has("Signature "), k + 1 == pages.size()) << "page " << k;
            std::vector<int> lines;
            for (const ShownRow& row : expected[name]) {
                for (const RecordedText* text : page.Find(row.cells[2]))
                    lines.push_back(text->y);
            }
            std::sort(lines.begin(), lines.end());
            for (int y : lines)
                rows.push_back(RowOnLine(page, y));
            for (const RecordedText* total : page.Find("Total"))
                totalLines.push_back(TrimmedTexts(LineAt(page, total->y)));
            for (const char* name : UNLISTED)
                EXPECT_FALSE(page.Has(name)) << name;
        }
        EXPECT_EQ(rows, expected[name]);
        std::vector<std::vector<std::string>> expectedTotals;
        if (totals.count(name) != 0)
            expectedTotals.push_back(totals[name]);
        EXPECT_EQ(totalLines, expectedTotals);
        for (const ShownRow& row : rows) {
            dropped += row.dropped ? 1 : 0;
            footnotes += row.cells.back() == "Late" || row.cells.back() == "Makeup" ? 1 : 0;
        }
    }
    EXPECT_GT(dropped, 0);
    EXPECT_GT(footnotes, 0);

    // Under category weighting no total is drawn.
    gGradingModes[gCurrentTerm] = GRADING_CATEGORY_WEIGHTED;
    RecountScoresAndGrades();
    LayOutReportView(VIEW_STUDENT_SCORES);
    for (int p = 0; p <= GetLastReportPage(); p++)
        EXPECT_FALSE(RecordReportPage(p).Has("Total")) << p;
}

// A class of two students with count scored assignments of 10 points in the first term.
void MakeScoresClass(int layout, int count)
{
    ResetToNewClass();
    gClassHeader.lastTermIndex = static_cast<int16_t>(layout);
    SetDefaultTermNames(layout);
    gCurrentTerm = 0;
    AddStudents(2);
    for (int a = 0; a < count; a++) {
        snprintf(gAssignments[0][a].name, sizeof gAssignments[0][a].name, "Assignment %03d",
                 a + 1);
        gAssignments[0][a].category = 0;
        gAssignments[0][a].pointsPossible = 10;
        gAssignmentDates[0][a] = Noon(2026, 9, 1) + static_cast<Date1904>(a) * SECONDS_PER_DAY;
        for (int s = 0; s < 2; s++)
            gScores[s][0][a] = static_cast<ScoreValue>(50 + s * 10 + a % 40);
    }
    RecountScoresAndGrades();
}

// The Student Scores pages of a student around the page break, for layouts, options and
// assignment counts: nothing runs below the bottom margin or onto the signature line, no page
// is blank, every row is listed once, and the count of pages is the one this test places the
// blocks below the table on.
TEST_F(StudentReportsTest, StudentScoresBreakPagesWhereTheTailFits)
{
    LayOutReportView(VIEW_STUDENT_SCORES);
    const int N = RowsPerPage();
    ASSERT_GT(N, 40);
    const uint16_t CATEGORY = REPORT_CATEGORY_SUMMARY, GRADES = REPORT_GRADES_SUMMARY,
                   ATTENDANCE = REPORT_ATTENDANCE_TOTALS, SIGNATURE = REPORT_SIGNATURE_LINE;
    const uint16_t EVERY = CATEGORY | GRADES | ATTENDANCE | REPORT_SEMESTER_GRADES |
                           REPORT_YEAR_GRADE | REPORT_STUDENT_COMMENTS | SIGNATURE;
    struct Case {
        int layout;
        uint16_t options;
        bool comments;
        int assignments;
    };
    const Case cases[] = {
        {LAYOUT_QUARTERS, 0, false, N},
        {LAYOUT_QUARTERS, 0, false, N + 1},
        {LAYOUT_QUARTERS, SIGNATURE, false, N - 5},
        {LAYOUT_QUARTERS, SIGNATURE, false, N - 4},
        {LAYOUT_QUARTERS, SIGNATURE, false, N},
        {LAYOUT_ONE_TERM, GRADES | SIGNATURE, true, N - 19},
        {LAYOUT_ONE_TERM, GRADES | SIGNATURE, true, N - 18},
        {LAYOUT_ONE_TERM, ATTENDANCE | CATEGORY, false, N - 12},
        {LAYOUT_ONE_TERM, ATTENDANCE | CATEGORY, false, N - 11},
        {LAYOUT_QUARTERS, EVERY, true, 0},
        {LAYOUT_QUARTERS, EVERY, true, N - 40},
        {LAYOUT_QUARTERS, EVERY, true, 2 * N - 1},
        {LAYOUT_SIX_TERMS, EVERY, true, N + 3},
        {LAYOUT_SEMESTERS, GRADES | ATTENDANCE | SIGNATURE, false, N - 12},
        {LAYOUT_SEMESTERS, GRADES | ATTENDANCE | SIGNATURE, false, N - 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + ", options " +
                     std::to_string(c.options) + (c.comments ? ", comments" : "") + ", " +
                     std::to_string(c.assignments) + " assignments");
        MakeScoresClass(c.layout, c.assignments);
        gReportOptions = c.options;
        if (c.comments) {
            CopyStringSafe(gGlobalCommentBefore[0], "A word before.");
            CopyStringSafe(gGlobalCommentAfter[0], "A word after.");
            CopyStringSafe(gStudentComments[0][0], "A word for the student.");
        }
        LayOutReportView(VIEW_STUDENT_SCORES);

        // Where this test puts the blocks: their lines (the category summary's categories
        // and four; the grades summary's terms and six, two more with semesters, four in a
        // one-term class; five a comment part; three for the signature), from four lines
        // below the last row's top, or from the table's top on a page of their own.
        bool oneTerm = c.layout == LAYOUT_ONE_TERM;
        bool semesters = (c.options & REPORT_SEMESTER_GRADES) &&
                         (c.layout == LAYOUT_QUARTERS || c.layout == LAYOUT_SIX_TERMS);
        int blocks = 0;
        if (c.options & CATEGORY)
            blocks += 2 + 4;   // Tests and Homework
        if (c.options & (GRADES | ATTENDANCE))
            blocks += oneTerm ? 4 : c.layout + 6 + (semesters ? 2 : 0);
        if (c.comments)
            blocks += 5 * ((c.options & REPORT_STUDENT_COMMENTS) ? 3 : 2);
        if (c.options & SIGNATURE)
            blocks += 3;
        int listed = std::max(c.assignments, 1);
        int full = listed / N;
        int rest = listed % N;
        // The page has room for N rows and ten lines: the heading takes eight.
        bool tailFits = rest > 0 && blocks > 0 && 8 + rest + 4 + blocks <= N + 10;
        int pages = full + (rest > 0 ? 1 : 0) + (blocks > 0 && !tailFits ? 1 : 0);
        ASSERT_EQ(GetLastReportPage() + 1, 2 * pages);

        std::vector<std::string> listedNames;
        for (int k = 0; k < pages; k++) {
            SCOPED_TRACE("page " + std::to_string(k));
            PaintRecording page = RecordReportPage(k);
            int below = 0;
            for (const RecordedText& text : page.texts) {
                // The table's rules and total hang a few descents below its lines, as in
                // Class Grades; nothing more reaches into the margin.
                EXPECT_LE(text.y + L(), SignatureY() + L() + 3 * D()) << text.text;
                if (text.y >= TableTop())
                    below++;
                if (text.text.rfind("Assignment ", 0) == 0)
                    listedNames.push_back(text.text);
            }
            EXPECT_GT(below, 0) << "a blank page";
            bool last = k + 1 == pages;
            EXPECT_EQ(page.Has("Signature "), last && (c.options & SIGNATURE));
            if (last && (c.options & SIGNATURE)) {
                EXPECT_EQ(page.Find("Signature ")[0]->y, SignatureY());
                for (const RecordedText& text : page.texts) {
                    if (text.text != "Signature " && text.text != "Date ") {
                        EXPECT_LE(text.y + L(), SignatureY()) << text.text;
                    }
                }
            }
            if (c.assignments == 0) {
                EXPECT_TRUE(page.Has("No assignments"));
            }
        }
        std::vector<std::string> expectedNames;
        for (int a = 0; a < c.assignments; a++)
            expectedNames.push_back(gAssignments[0][a].name);
        EXPECT_EQ(listedNames, expectedNames);
    }
}

// The deduction text stands only where the engine deducts from the grade: not with the option
// off, within the allowance, below a tenth of a percent, beside a locked grade or a blank one;
// beside an ordinary grade with the engine's figure, in the category summary and the term's row
// of the grades summary.
TEST_F(StudentReportsTest, TheDeductionTextShowsWhatTheEngineDeducts)
{
    struct Case {
        const char* what;
        uint16_t flags;
        int16_t allowance;
        int16_t perAbsence;
        uint16_t absences;
        uint16_t tardies;
        bool locked;
        bool scored;
        bool shown;
    };
    const uint16_t THREE_TARDIES = 1 | (3 << 8);
    const Case cases[] = {
        {"option off", 0, 0, 20, 50, 0, false, true, false},
        {"within the allowance", THREE_TARDIES, 5, 20, 40, 20, false, true, false},
        {"under a tenth", 1, 0, 1, 5, 0, false, true, false},
        {"locked grade", THREE_TARDIES, 2, 15, 45, 70, true, true, false},
        {"blank grade", THREE_TARDIES, 2, 15, 45, 70, false, false, false},
        {"ordinary grade", THREE_TARDIES, 2, 15, 45, 70, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeScoresClass(LAYOUT_QUARTERS, c.scored ? 3 : 0);
        gReportOptions = REPORT_CATEGORY_SUMMARY | REPORT_GRADES_SUMMARY;
        gAttendanceOptions = {c.flags, c.allowance, c.perAbsence};
        gStudents[0].absences[0] = c.absences;
        gStudents[0].tardies[0] = c.tardies;
        if (c.locked)
            gStudents[0].gradeOverride[0] = 905;
        RecountScoresAndGrades();
        LayOutReportView(VIEW_STUDENT_SCORES);
        PaintRecording page = RecordReportPage(0);
        std::vector<const RecordedText*> reduced = page.Find("Reduced ");
        if (!c.shown) {
            EXPECT_TRUE(reduced.empty());
            continue;
        }
        // Absences and the absences the tardies make up, less the allowance, at the
        // deduction per absence: (45 + 20 - 20) x 15 / 10 tenths.
        int32_t counted = c.absences + c.tardies / 30 * 10 - c.allowance * 10;
        char text[SCORE_TEXT_SIZE];
        FormatPercentText(counted * c.perAbsence / 10, text, sizeof text);
        EXPECT_STREQ(text, "6.7%");
        ASSERT_EQ(reduced.size(), 2u) << "the term row of each summary";
        for (const RecordedText* label : reduced) {
            EXPECT_EQ(TrimmedTexts(LineAt(page, label->y)).back(), "for attendance");
            std::vector<std::string> line = TrimmedTexts(LineAt(page, label->y));
            EXPECT_NE(std::find(line.begin(), line.end(), std::string(text)), line.end());
            EXPECT_EQ(line[0], gTermNames[0]);
        }
        EXPECT_EQ(GetAttendanceDeduction(0, 0), counted * c.perAbsence / 10);
    }
}

// A text a row should show, left-aligned at a point or right-aligned to end there.
struct Placed {
    std::string text;
    bool right;
    int at;
};

// The row drawn on the line of y: the texts expected, left to right, each within a pixel of
// its place (an empty expected text is not drawn), and nothing else but blanks.
void ExpectRow(const PaintRecording& page, int y, const std::vector<Placed>& cells)
{
    std::vector<const RecordedText*> drawn;
    for (const RecordedText* text : LineAt(page, y)) {
        if (text->text.find_first_not_of(' ') != std::string::npos)
            drawn.push_back(text);
    }
    std::vector<Placed> expected;
    for (const Placed& cell : cells) {
        if (!cell.text.empty())
            expected.push_back(cell);
    }
    std::vector<std::string> shown = TrimmedTexts(drawn);
    std::vector<std::string> wanted;
    for (const Placed& cell : expected)
        wanted.push_back(cell.text);
    ASSERT_EQ(shown, wanted) << "the line at " << y;
    for (size_t i = 0; i < expected.size(); i++) {
        int at = expected[i].right ? drawn[i]->Right() : drawn[i]->x;
        EXPECT_NEAR(at, expected[i].at, 1) << "\"" << expected[i].text << "\" at " << y;
    }
}

// The line whose first text, at x, is heading and whose second is next.
int HeadingLine(const PaintRecording& page, int x, const char* heading, const char* next)
{
    for (const RecordedText* text : page.Find(heading)) {
        std::vector<std::string> line = TrimmedTexts(LineAt(page, text->y));
        if (text->x == x && line.size() > 1 && line[0] == heading && line[1] == next)
            return text->y;
    }
    ADD_FAILURE() << "no line of " << heading << " and " << next;
    return -1;
}

// The category and grades summaries of every student of the summaries classes (layouts,
// final-exam modes and weights, percents and letters shown or hidden) against the figures
// report_fixtures.py works out with the independent grade reference: every row's texts, and
// where each stands by the columns of its block: points, percent and letter of the category
// summary, the exam column of the grades summary by the final exam's mode (the term's exam in
// term rows, the semester's last term in semester rows, the last term in the year's row),
// the grade cells and the deduction text.
TEST_F(StudentReportsTest, SummariesShowTheReferenceGradesInTheirColumns)
{
    std::vector<TabRecord> classes = ReadTabRecords(REPORT_FIXTURE_DIR "\\summaries.list");
    ASSERT_EQ(classes.size(), 7u);
    for (const TabRecord& listed : classes) {
        const std::string& name = listed[0];
        SCOPED_TRACE(name);
        ReadGeneratedClass(name.c_str());
        LayOutReportView(VIEW_STUDENT_SCORES);
        std::vector<Figure> figures = ReadExpectedFigures(name.c_str());
        std::vector<std::vector<PaintRecording>> students = PagesByStudent();
        ASSERT_EQ(students.size(), 8u);

        const int x = gGridLayout.leftMargin;
        const int a = A(), l = L(), d = D();
        const bool percents = !(gClassHeader.displayFlags & DISPLAY_HIDE_PERCENTS);
        const bool letters = (gClassHeader.displayFlags & DISPLAY_SHOW_LETTERS) != 0;
        // The category summary's columns.
        const int points = 30 * a, possible = points + 12 * a, percent = possible + 12 * a;
        const int letter = percents ? percent + 12 * a : percent;
        // The grades summary's columns.
        const bool attendance = (gReportOptions & REPORT_ATTENDANCE_TOTALS) != 0;
        const bool exams = gClassHeader.finalExamWeight != 0;
        const int absences = 30 * a, tardies = absences + 12 * a;
        const int exam = attendance ? tardies + 12 * a : absences;
        const int grade = exams ? exam + 12 * a : exam;

        auto deduction = [&](std::vector<Placed>* row, int left, const std::string& figure,
                             const char* sample) {
            if (figure == "none")
                return;
            int end = left + ScreenTextWidth("Reduced ") + ScreenTextWidth(sample);
            row->push_back({"Reduced", false, left});
            row->push_back({figure, true, end});
            row->push_back({"for attendance", false, end});
        };
        // A grade cell of the grades summary: its percent and letter by the column's sample.
        auto gradeCell = [&](std::vector<Placed>* row, int column, const std::string& figure,
                             const std::string& letterFigure, const char* end,
                             const char* start) {
            row->push_back({figure, true,
                            x + column + ScreenTextWidth(end) + (letters ? 0 : 2 * a)});
            row->push_back({letterFigure, false,
                            x + column + ScreenTextWidth(start) - (percents ? 0 : 3 * a)});
        };

        // A row of the category summary: its label, points, possible, percent and letter.
        auto categoryCells = [&](const Figure& row) {
            std::vector<Placed> cells = {
                {row[1], false, x},
                {row[2], true, x + points + ScreenTextWidth("Poin")},
                {row[3], true, x + possible + ScreenTextWidth("Possi")}};
            if (percents)
                cells.push_back({row[4], true, x + percent + ScreenTextWidth("Percent")});
            if (letters)
                cells.push_back({row[5], false, x + letter + ScreenTextWidth("Gr")});
            return cells;
        };

        for (int s = 0; s < CountStudents(); s++) {
            std::string student = gStudents[s].name;
            SCOPED_TRACE(student);
            const PaintRecording& page = students[s].back();
            ASSERT_NE(page.FindInRows(student, 0, TableTop()), nullptr);

            int top = HeadingLine(page, x, "Category", "Points");
            ASSERT_GE(top, TableTop());
            std::vector<Placed> heading = {{"Category", false, x},
                                           {"Points", false, x + points},
                                           {"Possible", false, x + possible}};
            if (percents)
                heading.push_back({"Percent", false, x + percent});
            if (letters)
                heading.push_back({"Grade", false, x + letter});
            ExpectRow(page, top, heading);
            int rows = 0;
            for (const Figure& row : FiguresOf(figures, "catrow")) {
                if (row[0] == student)
                    ExpectRow(page, top + d + l + rows++ * l, categoryCells(row));
            }
            ASSERT_GT(rows, 0);
            for (const Figure& row : FiguresOf(figures, "termrow")) {
                if (row[0] != student)
                    continue;
                std::vector<Placed> cells = categoryCells(row);
                deduction(&cells, x + (letters ? letter : percent) + 12 * a, row[6], " 999.9%");
                ExpectRow(page, top + d + l + rows * l + 2 * d, cells);
            }

            top += (rows + 4) * l;
            heading = {{"Term", false, x}};
            if (attendance) {
                heading.push_back({"Absences", false, x + absences - ScreenTextWidth("A ")});
                heading.push_back({"Tardies", false, x + tardies});
            }
            if (exams)
                heading.push_back({"Exam", false, x + exam});
            heading.push_back({"Grade", false, x + grade});
            ExpectRow(page, top, heading);
            int y = top + d + l;
            int terms = 0;
            bool semesters = false;
            for (const Figure& row : FiguresOf(figures, "graderow")) {
                if (row[0] != student)
                    continue;
                // A rule and a descent between the terms, the semesters and the year.
                bool semester = row[1].find(" Semester") != std::string::npos;
                if (row[1] == "1st Semester" || (row[1] == "Year Grade" && !semesters)) {
                    y = top + d + l + terms * l + 2 * d;
                } else if (row[1] == "Year Grade") {
                    y += 2 * d;
                }
                semesters = semesters || semester;
                terms += semester || row[1] == "Year Grade" ? 0 : 1;
                std::vector<Placed> cells = {{row[1], false, x}};
                if (attendance) {
                    cells.push_back({row[2], true, x + absences + ScreenTextWidth("Abs")});
                    cells.push_back({row[3], true, x + tardies + ScreenTextWidth("Tard")});
                }
                if (exams)
                    gradeCell(&cells, exam, row[4], row[5], "Exa ", "Exa  ");
                gradeCell(&cells, grade, row[6], row[7], "Grad", "Grad ");
                deduction(&cells, x + grade + 12 * a, row[8], " 99.9%");
                ExpectRow(page, y, cells);
                y += l;
            }
            EXPECT_EQ(terms, LastTermIndex() + 1);
        }
    }
}

// Student Summary: the category summary whether or not option 0x0020 is set, the grades
// summary below it, the comment text and the signature line; in a one-term class the
// attendance lines stand in for the grades summary.
TEST_F(StudentReportsTest, StudentSummaryStacksItsBlocks)
{
    ReadGeneratedClass(PROGRESS_FIXTURE);
    gReportOptions &= static_cast<uint16_t>(~REPORT_CATEGORY_SUMMARY);
    LayOutReportView(VIEW_STUDENT_SUMMARY);
    EXPECT_EQ(GetLastReportPage() + 1, PROGRESS_STUDENTS);
    const GridLayout& g = gGridLayout;
    int categoryLines = CountGradedCategories() + 4;
    for (int s : {0, 4, 29}) {
        SCOPED_TRACE(s);
        PaintRecording page = RecordReportPage(s);
        EXPECT_TRUE(page.FindInRows(gStudents[s].name, 0, TableTop()) != nullptr);
        ASSERT_FALSE(page.Find("Category").empty());
        EXPECT_EQ(page.Find("Category")[0]->y, TableTop());
        int grades = TableTop() + categoryLines * L();
        ASSERT_FALSE(page.Find("Term").empty());
        EXPECT_EQ(page.Find("Term")[0]->y, grades);
        for (const char* row : {"1st Quarter", "4th Quarter", "1st Semester", "2nd Semester",
                                "Year Grade"})
            EXPECT_EQ(page.Find(row).size(), 1u) << row;
        // Quarters with semester rows: the terms and eight lines.
        int comments = grades + (3 + 8) * L();
        ASSERT_FALSE(page.Find("Progress reports go home every four weeks.").empty());
        EXPECT_EQ(page.Find("Progress reports go home every four weeks.")[0]->y, comments);
        ASSERT_FALSE(page.Find("Signature ").empty());
        EXPECT_EQ(page.Find("Signature ")[0]->y, SignatureY());
        // The date ends at the category summary's right edge.
        CalendarTime today;
        GetLocalDateAtNoon(&today);
        char date[64] = "";
        FormatLongDate(today, date, sizeof date);
        ASSERT_FALSE(page.Find(date).empty());
        int right =
            26 * A() + 2 * (10 * A() + 4 * A()) + 10 * A() + ScreenTextWidth("Grade") + 4 * A();
        EXPECT_NEAR(page.Find(date)[0]->Right(), g.leftMargin + right, 1);
    }

    // One term: "Tardies" and "Absences" where the grades summary would stand, and with the
    // grades asked for alone nothing there at all.
    gClassHeader.lastTermIndex = LAYOUT_ONE_TERM;
    gCurrentTerm = 0;
    gReportOptions = REPORT_ATTENDANCE_TOTALS | REPORT_GRADES_SUMMARY;
    RecountScoresAndGrades();
    LayOutReportView(VIEW_STUDENT_SUMMARY);
    int below = TableTop() + (CountGradedCategories() + 4) * L();
    PaintRecording page = RecordReportPage(0);
    EXPECT_FALSE(page.Has("Term"));
    ASSERT_FALSE(page.Find("Tardies").empty());
    EXPECT_EQ(page.Find("Tardies")[0]->y, below);
    EXPECT_EQ(page.Find("Absences")[0]->y, below + L());
    gReportOptions = REPORT_GRADES_SUMMARY;
    LayOutReportView(VIEW_STUDENT_SUMMARY);
    page = RecordReportPage(0);
    EXPECT_FALSE(page.Has("Tardies"));
    EXPECT_FALSE(page.Has("Term"));
}

// The words of a text, whatever the blanks and line breaks between them.
std::vector<std::string> WordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// Student Summary: comments longer than the room left below the blocks stop a line above the
// signature line (or, without it, at the bottom margin) and end in "..."; the words shown are
// the comments' first ones, whole.
TEST_F(StudentReportsTest, LongCommentsStopAboveTheSignatureLine)
{
    ReadGeneratedClass(PROGRESS_FIXTURE);
    ASSERT_TRUE(gReportOptions & REPORT_SIGNATURE_LINE);
    ASSERT_TRUE(gReportOptions & REPORT_STUDENT_COMMENTS);
    const int student = 2;
    const int term = gCurrentTerm;
    // The comment before the term's, the student's and the one after, each full, of words
    // in pairs on lines of their own: more lines than any page has.
    char* parts[] = {gGlobalCommentBefore[term], gStudentComments[student][term],
                     gGlobalCommentAfter[term]};
    std::vector<std::string> written;
    for (char* part : parts) {
        std::string text;
        while (text.size() + 10 < sizeof gGlobalCommentBefore[0]) {
            written.push_back("word" + std::to_string(written.size() + 1));
            text += written.back() + (written.size() % 2 == 0 ? "\r\n" : " ");
        }
        CopyStringSafe(part, sizeof gGlobalCommentBefore[0], text.c_str());
    }
    for (bool signature : {true, false}) {
        SCOPED_TRACE(signature ? "signature" : "no signature");
        if (!signature)
            gReportOptions &= static_cast<uint16_t>(~REPORT_SIGNATURE_LINE);
        LayOutReportView(VIEW_STUDENT_SUMMARY);
        PaintRecording page = RecordReportPage(student);
        int bottom = signature ? SignatureY() - L()
                               : gGridLayout.pageHeight - gGridLayout.bottomMargin;
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, gGridLayout.reportFont);
        TEXTMETRICA metrics;
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        std::string shown;
        for (const RecordedText& text : page.texts) {
            if (text.text.rfind("word", 0) == 0) {
                EXPECT_LE(text.y + metrics.tmHeight, bottom) << text.text;
                shown += text.text + " ";
            }
        }
        EXPECT_EQ(page.Has("Signature "), signature);
        std::vector<std::string> words = WordsOf(shown);
        ASSERT_GE(words.size(), 2u);
        ASSERT_LT(words.size(), written.size());
        // Whole words from the start, the last followed by the dots.
        std::string& last = words.back();
        ASSERT_GT(last.size(), 3u);
        EXPECT_EQ(last.substr(last.size() - 3), "...");
        last.resize(last.size() - 3);
        EXPECT_EQ(words, std::vector<std::string>(written.begin(), written.begin() + words.size()));
    }
}

// Pages with less room below the table's top than the category summary of ten categories and
// the term's final exam takes (fifteen lines), or takes with the signature line's three below
// it when it is the last block: executive paper and A5 in landscape at 150 % on screen. In
// Student Summary and Student Scores that block goes on over the pages it needs, its heading
// again above the rows of each page: every category, the exam, the term row and every row of
// the grades summary stand once; nothing is drawn past the page's foot, nor on the student's
// last page over the signature line.
TEST_F(StudentReportsTest, ABlockTallerThanAPageGoesOnWithinThePages)
{
    const uint16_t EVERY = REPORT_CATEGORY_SUMMARY | REPORT_GRADES_SUMMARY |
                           REPORT_SEMESTER_GRADES | REPORT_YEAR_GRADE | REPORT_SIGNATURE_LINE |
                           REPORT_STUDENT_COMMENTS;
    struct Case {
        const char* what;
        int paperWidth, paperHeight;
        uint16_t options;
        int minimumHeadings;   // pages showing a part of the category summary
    };
    const Case cases[] = {
        {"executive, every block", 10500, 7250, EVERY, 2},
        {"executive, the categories last", 10500, 7250,
         REPORT_CATEGORY_SUMMARY | REPORT_SIGNATURE_LINE, 2},
        {"A5, every block", 8268, 5827, EVERY, 3},
    };
    for (ViewMode view : {VIEW_STUDENT_SUMMARY, VIEW_STUDENT_SCORES}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(view == VIEW_STUDENT_SUMMARY ? "summary, " : "scores, ") +
                         c.what);
            ReadGeneratedClass(PROGRESS_FIXTURE);
            int term = gCurrentTerm;
            std::vector<std::string> listed;
            for (int k = 0; k < CATEGORY_FINAL_EXAMS; k++) {
                Category& category = gCategorySets[term].categories[k];
                snprintf(category.name, sizeof category.name, "Unit %d", k + 1);
                category.weight = 10;
                listed.push_back(category.name);
            }
            listed.push_back("Final Exam");
            gClassHeader.finalExamWeight = 20;
            gClassHeader.finalExamMode = FINAL_EXAM_IN_TERM;
            gReportOptions = c.options;
            bool grades = (c.options & REPORT_GRADES_SUMMARY) != 0;
            if (!(c.options & REPORT_STUDENT_COMMENTS)) {
                gGlobalCommentBefore[term][0] = 0;
                gGlobalCommentAfter[term][0] = 0;
            }
            RecountScoresAndGrades();
            ASSERT_EQ(CountGradedCategories(), 11);
            gPageSettings.orientation = 2;
            gPageSettings.scale = 150;
            gPageGeometry = {1000, 1000, 1000, 1000, c.paperHeight, c.paperWidth};
            LayOutReportView(view);
            ASSERT_LT(RowsPerPage() + 2, 11 + 4 + (grades ? 0 : 3));

            const GridLayout& g = gGridLayout;
            int foot = g.pageHeight - g.bottomMargin;
            std::vector<std::vector<PaintRecording>> students = PagesByStudent();
            ASSERT_EQ(students.size(), static_cast<size_t>(PROGRESS_STUDENTS));
            for (int s : {0, 17, 29}) {
                SCOPED_TRACE(gStudents[s].name);
                const std::vector<PaintRecording>& pages = students[s];
                std::map<std::string, int> found;
                for (size_t k = 0; k < pages.size(); k++) {
                    SCOPED_TRACE("page " + std::to_string(k));
                    const PaintRecording& page = pages[k];
                    bool last = k + 1 == pages.size();
                    EXPECT_EQ(page.Has("Signature "), last);
                    int bottom = last ? SignatureY() : foot;
                    int heading = INT_MAX, firstCategory = INT_MAX;
                    for (const RecordedText& text : page.texts) {
                        if (text.text == "Signature " || text.text == "Date ")
                            continue;
                        EXPECT_LE(text.y + L(), bottom) << text.text;
                        if (text.x != g.leftMargin)
                            continue;
                        found[text.text]++;
                        if (text.text == "Category")
                            heading = std::min(heading, text.y);
                        if (std::find(listed.begin(), listed.end(), text.text) != listed.end())
                            firstCategory = std::min(firstCategory, text.y);
                    }
                    // The signature's own rules stand a line below it.
                    for (const RecordedLine& line : page.lines) {
                        int y = std::max(line.y1, line.y2);
                        if (!(last && y == SignatureY() + L())) {
                            EXPECT_LE(y, bottom);
                        }
                    }
                    // A page's categories stand below the block's heading on that page.
                    if (firstCategory != INT_MAX) {
                        EXPECT_LT(heading, firstCategory);
                    }
                }
                for (const std::string& row : listed)
                    EXPECT_EQ(found[row], 1) << row;
                if (grades) {
                    for (const char* row : {"1st Semester", "2nd Semester", "Year Grade"})
                        EXPECT_EQ(found[row], 1) << row;
                }
                // The term's row in the category summary, and in the grades summary.
                EXPECT_EQ(found[gTermNames[term]], grades ? 2 : 1);
                EXPECT_GE(found["Category"], c.minimumHeadings);
            }
        }
    }
}

// The dates of one code on a Student Attendance page, read back as "Mon D" from the month
// texts and the day figures that end where "May 99" would end after them.
std::vector<std::string> DatesOnLines(const PaintRecording& page, int top, int bottom, int left)
{
    std::vector<std::string> dates;
    std::vector<const RecordedText*> texts;
    for (const RecordedText& text : page.texts) {
        if (text.y >= top && text.y < bottom && text.x >= left)
            texts.push_back(&text);
    }
    std::stable_sort(texts.begin(), texts.end(), [](const RecordedText* a, const RecordedText* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        dates.push_back(texts[i]->text + " " + texts[i + 1]->text);
    if (texts.size() % 2 != 0)
        dates.push_back(texts.back()->text);
    return dates;
}

// Student Attendance: per used code the dates of the term Python lists (days flagged as no
// school left out, a marked weekend day in), "none" for a code without any, wrapped before the
// content edge; then the term's tardies and absences.
TEST_F(StudentReportsTest, StudentAttendanceListsTheDatesOfEachCode)
{
    ReadGeneratedClass(PROGRESS_FIXTURE);
    LayOutReportView(VIEW_STUDENT_ATTENDANCE);
    ASSERT_EQ(GetLastReportPage() + 1, PROGRESS_STUDENTS);
    std::vector<Figure> figures = ReadExpectedFigures(PROGRESS_FIXTURE);
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> expected;
    for (const Figure& dates : FiguresOf(figures, "dates"))
        expected[dates[0]].push_back({dates[1], dates[2]});
    std::map<std::string, std::vector<std::string>> totals;
    for (const Figure& figure : FiguresOf(figures, "attendance")) {
        if (figure[1] == gTermNames[gCurrentTerm])
            totals[figure[0]] = {"Tardies", figure[3], "Absences", figure[2]};
    }

    const GridLayout& g = gGridLayout;
    int x = g.leftMargin;
    int right = x + g.pageWidth - 4 * A() - g.leftMargin - g.rightMargin;
    int datesLeft = x + 10 * A();
    int step = ScreenTextWidth("May 99       ");
    int wrapped = 0;
    for (int s = 0; s < PROGRESS_STUDENTS; s++) {
        std::string name = gStudents[s].name;
        SCOPED_TRACE(name);
        PaintRecording page = RecordReportPage(s);
        ASSERT_TRUE(page.FindInRows(name, 0, TableTop()) != nullptr);
        EXPECT_EQ(TrimmedTexts(LineAt(page, TableTop())),
                  (std::vector<std::string>{"Code", "Dates"}));
        // The code labels at the left, in code order, below the list's heading.
        std::vector<const RecordedText*> labels;
        for (const RecordedText& text : page.texts) {
            if (text.x == x && text.y > TableTop() && text.text != "Tardies" &&
                text.text != "Absences")
                labels.push_back(&text);
        }
        ASSERT_EQ(labels.size(), expected[name].size());
        const RecordedText* tardies = page.Find("Tardies")[0];
        for (size_t i = 0; i < labels.size(); i++) {
            EXPECT_EQ(labels[i]->text, expected[name][i].first);
            int bottom = i + 1 < labels.size() ? labels[i + 1]->y : tardies->y - 2 * L();
            std::vector<std::string> dates = DatesOnLines(page, labels[i]->y, bottom, datesLeft);
            std::string joined;
            for (const std::string& date : dates)
                joined += (joined.empty() ? "" : "|") + date;
            EXPECT_EQ(joined, expected[name][i].second) << labels[i]->text;
            // Lines break before a date would pass the content's edge, and not sooner.
            int lines = (bottom - labels[i]->y - D()) / L();
            if (lines > 1)
                wrapped++;
            for (const RecordedText& text : page.texts) {
                if (text.y >= labels[i]->y && text.y < bottom && text.x >= datesLeft) {
                    EXPECT_LE(text.Right(), right) << text.text;
                    if (text.x == datesLeft && text.y > labels[i]->y) {
                        int before = text.y - L();
                        int lastX = 0;
                        for (const RecordedText& other : page.texts) {
                            if (other.y == before && other.x >= datesLeft)
                                lastX = std::max(lastX, other.x);
                        }
                        EXPECT_GT(datesLeft + ((lastX - datesLeft) / step + 1) * step +
                                      ScreenTextWidth("May 99"),
                                  right);
                    }
                }
            }
        }
        EXPECT_EQ(TrimmedTexts(LineAt(page, tardies->y)),
                  (std::vector<std::string>{totals[name][0], totals[name][1]}));
        const RecordedText* absences = page.Find("Absences")[0];
        EXPECT_EQ(absences->y, tardies->y + L());
        EXPECT_EQ(TrimmedTexts(LineAt(page, absences->y)),
                  (std::vector<std::string>{totals[name][2], totals[name][3]}));
    }
    EXPECT_GT(wrapped, 0) << "the student with a run of tardies";
}

// The compact date: month first for the short-date orders 0 and 2, day first for 1; the day
// right-aligned so that one- and two-digit days line up; never the year.
TEST_F(StudentReportsTest, ShortDatesFollowTheDateOrder)
{
    struct Case {
        uint32_t order;
        bool dayFirst;
    };
    int ninetyNine = ScreenTextWidth("99");
    int mayNinetyNine = ScreenTextWidth("May 99");
    int ninetyNineBlank = ScreenTextWidth("99 ");
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.order);
        gDateOrder = c.order;
        for (int day : {9, 23}) {
            PaintRecording drawn = RecordPaint([day](HDC dc) {
                RECT clip = {0, 0, 1000, 1000};
                PaintShortDate(dc, clip, Noon(2026, 11, day), 100, 50);
            });
            ASSERT_EQ(drawn.texts.size(), 2u);
            const RecordedText* month = drawn.Find("Nov").empty() ? nullptr : drawn.Find("Nov")[0];
            const RecordedText* number = drawn.Find(std::to_string(day)).empty()
                                             ? nullptr
                                             : drawn.Find(std::to_string(day))[0];
            ASSERT_NE(month, nullptr);
            ASSERT_NE(number, nullptr);
            EXPECT_FALSE(drawn.Has("2026"));
            if (c.dayFirst) {
                EXPECT_NEAR(number->Right(), 100 + ninetyNine, 1);
                EXPECT_EQ(month->x, 100 + ninetyNineBlank);
            } else {
                EXPECT_EQ(month->x, 100);
                EXPECT_NEAR(number->Right(), 100 + mayNinetyNine, 1);
            }
        }
    }
}

}  // namespace
