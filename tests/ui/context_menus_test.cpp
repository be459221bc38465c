// The right-click menus of the real window with tests/fixtures/algebra_period2.tbk: each
// menu's items with their ids, texts and states as the test seams saw them shown, and what
// each choice does; the report menus' jumps and their print item, whose pages go to a sink.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/recent_lists.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup.h"
#include "app/reports/report_dispatch_win32.h"
#include "app/reports/report_pages.h"
#include "app/reports/report_stats.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/mouse.h"
#include "app/ui/printing.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/reports/report_view_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/pointer_fixture.h"

typedef FakeUiSeams::MenuItem Item;

bool operator==(const Item& a, const Item& b)
{
    return a.id == b.id && a.text == b.text && a.state == b.state;
}

std::ostream& operator<<(std::ostream& out, const Item& item)
{
    return out << "{" << item.id << ", \"" << item.text << "\", " << item.state << "}";
}

namespace {

const UINT PLAIN = 0;
const UINT SEPARATOR = MF_SEPARATOR;

class ContextMenuTest : public PointerTest {
protected:
    // The items of the last menu shown; none when no menu was shown.
    std::vector<Item> LastMenu()
    {
        const std::vector<FakeUiSeams::PopupCall>& calls = TestUiSeams().popupCalls;
        return calls.empty() ? std::vector<Item>{} : calls.back().items;
    }

    // A right click answered with the item given (0: nothing chosen).
    void RightClick(POINT point, int answer)
    {
        TestUiSeams().popupAnswers.push_back(answer);
        PressRight(point.x, point.y);
        TestUiSeams().popupAnswers.clear();
    }

    int MenusShown() const { return TestUiSeams().popupMenus; }

    std::vector<FakePlatform::MessageBoxCall>& Messages() { return TestPlatform().messageBoxes; }
};

TEST_F(ContextMenuTest, AScoresMenuSetsAndRemovesItsFootnote)
{
    // Student 1's Chapter 2 Test carries footnote 1, "Late"; the class names three.
    POINT cell = CellPoint(1, 3);
    MoveTo(cell.x, cell.y);
    ASSERT_EQ(gTooltipShown, 1u);
    RightClick(cell, 0);
    EXPECT_EQ(gTooltipShown, 0u);
    const std::vector<Item> expected = {
        {300, "Remove Footnote", PLAIN}, {301, "", SEPARATOR},
        {302, "1. Late", MF_CHECKED},    {303, "2. Revised", PLAIN},
        {304, "3. Makeup", PLAIN},       {305, "4. ", MF_GRAYED},
        {306, "5. ", MF_GRAYED},         {307, "6. ", MF_GRAYED},
        {308, "7. ", MF_GRAYED},         {309, "8. ", MF_GRAYED},
    };
    EXPECT_EQ(LastMenu(), expected);
    const FakeUiSeams::PopupCall& call = TestUiSeams().popupCalls.back();
    POINT screen = cell;
    ClientToScreen(window_, &screen);
    EXPECT_EQ(call.x, screen.x);
    EXPECT_EQ(call.y, screen.y);
    EXPECT_EQ(call.owner, window_);
    EXPECT_TRUE(call.flags & TPM_RETURNCMD);

    // The footnote it carries already: nothing, no undo step.
    RightClick(cell, 302);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z");

    RightClick(cell, 304);
    EXPECT_EQ(gScoreFootnotes[1][0][3], 2);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(UndoMenuText(), "Undo editing\tCtrl+Z");
    Command(IDM_UNDO);
    EXPECT_EQ(gScoreFootnotes[1][0][3], 0);

    RightClick(cell, 300);
    EXPECT_EQ(gScoreFootnotes[1][0][3], FOOTNOTE_NONE);
    RightClick(cell, 0);
    EXPECT_EQ(LastMenu()[0], (Item{300, "Remove Footnote", MF_GRAYED}));
    EXPECT_EQ(LastMenu()[2], (Item{302, "1. Late", PLAIN}));
}

class RecentAssignmentsTest : public ContextMenuTest {
protected:
    void SetUp() override
    {
        ContextMenuTest::SetUp();
        saved_ = gRecentAssignments;
        gRecentAssignments = RecentAssignmentList{};
        gRecentAssignments.entries[0] = {Noon(2026, 9, 4), "Lab Report", 1, 25};
        gRecentAssignments.entries[1] = {Noon(2026, 9, 2), "Unit Quiz", 0, 30};
        gRecentAssignments.count = 2;
    }

    void TearDown() override
    {
        gRecentAssignments = saved_;
        ContextMenuTest::TearDown();
    }

    POINT HeadingPoint(int column) const
    {
        GridGeometry g = CurrentGrid();
        return POINT{g.ColumnLeft(column) + g.K / 2, g.T + g.H / 2};
    }

    RecentAssignmentList saved_;
};

// The unnamed column 5 takes a recent assignment: its scores count from then on, and the
// first student's score opens.
TEST_F(RecentAssignmentsTest, ARecentAssignmentNamesAnEmptyColumn)
{
    gScores[0][0][5] = 240;
    RecountScoresAndGrades();
    int32_t grade = GetTermGrade(0, 0);
    SelectRow(4);
    RightClick(HeadingPoint(5), 801);
    EXPECT_EQ(LastMenu(),
              (std::vector<Item>{{800, "Lab Report", PLAIN}, {801, "Unit Quiz", PLAIN}}));
    EXPECT_EQ(gSelectedStudent, -1);
    const Assignment& assignment = gAssignments[0][5];
    EXPECT_STREQ(assignment.name, "Unit Quiz");
    EXPECT_EQ(assignment.category, 0);
    EXPECT_EQ(assignment.pointsPossible, 30);
    EXPECT_EQ(gAssignmentDates[0][5], gNewAssignmentDate);
    EXPECT_EQ(gAssignmentScoreCounts[0][5], 1);
    EXPECT_NE(GetTermGrade(0, 0), grade);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(OpenField(), FieldAt(FIELD_SCORE, 0, 5));

    // Nothing chosen: nothing changes.
    CommitCellEdit(window_, END_CANCEL);
    ClassSnapshot before = TakeClassSnapshot();
    RightClick(HeadingPoint(6), 0);
    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
}

// A named column keeps its assignment: no menu offers to replace it, with or without scores,
// and the class, its grades and the undo step stay as they were.
TEST_F(RecentAssignmentsTest, ANamedColumnOffersNoRecentAssignment)
{
    SaveUndoFootnotes();
    ClassSnapshot before = TakeClassSnapshot();
    const int32_t grade = GetTermGrade(0, 0);
    int shown = MenusShown();
    for (int column : {0, 3, 6}) {
        RightClick(HeadingPoint(column), 800);
        EXPECT_EQ(MenusShown(), shown) << column;
    }
    EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "");
    EXPECT_EQ(GetTermGrade(0, 0), grade);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(UndoMenuText(), "Undo footnotes\tCtrl+Z");
}

// The open edit ends before the menu: its text is stored first (and so heads the recent
// list); a name it gives the clicked column keeps the menu away, and a text it refuses too.
TEST_F(RecentAssignmentsTest, TheOpenEditEndsBeforeTheMenu)
{
    BeginEditAssignmentName(window_, 7);
    SetEditorText("Typed name");
    RightClick(HeadingPoint(5), 801);
    EXPECT_EQ(LastMenu()[0], (Item{800, "Typed name", PLAIN}));
    EXPECT_STREQ(gAssignments[0][7].name, "Typed name");
    EXPECT_STREQ(gAssignments[0][5].name, "Lab Report");
    EXPECT_EQ(OpenField(), FieldAt(FIELD_SCORE, 0, 5));
    CommitCellEdit(window_, END_CANCEL);

    BeginEditAssignmentName(window_, 8);
    SetEditorText("Named here");
    int named = MenusShown();
    RightClick(HeadingPoint(8), 800);
    EXPECT_EQ(MenusShown(), named);
    EXPECT_STREQ(gAssignments[0][8].name, "Named here");

    BeginEditScore(window_, 0, 0);
    SetEditorText("zz");
    int shown = MenusShown();
    RightClick(HeadingPoint(6), 800);
    EXPECT_EQ(MenusShown(), shown);
    EXPECT_STREQ(gAssignments[0][6].name, "Project: Linear Models");
    EXPECT_EQ(OpenField(), FieldAt(FIELD_SCORE, 0, 0));
    CommitCellEdit(window_, END_CANCEL);

    gRecentAssignments.count = 0;
    RightClick(HeadingPoint(6), 800);
    EXPECT_EQ(MenusShown(), shown);
}

class SeatMenuTest : public ContextMenuTest {
protected:
    void SetUp() override
    {
        ContextMenuTest::SetUp();
        ShowView(VIEW_SEATING_CHART);
    }
};

// Today, 2026-10-14, is day 44 of the school year: a Wednesday of the first quarter.
TEST_F(SeatMenuTest, ASeatedStudentsMenuMarksTodaysAttendance)
{
    const int TODAY = 44;
    RightClick(SeatPoint(0, 0), 204);
    EXPECT_EQ(LastMenu(), (std::vector<Item>{{200, "Present", MF_CHECKED},
                                             {201, "", SEPARATOR},
                                             {202, "Ab", PLAIN},
                                             {203, "Ex", PLAIN},
                                             {204, "T", PLAIN}}));
    EXPECT_EQ(gAttendance[0][TODAY], 2);
    EXPECT_EQ(gStudents[0].tardies[0], 20);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z");

    RightClick(SeatPoint(0, 0), 200);
    EXPECT_EQ(LastMenu()[0], (Item{200, "Present", PLAIN}));
    EXPECT_EQ(LastMenu()[4], (Item{204, "T", MF_CHECKED}));
    EXPECT_EQ(gAttendance[0][TODAY], ATTENDANCE_NONE);
    EXPECT_EQ(gStudents[0].tardies[0], 10);

    // A code's item is found by its text: with a code slot left empty the items close up.
    gAttendanceCodes[1].text[0] = 0;
    RightClick(SeatPoint(0, 0), 203);
    EXPECT_EQ(LastMenu()[3], (Item{203, "T", PLAIN}));
    EXPECT_EQ(gAttendance[0][TODAY], 2);
}

TEST_F(SeatMenuTest, NoAttendanceMenuOnADayWithoutClass)
{
    struct Case {
        const char* what;
        int year, month, day;
        bool nonSchool;
    };
    const Case cases[] = {
        {"a Saturday", 2026, 10, 17, false},
        {"after the term", 2026, 11, 3, false},
        {"before the year", 2026, 8, 20, false},
        {"a non-school day", 2026, 10, 14, true},
    };
    for (const Case& c : cases) {
        TestPlatform().SetNow(c.year, c.month, c.day);
        gNonSchoolDays[44] = c.nonSchool ? 1 : 0;
        RightClick(SeatPoint(1, 1), 202);
        EXPECT_EQ(MenusShown(), 0) << c.what;
    }
    EXPECT_EQ(gClassModified, 0u);
}

TEST_F(SeatMenuTest, AnEmptySeatsMenuHidesShowsAndBlocksIt)
{
    const POINT seat = SeatPoint(3, 1);
    struct Step {
        int answer;
        std::vector<Item> items;
        int16_t after;
    };
    const Step steps[] = {
        {0, {{200, "Hide Seat", PLAIN}, {201, "Make Unavailable", PLAIN}}, SEAT_EMPTY},
        {201, {{200, "Hide Seat", PLAIN}, {201, "Make Unavailable", PLAIN}}, SEAT_UNAVAILABLE},
        {200, {{200, "Hide Seat", PLAIN}, {201, "Make Available", PLAIN}}, SEAT_HIDDEN},
        {200, {{200, "Show Seat", PLAIN}, {201, "Make Unavailable", MF_GRAYED}}, SEAT_EMPTY},
        {201, {{200, "Hide Seat", PLAIN}, {201, "Make Unavailable", PLAIN}}, SEAT_UNAVAILABLE},
        {201, {{200, "Hide Seat", PLAIN}, {201, "Make Available", PLAIN}}, SEAT_EMPTY},
    };
    for (const Step& step : steps) {
        RightClick(seat, step.answer);
        EXPECT_EQ(LastMenu(), step.items) << step.answer;
        EXPECT_EQ(gSeatingChart.seat[3][1], step.after) << step.answer;
        EXPECT_EQ(gClassModified, step.answer != 0 ? 1u : 0u);
    }
}

TEST_F(ContextMenuTest, ViewsWithoutAMenuShowNone)
{
    for (ViewMode view : {VIEW_ATTENDANCE, VIEW_CLASS_GRADES, VIEW_CLASS_SUMMARY,
                          VIEW_ATTENDANCE_TOTALS, VIEW_ATTENDANCE_SUMMARY,
                          VIEW_MISSING_ASSIGNMENTS}) {
        ShowReportView(window_, view);
        PressRight(200, 200);
        EXPECT_EQ(MenusShown(), 0) << view;
    }
    // The gradebook's caption rows, left column and number row.
    ShowView(VIEW_GRADEBOOK);
    GridGeometry g = CurrentGrid();
    for (POINT p : {POINT{g.L + 5, g.RowTop(2) + 3}, POINT{g.ColumnLeft(2) + 3, g.T + g.H + 3},
                    POINT{g.ColumnLeft(2) + 3, g.T}}) {
        PressRight(p.x, p.y);
        EXPECT_EQ(MenusShown(), 0) << p.x << "," << p.y;
    }
}

// Pages drawn by a print job, into a memory DC.
class CountingSink : public PrintSink {
public:
    bool StartJob(HDC, const char*) override { return true; }
    HDC StartPage() override
    {
        if (dc_ == nullptr)
            dc_ = CreateCompatibleDC(nullptr);
        return dc_;
    }
    bool EndPage() override
    {
        pages++;
        return true;
    }
    bool EndJob() override { return true; }
    void AbortJob() override {}
    ~CountingSink() override
    {
        if (dc_ != nullptr)
            DeleteDC(dc_);
    }

    int pages = 0;

private:
    HDC dc_ = nullptr;
};

class ReportMenuTest : public ContextMenuTest {
protected:
    void SetUp() override
    {
        ContextMenuTest::SetUp();
        previousSink_ = SetPrintSink(&sink_);
    }

    void TearDown() override
    {
        SetPrintSink(previousSink_);
        ContextMenuTest::TearDown();
    }

    // The view scrolled to bring the page's top to the window's top (as near as the scroll
    // range goes), and a point 30 pixels below that top: past the last page, a point on the
    // desk below it.
    POINT OnPage(int page)
    {
        int step = gScrollState.verticalStep;
        gScrollState.firstRow = page * gGridLayout.pageHeight / step + 1;
        UpdateScrollBars(window_);
        return POINT{100, page * gGridLayout.pageHeight - gScrollState.firstRow * step + 30};
    }

    // The first row the jump to a page leaves.
    int JumpRow(int page) const
    {
        int row = page * gGridLayout.pageHeight / gScrollState.verticalStep;
        return row > 0 ? row + 1 : row;
    }

    std::vector<Item> StudentItems()
    {
        std::vector<Item> items;
        for (int s = 0; s < ALGEBRA_STUDENTS; s++)
            items.push_back({static_cast<UINT>(704 + s), gStudents[s].name, PLAIN});
        return items;
    }

    CountingSink sink_;
    PrintSink* previousSink_ = nullptr;
};

TEST_F(ReportMenuTest, AStudentReportMenuNamesTheStudentOfThePageAndJumpsToOthers)
{
    ShowReportView(window_, VIEW_STUDENT_SUMMARY);
    POINT click = OnPage(2);
    RightClick(click, 0);
    std::vector<Item> expected = {{700, "Print Chen, Wei...", PLAIN},
                                  {701, "Export Chen, Wei...", PLAIN},
                                  {702, "Email Chen, Wei...", PLAIN},
                                  {703, "", SEPARATOR}};
    for (const Item& item : StudentItems())
        expected.push_back(item);
    EXPECT_EQ(LastMenu(), expected);
    EXPECT_EQ(gContextMenuY, click.y);

    RightClick(OnPage(2), 704 + 5);
    EXPECT_EQ(gScrollState.firstRow, JumpRow(5));
    RightClick(OnPage(2), 704);
    EXPECT_EQ(gScrollState.firstRow, 0);

    // Past the last student the menu has the jumps alone.
    RightClick(OnPage(ALGEBRA_STUDENTS), 700);
    EXPECT_EQ(LastMenu(), StudentItems());
    EXPECT_EQ(TestUiSeams().printDialogs, 0);
}

// Student Scores has its pages per student; the e-mail item sends the student of the page.
TEST_F(ReportMenuTest, TheEmailItemSendsTheStudentOfThePage)
{
    ShowReportView(window_, VIEW_STUDENT_SCORES);
    int pages = CountStudentScoresPages(ClassListRowsPerPage(CurrentReportMetrics()));
    CopyStringSafe(gEmailSettings.server, "smtp.example.org");
    CopyStringSafe(gEmailSettings.teacherAddress, "okafor@example.org");
    CopyStringSafe(gStudentEmails[3].recipients, "dubois@example.org");
    RightClick(OnPage(4 * pages), 702);
    EXPECT_EQ(LastMenu()[2], (Item{702, "Email Edwards, Jamal...", PLAIN}));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].text.find("This student does not have an email address"),
              std::string::npos);
    RightClick(OnPage(4 * pages), 704 + 7);
    EXPECT_EQ(gScrollState.firstRow, JumpRow(7 * pages));
}

// The print item prints the pages of the student under the click.
TEST_F(ReportMenuTest, ThePrintItemPrintsTheClickedStudentsPage)
{
    ShowReportView(window_, VIEW_STUDENT_SUMMARY);
    DWORD flags = 0;
    int from = 0, to = 0;
    TestUiSeams().printDialogAnswer = [&](PRINTDLGA* dialog) {
        flags = dialog->Flags;
        from = dialog->nFromPage;
        to = dialog->nToPage;
        dialog->hDC = CreateCompatibleDC(nullptr);
        return TRUE;
    };
    RightClick(OnPage(6), 700);
    EXPECT_TRUE(flags & PD_PAGENUMS);
    EXPECT_EQ(from, 7);
    EXPECT_EQ(to, 7);
    // The one page.
    EXPECT_EQ(sink_.pages, 1);
}

// With wide margins a student's report can take more than a page: in Student Summary every
// student's blocks take the same pages, in Student Attendance the second student's list of
// every day of the term takes him two pages and everyone else's one. The menu names the
// student of the page under the click, its print item prints all of that student's pages,
// its jumps go to a student's first page.
TEST_F(ReportMenuTest, StudentsOfSeveralPagesArePrintedAndReachedWhole)
{
    uint32_t first = 0, last = 0;
    ASSERT_TRUE(GetTermDaySlots(gCurrentTerm, &first, &last));
    for (uint32_t day = first; day <= last; day++)
        gAttendance[1][day] = 0;
    CopyStringSafe(gGlobalCommentBefore[gCurrentTerm], "Before the term.");
    CopyStringSafe(gGlobalCommentAfter[gCurrentTerm], "After the term.");
    gReportOptions |= REPORT_GRADES_SUMMARY | REPORT_ATTENDANCE_TOTALS | REPORT_SEMESTER_GRADES |
                      REPORT_YEAR_GRADE | REPORT_SIGNATURE_LINE;
    gPageGeometry.top = gPageGeometry.bottom = 4375;
    int from = 0, to = 0;
    TestUiSeams().printDialogAnswer = [&](PRINTDLGA* dialog) {
        from = dialog->nFromPage;
        to = dialog->nToPage;
        dialog->hDC = CreateCompatibleDC(nullptr);
        return TRUE;
    };
    auto studentOf = [this](int page) {
        std::vector<std::string> names = StudentNamesIn(RecordReportPage(page));
        return names.size() == 1 ? names[0] : std::string();
    };

    ShowReportView(window_, VIEW_STUDENT_SUMMARY);
    int pages = (GetLastReportPage() + 1) / ALGEBRA_STUDENTS;
    ASSERT_GE(pages, 2);
    ASSERT_EQ(GetLastReportPage() + 1, ALGEBRA_STUDENTS * pages);
    ASSERT_EQ(studentOf(3 * pages + 1), gStudents[3].name);
    RightClick(OnPage(3 * pages + 1), 700);
    EXPECT_EQ(LastMenu()[0].text, std::string("Print ") + gStudents[3].name + "...");
    EXPECT_EQ(from, 3 * pages + 1);
    EXPECT_EQ(to, 4 * pages);
    RightClick(OnPage(0), 704 + 5);
    EXPECT_EQ(gScrollState.firstRow, JumpRow(5 * pages));

    ShowReportView(window_, VIEW_STUDENT_ATTENDANCE);
    ASSERT_EQ(GetLastReportPage() + 1, ALGEBRA_STUDENTS + 1);
    ASSERT_EQ(studentOf(1), gStudents[1].name);
    ASSERT_EQ(studentOf(2), gStudents[1].name);
    ASSERT_EQ(studentOf(3), gStudents[2].name);
    RightClick(OnPage(2), 700);
    EXPECT_EQ(LastMenu()[0].text, std::string("Print ") + gStudents[1].name + "...");
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    RightClick(OnPage(3), 700);
    EXPECT_EQ(LastMenu()[0].text, std::string("Print ") + gStudents[2].name + "...");
    EXPECT_EQ(from, 4);
    EXPECT_EQ(to, 4);
    RightClick(OnPage(0), 704 + 4);
    EXPECT_EQ(gScrollState.firstRow, JumpRow(5));
}

TEST_F(ReportMenuTest, TheAssignmentScoresMenuPrintsAndJumpsByAssignment)
{
    ShowReportView(window_, VIEW_ASSIGNMENT_SCORES);
    int pages = CountAssignmentScoresPages(CurrentReportMetrics());
    RightClick(OnPage(3 * pages), 402 + 4);
    const int named[] = {0, 1, 2, 3, 4, 6};
    std::vector<Item> expected = {{400, "Print Chapter 2 Test...", PLAIN}, {401, "", SEPARATOR}};
    for (int n = 0; n < 6; n++)
        expected.push_back({static_cast<UINT>(402 + n), gAssignments[0][named[n]].name, PLAIN});
    EXPECT_EQ(LastMenu(), expected);
    EXPECT_EQ(gScrollState.firstRow, JumpRow(4 * pages));

    // Past the last assignment: the jumps alone. A term without assignments: no menu.
    RightClick(OnPage(6 * pages), 400);
    EXPECT_EQ(LastMenu().size(), 6u);
    EXPECT_EQ(TestUiSeams().printDialogs, 0);
    for (int a : named)
        gAssignments[0][a].name[0] = 0;
    int shown = MenusShown();
    RightClick(OnPage(0), 0);
    EXPECT_EQ(MenusShown(), shown);
}

// With one student per page the menu lists the students the report lists: those with missing
// work, or everybody with the option that shows all.
TEST_F(ReportMenuTest, TheMissingAssignmentsMenuListsTheReportsStudents)
{
    gReportOptions |= REPORT_ONE_STUDENT_PER_PAGE;
    gReportOptions &= ~REPORT_ALL_MISSING_STUDENTS;
    gScores[9][0][2] = SCORE_EMPTY;
    RecountScoresAndGrades();
    ShowReportView(window_, VIEW_MISSING_ASSIGNMENTS);
    std::vector<int> listed;
    for (int s = 0; s < ALGEBRA_STUDENTS; s++) {
        if (CountMissingAssignments(s) > 0)
            listed.push_back(s);
    }
    ASSERT_GE(listed.size(), 2u);
    ASSERT_LT(listed.size(), static_cast<size_t>(ALGEBRA_STUDENTS));
    RightClick(OnPage(1), 704 + 0);
    std::vector<Item> expected;
    std::string name = gStudents[listed[1]].name;
    expected.push_back({700, "Print " + name + "...", PLAIN});
    expected.push_back({701, "Export " + name + "...", PLAIN});
    expected.push_back({702, "Email " + name + "...", PLAIN});
    expected.push_back({703, "", SEPARATOR});
    for (size_t i = 0; i < listed.size(); i++)
        expected.push_back({static_cast<UINT>(704 + i), gStudents[listed[i]].name, PLAIN});
    EXPECT_EQ(LastMenu(), expected);
    EXPECT_EQ(gScrollState.firstRow, 0);

    RightClick(OnPage(static_cast<int>(listed.size())), 0);
    EXPECT_EQ(LastMenu().size(), listed.size());

    gReportOptions |= REPORT_ALL_MISSING_STUDENTS;
    ShowReportView(window_, VIEW_MISSING_ASSIGNMENTS);
    RightClick(OnPage(3), 704 + 9);
    EXPECT_EQ(LastMenu()[0], (Item{700, "Print Dubois, Camille...", PLAIN}));
    EXPECT_EQ(LastMenu().size(), 4u + ALGEBRA_STUDENTS);
    EXPECT_EQ(gScrollState.firstRow, JumpRow(9));
}

}  // namespace
