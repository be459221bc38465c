// The sort, ID, display, term, view, zoom and guide commands, sent as WM_COMMAND to the real
// window with tests/fixtures' algebra_period2.tbk open and the clock pinned.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/drawing/device_layout.h"
#include "app/model/calendar.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/multiple_class_report.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/undo.h"
#include "app/ui/view_commands.h"
#include "tests/common/class_fill.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/cell_edit_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/dialog_driver.h"
#include "tests/ui/fake_ui_seams.h"

namespace {

class ViewCommandTest : public CellEditTest {
protected:
    void Command(int id)
    {
        SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
};

// Every command but the guide's ends the open edit first; refused text stops it there, with
// the editor open and nothing else changed.
TEST_F(ViewCommandTest, RefusedCellTextStopsEveryCommand)
{
    std::vector<int> ids = {IDM_GRADEBOOK_OPTIONS, IDM_GENERATE_RANDOM_IDS, IDM_SHOW_ID,
                            IDM_SHOW_NAME, IDM_SHOW_NAME_AND_ID, IDM_HIDE_NONCLASS_DAYS};
    for (int id = IDM_SORT_STUDENTS_BY_ID; id <= IDM_SORT_ASSIGNMENTS_BY_CATEGORY; id++)
        ids.push_back(id);
    for (int id = IDM_TERM_1 + 1; id <= IDM_TERM_1 + 3; id++)
        ids.push_back(id);
    for (int id = IDM_VIEW_ATTENDANCE; id <= IDM_ZOOM_LARGE; id++)
        ids.push_back(id);
    for (int id : ids) {
        ASSERT_EQ(BeginEditScore(window_, 1, 0), 0);
        SetEditorText("abc");
        TestPlatform().messageBoxes.clear();
        ClassSnapshot before = TakeClassSnapshot();
        RunDialogScript([&] { Command(id); }, {});
        EXPECT_NE(Editor(), nullptr) << id;
        ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u) << id;
        EXPECT_EQ(TestPlatform().messageBoxes[0].caption, "Score") << id;
        EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "") << id;
        EXPECT_EQ(gViewMode, VIEW_GRADEBOOK) << id;
        EXPECT_EQ(gCurrentTerm, 0) << id;
        EXPECT_EQ(gZoomLevel, ZOOM_SMALL) << id;
        EXPECT_EQ(gUndo.kind, UNDO_EDIT_IN_PROGRESS) << id;
        CommitCellEdit(window_, END_CANCEL);
    }
}

// Sorts, views, terms and the display commands cannot be undone: the undo step is emptied.
TEST_F(ViewCommandTest, SortsViewsTermsAndDisplayLeaveCantUndo)
{
    std::vector<int> ids = {IDM_SHOW_ID, IDM_SHOW_NAME, IDM_SHOW_NAME_AND_ID,
                            IDM_HIDE_NONCLASS_DAYS, IDM_TERM_1 + 1};
    for (int id = IDM_SORT_STUDENTS_BY_ID; id <= IDM_SORT_ASSIGNMENTS_BY_CATEGORY; id++)
        ids.push_back(id);
    for (int id = IDM_VIEW_GRADEBOOK; id <= IDM_VIEW_MISSING_ASSIGNMENTS; id++)
        ids.push_back(id);
    for (int id : ids) {
        Command(IDM_VIEW_GRADEBOOK);
        SaveUndoFootnotes();
        Command(id);
        EXPECT_EQ(gUndo.kind, UNDO_NONE) << id;
        EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z") << id;
    }
}

TEST_F(ViewCommandTest, SortCommandsReorderTheClass)
{
    gClassModified = 0;
    Command(IDM_SORT_STUDENTS_BY_GRADE);
    for (int s = 0; s + 1 < ALGEBRA_STUDENTS; s++)
        EXPECT_GE(GetTermGrade(0, s), GetTermGrade(0, s + 1)) << s;
    EXPECT_EQ(gClassModified, 1u);

    Command(IDM_SORT_ASSIGNMENTS_BY_NAME);
    std::vector<std::string> names;
    for (int a = 0; a < MAX_ASSIGNMENTS && gAssignments[0][a].name[0] != 0; a++)
        names.push_back(gAssignments[0][a].name);
    EXPECT_EQ(names, (std::vector<std::string>{"Chapter 1 Quiz", "Chapter 2 Test",
                                               "Homework 1", "Homework 2", "Homework 3",
                                               "Project: Linear Models"}));
}

// The first visible row stays only when the view goes from one grid to the other.
TEST_F(ViewCommandTest, TheRowIsKeptOnlyBetweenGradebookAndAttendance)
{
    struct Case {
        ViewMode from, to;
        int firstRow;
    } cases[] = {
        {VIEW_GRADEBOOK, VIEW_ATTENDANCE, 3},   {VIEW_ATTENDANCE, VIEW_GRADEBOOK, 3},
        {VIEW_GRADEBOOK, VIEW_GRADEBOOK, 0},    {VIEW_GRADEBOOK, VIEW_SEATING_CHART, 0},
        {VIEW_CLASS_GRADES, VIEW_GRADEBOOK, 0}, {VIEW_ATTENDANCE, VIEW_CLASS_GRADES, 0},
        {VIEW_SEATING_CHART, VIEW_ATTENDANCE, 0},
    };
    for (const Case& c : cases) {
        SetViewMode(window_, c.from);
        gScrollState.firstRow = 3;
        gScrollState.firstColumn = 2;
        Command(IDM_VIEW_GRADEBOOK + c.to);
        EXPECT_EQ(gViewMode, c.to);
        EXPECT_EQ(gScrollState.firstRow, c.firstRow) << c.from << " to " << c.to;
    }
    // The attendance grid opens on today's column (2026-10-14, day slot 44).
    Command(IDM_VIEW_ATTENDANCE);
    EXPECT_EQ(gScrollState.firstColumn,
              MinInt(gDayColumnOfDay[44], gScrollState.largestFirstColumn));
    EXPECT_GT(gScrollState.firstColumn, 0);
    Command(IDM_VIEW_CLASS_GRADES);
    EXPECT_EQ(gScrollState.firstColumn, 0);
}

// The days per student and code of the current term, counted here from the class's marks:
// a day slot of the term counts unless it is a non-school day.
int CountMarkedDays(int student, int code)
{
    uint32_t first = 0, last = 0;
    if (!GetTermDaySlots(CurrentTerm(), &first, &last))
        return 0;
    int days = 0;
    for (uint32_t d = first; d <= last; d++)
        days += gNonSchoolDays[d] != 1 && gAttendance[student][d] == code;
    return days;
}

// Attendance Totals counts the code typed in the cell still open, and counts again after an
// Undo in its view gives back the marks that the school year's new start had moved.
TEST_F(ViewCommandTest, AttendanceTotalsCountTheDaysAsTheyAre)
{
    const int student = 4;
    const int todayColumn = 32;   // 2026-10-14, day slot 44
    ShowView(VIEW_ATTENDANCE);
    ASSERT_EQ(BeginEditAttendanceCode(window_, student, todayColumn), 0);
    SetEditorText("Ab");
    Command(IDM_VIEW_ATTENDANCE_TOTALS);
    ASSERT_EQ(gViewMode, VIEW_ATTENDANCE_TOTALS);
    EXPECT_EQ(gAttendance[student][44], 0);
    EXPECT_EQ(gAttendanceTallies[student][0][0], 1u);
    const int codes[] = {0, 1, 2};
    for (int s = 0; s < ALGEBRA_STUDENTS; s++) {
        for (int code : codes)
            EXPECT_EQ(gAttendanceTallies[s][0][code], static_cast<uint32_t>(CountMarkedDays(s, code)))
                << "student " << s << " code " << code;
    }

    // The year starts a week later: the first week's marks fall out of the year, as the
    // teacher agrees.
    TestPlatform().QueueAnswer(ANSWER_YES);
    RunDialogScript([&] { Command(IDM_GRADEBOOK_OPTIONS); }, {[](HWND sheet) {
                        TypeInto(CurrentSheetPage(sheet), IDC_TERM_START, "9/7/2026");
                        PressSheetButton(sheet, PSBTN_OK);
                    }});
    ASSERT_EQ(gTermDates[0].start, Noon(2026, 9, 7));
    ASSERT_EQ(gAttendanceTallies[0][0][0], 0u) << "student 0's absence on day 3 is gone";
    Command(IDM_UNDO);
    ASSERT_EQ(gTermDates[0].start, Noon(2026, 8, 31));
    for (int s = 0; s < ALGEBRA_STUDENTS; s++) {
        for (int code : codes)
            EXPECT_EQ(gAttendanceTallies[s][0][code], static_cast<uint32_t>(CountMarkedDays(s, code)))
                << "after Undo: student " << s << " code " << code;
    }
    EXPECT_EQ(gAttendanceTallies[0][0][0], 1u);
}

TEST_F(ViewCommandTest, ZoomMakesTheFontsAgainAtTheZoomOverFour)
{
    HDC dc = GetDC(window_);
    int body = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(window_, dc);
    int smallRow = gGridLayout.rowHeight;
    for (int zoom : {6, 5, 4}) {
        Command(IDM_ZOOM_SMALL + zoom - 4);
        EXPECT_EQ(gZoomLevel, uint32_t(zoom));
        EXPECT_EQ(gGridLayout.zoomLevel, zoom);
        LOGFONTA font = {};
        GetObjectA(gGridLayout.reportFont, sizeof font, &font);
        EXPECT_EQ(font.lfHeight, zoom * body / 4) << zoom;
        EXPECT_NEAR(gGridLayout.rowHeight, smallRow * zoom / 4.0, 2.0) << zoom;
    }
    // The registry keeps the zoom from exit, not from the command.
    HKEY key;
    LONG found = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tallowbrook", 0, KEY_READ, &key);
    if (found == ERROR_SUCCESS) {
        EXPECT_NE(RegQueryValueExA(key, "Zoom", nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
}

TEST_F(ViewCommandTest, DisplayCommandsSetTheColumnsShown)
{
    const GridLayout& g = gGridLayout;
    int rowNumber = g.rowNumberWidth, grade = g.gradePartWidth;
    struct Case {
        int id;
        uint16_t shown;
        int leftColumn;
    } cases[] = {
        {IDM_SHOW_ID, DISPLAY_SHOW_ID, rowNumber + g.idColumnWidth + grade},
        {IDM_SHOW_NAME, DISPLAY_SHOW_NAME, rowNumber + g.nameColumnWidth + grade},
        {IDM_SHOW_NAME_AND_ID, DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME,
         rowNumber + g.idColumnWidth + g.nameColumnWidth + grade},
    };
    for (const Case& c : cases) {
        gClassModified = 0;
        Command(c.id);
        EXPECT_EQ(gClassHeader.displayFlags & (DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME), c.shown);
        EXPECT_EQ(g.leftColumnWidth, c.leftColumn) << c.id;
        EXPECT_EQ(gClassModified, 1u);
    }

    // Labor Day, a non-school Monday of the first quarter, leaves the attendance grid.
    Command(IDM_VIEW_ATTENDANCE);
    uint32_t columns = gDayColumnCount;
    Command(IDM_HIDE_NONCLASS_DAYS);
    EXPECT_TRUE(gClassHeader.displayFlags & DISPLAY_HIDE_NONCLASS_DAYS);
    EXPECT_EQ(gDayColumnCount, columns - 1);
    Command(IDM_HIDE_NONCLASS_DAYS);
    EXPECT_EQ(gDayColumnCount, columns);
}

TEST_F(ViewCommandTest, SelectingATermMakesItTheClassesTerm)
{
    memset(&gCategorySets[2], 0, sizeof gCategorySets[2]);
    gClassModified = 0;
    Command(IDM_TERM_1 + 2);
    EXPECT_EQ(gCurrentTerm, 2);
    EXPECT_EQ(gClassHeader.displayFlags >> 8, 2);
    EXPECT_EQ(gClassModified, 1u);
    // An empty term gets the categories of the term before.
    EXPECT_STREQ(gCategorySets[2].categories[0].name, "Tests");

    // A term the layout does not have is no term of the class.
    Command(IDM_TERM_1 + 5);
    EXPECT_EQ(gCurrentTerm, 2);

    // The multiple-class report only shows another term.
    gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
    gMultiReportOptions.reportLastTermIndex = LAYOUT_QUARTERS;
    gClassModified = 0;
    SaveUndoFootnotes();
    Command(IDM_TERM_1 + 1);
    EXPECT_EQ(gCurrentTerm, 1);
    EXPECT_EQ(gClassHeader.displayFlags >> 8, 2);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(gUndo.kind, UNDO_FOOTNOTES);
    gViewMode = VIEW_GRADEBOOK;
}

// In the multiple-class report the term items and their shortcuts follow the report's own
// term layout, which the class it read last (one it may have left out) need not share: a
// four-quarter report reaches its third and fourth quarters after a class of semesters, and
// a report of semesters reaches no third term after a class of quarters.
TEST_F(ViewCommandTest, TheReportsTermsFollowTheReportsLayout)
{
    struct Case {
        const char* what;
        int reportLayout, classLayout;
    } cases[] = {
        {"quarters after a class of semesters", LAYOUT_QUARTERS, LAYOUT_SEMESTERS},
        {"semesters after a class of quarters", LAYOUT_SEMESTERS, LAYOUT_QUARTERS},
        {"six terms after a class of one term", LAYOUT_SIX_TERMS, LAYOUT_ONE_TERM},
        {"one term after a class of six", LAYOUT_ONE_TERM, LAYOUT_SIX_TERMS},
    };
    HMENU menu = GetSubMenu(GetMenu(window_), 2);
    for (const Case& c : cases) {
        gViewMode = VIEW_MULTIPLE_CLASS_REPORT;
        gMultiReportOptions.reportLastTermIndex = static_cast<int16_t>(c.reportLayout);
        gClassHeader.lastTermIndex = static_cast<int16_t>(c.classLayout);
        for (int term = MAX_TERMS - 1; term >= 0; term--) {
            gCurrentTerm = 0;
            Command(IDM_TERM_1 + term);
            EXPECT_EQ(gCurrentTerm, term <= c.reportLayout ? term : 0)
                << c.what << ", Ctrl+" << term + 1;
            SendMessageA(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 2);
            bool grayed = (GetMenuState(menu, IDM_TERM_1 + term, MF_BYCOMMAND) & MF_GRAYED) != 0;
            EXPECT_EQ(grayed, term > c.reportLayout) << c.what << ", term " << term + 1;
        }
    }

    // Back in the class, its own layout counts again.
    SetViewMode(window_, VIEW_GRADEBOOK);
    gClassHeader.lastTermIndex = LAYOUT_SEMESTERS;
    gMultiReportOptions.reportLastTermIndex = LAYOUT_SIX_TERMS;
    Command(IDM_TERM_1 + 2);
    EXPECT_NE(gCurrentTerm, 2);
    SendMessageA(window_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 2);
    EXPECT_TRUE(GetMenuState(menu, IDM_TERM_1 + 2, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, IDM_TERM_1 + 1, MF_BYCOMMAND) & MF_GRAYED);
}

// The quarters of the fixture: 2026-08-31 to 10-30, 11-02 to 2027-01-08, 01-18 to 03-19 and
// 03-22 to 05-28; the class is in the second.
TEST_F(ViewCommandTest, TheOfferOfTodaysTerm)
{
    struct Case {
        const char* when;
        int year, month, day;
        int offered;   // -1 none
    } cases[] = {
        {"before the year", 2026, 8, 1, 0},
        {"inside the third quarter", 2027, 2, 1, 2},
        {"between the second and third", 2027, 1, 12, 2},
        {"on the second's last day", 2027, 1, 8, -1},
        {"after the year", 2027, 6, 15, -1},
    };
    const char* const names[] = {"1st Quarter", "2nd Quarter", "3rd Quarter", "4th Quarter"};
    for (const Case& c : cases) {
        for (int answer : {ANSWER_NO, ANSWER_YES}) {
            SelectTerm(window_, 1);
            TestPlatform().SetNow(c.year, c.month, c.day);
            TestPlatform().messageBoxes.clear();
            TestPlatform().QueueAnswer(answer);
            OfferMoveToTodaysTerm(window_);
            if (c.offered < 0) {
                EXPECT_TRUE(TestPlatform().messageBoxes.empty()) << c.when;
                EXPECT_EQ(gCurrentTerm, 1) << c.when;
                TestPlatform().Reset();
                continue;
            }
            ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u) << c.when;
            const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[0];
            std::string term = names[c.offered];
            EXPECT_EQ(box.text, "This class is currently in 2nd Quarter, but according to the "
                                "school year options\nfor this class, today is in " +
                                    term + ". Move into " + term + "?");
            EXPECT_EQ(box.caption, "Move into " + term + "?");
            EXPECT_EQ(box.flags, MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION);
            EXPECT_EQ(gCurrentTerm, answer == ANSWER_YES ? c.offered : 1) << c.when;
            TestPlatform().Reset();
        }
    }
}

void ExpectIdsOfPattern(const char* pattern, const std::regex& shape, int students)
{
    std::set<std::string> ids;
    for (int s = 0; s < MAX_STUDENTS; s++) {
        if (gStudents[s].name[0] == 0)
            continue;
        EXPECT_TRUE(std::regex_match(gStudents[s].id, shape))
            << pattern << ": " << gStudents[s].id;
        ids.insert(gStudents[s].id);
    }
    EXPECT_EQ(ids.size(), size_t(students)) << pattern;
}

TEST_F(ViewCommandTest, RandomIdsFollowTheFirstStudentsId)
{
    // No keeps every ID and the undo step.
    SaveUndoFootnotes();
    TestPlatform().QueueAnswer(ANSWER_NO);
    Command(IDM_GENERATE_RANDOM_IDS);
    ASSERT_EQ(TestPlatform().messageBoxes.size(), 1u);
    const FakePlatform::MessageBoxCall& box = TestPlatform().messageBoxes[0];
    EXPECT_EQ(box.text, "This will generate random student IDs for all students, replacing any "
                        "existing student IDs.\rAre you sure you want to do this?");
    EXPECT_EQ(box.caption, "Generate Random IDs");
    EXPECT_EQ(box.flags, MSGBOX_YESNO | MSGBOX_ICONEXCLAMATION);
    EXPECT_STREQ(gStudents[1].id, "1002");
    EXPECT_EQ(gUndo.kind, UNDO_FOOTNOTES);

    struct Case {
        const char* firstId;
        const char* shape;
    } cases[] = {
        {"A12-b", "[A-Z][0-9][0-9]-[a-z]"},
        {"12", "[0-9]{4}"},
        {"", "[0-9]{4}"},
    };
    // The fixture's named students: slots 0 to 10 and slot 12 after the empty one.
    const int named = ALGEBRA_STUDENTS + 1;
    for (const Case& c : cases) {
        CopyStringSafe(gStudents[0].id, c.firstId);
        gClassModified = 0;
        TestPlatform().QueueAnswer(ANSWER_YES);
        Command(IDM_GENERATE_RANDOM_IDS);
        ExpectIdsOfPattern(c.firstId, std::regex(c.shape), named);
        EXPECT_EQ(gStudents[ALGEBRA_DROPPED_SLOT - 1].id[0], 0);
        EXPECT_EQ(gUndo.kind, UNDO_NONE);
        EXPECT_EQ(gClassModified, 1u);
    }

    // A full class on four random digits: no two students share an ID.
    ResetToNewClass();
    AddStudents(MAX_STUDENTS);
    CopyStringSafe(gStudents[0].id, "12");
    TestPlatform().QueueAnswer(ANSWER_YES);
    Command(IDM_GENERATE_RANDOM_IDS);
    ExpectIdsOfPattern("a full class", std::regex("[0-9]{4}"), MAX_STUDENTS);
}

// The guide lies beside the program, whatever the command line holds, and opens without the
// command's opening: an open edit with refused text stays as it is.
TEST_F(ViewCommandTest, TheGuideOpensBesideTheProgram)
{
    char program[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string folder(program, strrchr(program, '\\') + 1);
    ASSERT_EQ(BeginEditScore(window_, 1, 0), 0);
    SetEditorText("abc");
    TestUiSeams().Reset();
    Command(IDM_USERS_GUIDE);
    ASSERT_EQ(TestUiSeams().shellCalls.size(), 1u);
    const FakeUiSeams::ShellCall& call = TestUiSeams().shellCalls[0];
    EXPECT_EQ(call.file, folder + "Users Guide.pdf");
    EXPECT_EQ(call.verb, "(null)");
    EXPECT_EQ(call.show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(call.owner, window_);
    EXPECT_TRUE(call.mask & SEE_MASK_FLAG_NO_UI);
    EXPECT_TRUE(TestPlatform().messageBoxes.empty());
    EXPECT_NE(Editor(), nullptr);
    CommitCellEdit(window_, END_CANCEL);
}

// Without the program's folder (its path does not fit) the guide is not looked for in the
// current folder: the system's message says why.
TEST_F(ViewCommandTest, WithoutTheProgramsFolderTheGuideIsRefused)
{
    char system[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   ERROR_FILENAME_EXCED_RANGE, 0, system, sizeof system, nullptr);
    ASSERT_NE(system[0], 0);
    TestPlatform().programPath = "C:\\" + std::string(300, 'p') + "\\Tallowbrook.exe";
    TestUiSeams().Reset();
    Command(IDM_USERS_GUIDE);
    EXPECT_TRUE(TestUiSeams().shellCalls.empty());
    const auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, system);
    EXPECT_EQ(boxes[0].caption, "Tallowbrook Users Guide");
    EXPECT_EQ(boxes[0].flags, MSGBOX_ICONSTOP);
}

}  // namespace
