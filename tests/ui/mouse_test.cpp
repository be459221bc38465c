// The left button and the pointer on the real window with tests/fixtures/algebra_period2.tbk:
// drags of rows, columns and seats scripted step by step through the test seams (moves,
// copies, refusals, scrolling at the edges, drops on the same place, lost capture), clicks on
// both sides of every region's edges, the cursors, and the footnote tooltip's text and place.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/mouse.h"
#include "app/ui/selection.h"
#include "app/ui/undo.h"
#include "tests/model/class_pattern.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/pointer_fixture.h"

namespace {

class MouseTest : public PointerTest {
protected:
    // What a click left: the open field, else the selected row or column, else "none".
    std::string Outcome() const
    {
        if (gCellEdit.editorWindow != nullptr)
            return OpenField();
        if (gSelectedStudent >= 0)
            return "row " + std::to_string(gSelectedStudent);
        if (gSelectedAssignment >= 0)
            return "column " + std::to_string(gSelectedAssignment);
        return "none";
    }

    void ClearAll()
    {
        CommitCellEdit(window_, END_CANCEL);
        ClearRowColumnSelection(window_);
    }

    int RowMiddle(int row) const { return CurrentGrid().RowTop(row) + CurrentGrid().R / 2; }
    int ColumnMiddle(int column) const
    {
        return CurrentGrid().ColumnLeft(column) + CurrentGrid().K / 2;
    }

    std::vector<FakePlatform::MessageBoxCall>& Messages() { return TestPlatform().messageBoxes; }

    void ExpectUnchanged(const ClassSnapshot& before, const std::string& what)
    {
        EXPECT_EQ(DescribeDifference(before, TakeClassSnapshot()), "") << what;
    }
};

// Row 2 dropped on row 6: rows 3 to 6 move up one, the student keeps his seat, and Undo puts
// him back with it.
TEST_F(MouseTest, DraggingRowTwoOntoSixMovesItAndUndoPutsItBack)
{
    ClassSnapshot before = TakeClassSnapshot();
    std::vector<std::string> names = StudentNames(8);
    POINT press = RowNumberPoint(2);
    Step(press.x, RowMiddle(4));
    Step(press.x, RowMiddle(6));
    PressLeft(press.x, press.y);

    EXPECT_EQ(StudentNames(8), (std::vector<std::string>{names[0], names[1], names[3], names[4],
                                                        names[5], names[6], names[2], names[7]}));
    EXPECT_EQ(gSelectedStudent, 6);
    EXPECT_EQ(gDropTargetRow, -1);
    EXPECT_EQ(gSeatingChart.seat[0][2], 6);
    EXPECT_EQ(gClassModified, 1u);
    EXPECT_EQ(UndoMenuText(), "Undo move\tCtrl+Z");
    EXPECT_GE(TestUiSeams().waits, 3);
    Command(IDM_UNDO);
    ExpectUnchanged(before, "after Undo");
}

// A student dragged to another row stays the same student: the grade locked for him goes
// with him, through Undo and Redo too. Save As writes the class for the ui_kept_classes_check
// test, which reads it with the independent reader and compares it and its grades with the
// fixture moved as a teacher would expect.
TEST_F(MouseTest, ARowDraggedElsewhereKeepsItsLockedGrade)
{
    const int from = ALGEBRA_LOCKED_STUDENT;
    const int to = 6;
    const Student locked = gStudents[from];
    ASSERT_EQ(locked.gradeOverride[0], 925);
    POINT press = RowNumberPoint(from);
    Step(press.x, RowMiddle(to));
    PressLeft(press.x, press.y);
    ASSERT_STREQ(gStudents[to].name, locked.name);
    EXPECT_EQ(gStudents[to].gradeOverride[0], 925);
    EXPECT_EQ(GetTermGrade(0, to), 925);

    Command(IDM_UNDO);
    ASSERT_STREQ(gStudents[from].name, locked.name);
    EXPECT_EQ(gStudents[from].gradeOverride[0], 925);
    Command(IDM_UNDO);
    ASSERT_STREQ(gStudents[to].name, locked.name);
    EXPECT_EQ(gStudents[to].gradeOverride[0], 925);

    const std::string output = OutputPath("moved_student.tbk");
    DeleteFileA(output.c_str());
    TestUiSeams().fileDialogAnswers.push_back(output);
    Command(IDM_SAVE_AS);
    EXPECT_EQ(gClassModified, 0u);
}

// Ctrl counts only at the press: held then, the row is copied; pressed during the drag (its
// key and the moves that carry it are input the drag drops), it is still a move.
TEST_F(MouseTest, CtrlAtThePressCopiesAndCtrlLaterDoesNot)
{
    std::vector<std::string> names = StudentNames(9);
    POINT press = RowNumberPoint(2);
    Step(press.x, RowMiddle(6));
    PressLeft(press.x, press.y, MK_CONTROL);
    EXPECT_EQ(StudentNames(9), (std::vector<std::string>{names[0], names[1], names[2], names[3],
                                                        names[4], names[5], names[2], names[6],
                                                        names[7]}));
    EXPECT_EQ(UndoMenuText(), "Undo copy\tCtrl+Z");
    // The copy gets the first empty seat from the last row up.
    EXPECT_EQ(gSeatingChart.seat[3][1], 6);

    OpenFixtureClass(window_, ALGEBRA_CLASS);
    PostMessageA(window_, WM_KEYDOWN, VK_CONTROL, 1);
    PostMessageA(window_, WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL,
                 MAKELPARAM(press.x, RowMiddle(6)));
    Step(press.x, RowMiddle(6));
    PressLeft(press.x, press.y);
    EXPECT_EQ(StudentNames(7)[6], names[2]);
    EXPECT_EQ(StudentNames(7)[2], names[3]);
    EXPECT_EQ(UndoMenuText(), "Undo move\tCtrl+Z");
}

TEST_F(MouseTest, CopiesThatCannotBeMadeAreRefusedWithTheirMessage)
{
    struct Case {
        const char* what;
        void (*prepare)();
        bool row;
        int from, to;
        const char* message;
        const char* caption;
    };
    const Case cases[] = {
        {"a student in the last row",
         [] { CopyStringSafe(gStudents[MAX_STUDENTS - 1].name, "Zeller, Ida"); }, true, 2, 6,
         "\"Zeller, Ida\" must be moved from the last row before copying.", "Paste"},
        {"an assignment in the last column",
         [] { CopyStringSafe(gAssignments[0][MAX_ASSIGNMENTS - 1].name, "Final Review"); },
         false, 0, 2, "\"Final Review\" must be moved from the last column before copying.",
         "Copy"},
        {"a second final exam", [] { gAssignments[0][6].category = CATEGORY_FINAL_EXAMS; },
         false, 6, 2, "There is already a final exam in this term.", "Copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        Messages().clear();
        c.prepare();
        RecountScoresAndGrades();
        ClassSnapshot before = TakeClassSnapshot();
        POINT press = c.row ? RowNumberPoint(c.from) : ColumnNumberPoint(c.from);
        if (c.row)
            Step(press.x, RowMiddle(c.to));
        else
            Step(ColumnMiddle(c.to), press.y);
        PressLeft(press.x, press.y, MK_CONTROL);
        ExpectUnchanged(before, "refused copy");
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].text, c.message);
        EXPECT_EQ(Messages()[0].caption, c.caption);
        EXPECT_EQ(Messages()[0].flags, MSGBOX_ICONSTOP);
        EXPECT_EQ(gDropTargetRow, -1);
        EXPECT_EQ(gDropTargetColumn, -1);
    }
}

TEST_F(MouseTest, AColumnDraggedAcrossMovesWithItsScores)
{
    std::vector<std::string> names = AssignmentNames(7);
    ScoreValue score = gScores[0][0][0];
    POINT press = ColumnNumberPoint(0);
    Step(ColumnMiddle(2), press.y);
    Step(ColumnMiddle(3), press.y);
    PressLeft(press.x, press.y);
    EXPECT_EQ(AssignmentNames(4),
              (std::vector<std::string>{names[1], names[2], names[3], names[0]}));
    EXPECT_EQ(gScores[0][0][3], score);
    EXPECT_EQ(gSelectedAssignment, 3);
    EXPECT_EQ(gAssignmentScoreCounts[0][3], CountAssignmentScores(0, 3));
    EXPECT_EQ(UndoMenuText(), "Undo move\tCtrl+Z");
}

TEST_F(MouseTest, ADropOnTheSamePlaceChangesNothing)
{
    ClassSnapshot before = TakeClassSnapshot();
    POINT press = RowNumberPoint(2);
    Step(press.x, RowMiddle(5));
    Step(press.x, RowMiddle(2));
    PressLeft(press.x, press.y);
    ExpectUnchanged(before, "row dropped on itself");
    EXPECT_EQ(gSelectedStudent, 2);
    EXPECT_EQ(gDropTargetRow, -1);
    EXPECT_EQ(gClassModified, 0u);
    EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z");
}

// A drag that loses the mouse, whose button is up before it begins, or that meets the end of
// the program changes nothing; the end goes on to the message loop.
TEST_F(MouseTest, ADragThatDoesNotEndInADropChangesNothing)
{
    ClassSnapshot before = TakeClassSnapshot();
    POINT press = RowNumberPoint(2);

    Step(press.x, RowMiddle(6));
    Step(press.x, RowMiddle(6), 60, FakeUiSeams::STEP_LOSE_CAPTURE);
    PressLeft(press.x, press.y);
    ExpectUnchanged(before, "lost capture");
    EXPECT_EQ(gDropTargetRow, -1);
    EXPECT_EQ(GetCapture(), nullptr);

    PressLeft(press.x, press.y, 0, true);
    ExpectUnchanged(before, "released before the drag");
    EXPECT_EQ(TestUiSeams().waits, 2);   // the first drag's two; this one waited for nothing

    Step(press.x, RowMiddle(6));
    Step(press.x, RowMiddle(6), 60, FakeUiSeams::STEP_QUIT);
    TestUiSeams().pointer = press;
    TestUiSeams().buttonDown = true;
    SendMessageA(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    ExpectUnchanged(before, "quit");
    EXPECT_EQ(GetCapture(), nullptr);
    TestUiSeams().buttonDown = false;
}

// Held below the last visible row the grid scrolls down a row every 50 ms at most; held on
// the first visible row it does not scroll, above it it scrolls up. Dropped on an empty row far
// below, the student goes to the end of the class's list.
TEST_F(MouseTest, ARowHeldPastTheEdgeScrollsTheGrid)
{
    const GridGeometry g = CurrentGrid();
    // Below the window: the mouse is captured.
    int below = gScrollState.clientHeight + g.R;
    POINT press = RowNumberPoint(2);
    for (int i = 0; i < 5; i++)
        Step(press.x, below, 20);
    // Ticks 1020 to 1100: scrolls at 1020, 1080 (50 ms later at least); then the drop.
    PressLeft(press.x, press.y);
    EXPECT_EQ(gScrollState.firstRow, 2);
    int pointed = (below - g.T - g.H + (gScrollState.firstRow - 1) * g.R) / g.R;
    ASSERT_GT(pointed, ALGEBRA_STUDENTS);
    EXPECT_STREQ(gStudents[ALGEBRA_STUDENTS - 1].name, "Chen, Wei");
    EXPECT_EQ(gSelectedStudent, ALGEBRA_STUDENTS - 1);

    OpenFixtureClass(window_, ALGEBRA_CLASS);
    SendMessageA(window_, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(window_, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(gScrollState.firstRow, 2);
    press = RowNumberPoint(4);
    for (int i = 0; i < 3; i++)
        Step(press.x, RowMiddle(2), 60);
    PressLeft(press.x, press.y);
    EXPECT_EQ(gScrollState.firstRow, 2);
    for (int i = 0; i < 3; i++)
        Step(press.x, g.T + g.H + g.R / 2, 60);
    PressLeft(press.x, press.y);
    EXPECT_EQ(gScrollState.firstRow, 0);
}

class SeatDragTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        ShowView(VIEW_SEATING_CHART);
    }

    void DragSeatTo(int fromRow, int fromColumn, int toRow, int toColumn)
    {
        POINT to = SeatPoint(toRow, toColumn);
        Step(to.x, to.y);
        POINT from = SeatPoint(fromRow, fromColumn);
        PressLeft(from.x, from.y);
    }
};

// The fixture's chart: row 0 holds students 0 to 2 and an unavailable seat, row 2 ends with a
// hidden seat, row 3 has student 10 and three empty seats.
TEST_F(SeatDragTest, ASeatDroppedOnAnotherChangesPlacesUnlessThatSeatIsNotInUse)
{
    ClassSnapshot before = TakeClassSnapshot();
    DragSeatTo(0, 0, 0, 3);
    DragSeatTo(0, 0, 2, 3);
    ExpectUnchanged(before, "onto unavailable and hidden seats");
    EXPECT_EQ(gClassModified, 0u);

    DragSeatTo(0, 0, 3, 2);
    EXPECT_EQ(gSeatingChart.seat[3][2], 0);
    EXPECT_EQ(gSeatingChart.seat[0][0], SEAT_EMPTY);
    EXPECT_EQ(gClassModified, 1u);
    DragSeatTo(1, 0, 3, 2);
    EXPECT_EQ(gSeatingChart.seat[3][2], 3);
    EXPECT_EQ(gSeatingChart.seat[1][0], 0);
    EXPECT_EQ(gSelectedStudent, -1);
    EXPECT_EQ(gSelectedAssignment, -1);
    EXPECT_EQ(gDropTargetRow, -1);
    EXPECT_EQ(gDropTargetColumn, -1);
    // A seat swap takes no undo step.
    EXPECT_EQ(UndoMenuText(), "Can't Undo\tCtrl+Z");

    // A click past the chart picks nothing up.
    POINT past = SeatPoint(4, 0);
    PressLeft(past.x, past.y);
    EXPECT_EQ(gSeatingChart.seat[1][0], 0);
}

TEST_F(SeatDragTest, ASeatHeldOnTheFirstVisibleRowScrollsUpEvery50Milliseconds)
{
    gSeatingChart.rows = MAX_SEAT_ROWS;
    // A window that shows fewer rows of seats than the chart has.
    ShowWindow(window_, SW_RESTORE);
    SetWindowPos(window_, nullptr, 0, 0, 800, 450, SWP_NOZORDER);
    PumpMessages();
    ASSERT_LT(gScrollState.rowsThatFit, MAX_SEAT_ROWS);
    for (int i = 0; i < 6; i++)
        SendMessageA(window_, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(gScrollState.firstRow, 6);
    POINT press = SeatPoint(6, 0);
    for (int i = 0; i < 4; i++)
        Step(press.x, press.y, 30);
    // Ticks 1030 to 1120: scrolls at 1030 and 1090.
    PressLeft(press.x, press.y);
    EXPECT_EQ(gScrollState.firstRow, 4);
}

TEST_F(MouseTest, ClicksOnEachSideOfEveryEdge)
{
    const GridGeometry g = CurrentGrid();
    const int B16 = gGridLayout.boldLabelWidth;
    const int grade = g.L + g.W - gGridLayout.gradePartWidth;
    const int row0 = g.RowTop(0);
    const int column0 = g.ColumnLeft(0);
    const int title = g.T + 4 * g.d;
    struct Case {
        const char* what;
        int x, y;
        std::string outcome;
        bool headingOpen = false;   // with the date of column 0 being edited
    };
    const Case cases[] = {
        {"cell's left edge", column0, row0 + 5, "none"},
        {"cell", column0 + 1, row0 + 5, FieldAt(FIELD_SCORE, 0, 0)},
        {"cell's top edge", column0 + 5, row0, "none"},
        {"cell below the top", column0 + 5, row0 + 1, FieldAt(FIELD_SCORE, 0, 0)},
        {"heading's top edge", column0 + 5, g.T, "none"},
        {"heading", column0 + 5, g.T + 1, FieldAt(FIELD_ASSIGNMENT_DATE, -1, 0)},
        {"heading's bottom edge", column0 + 5, g.T + g.H, "none"},
        {"heading above its bottom", column0 + 5, g.T + g.H - 1,
         FieldAt(FIELD_ASSIGNMENT_DATE, -1, 0)},
        {"number box", column0 + 5, g.T + g.H + 1, "column 0"},
        {"row number's left edge", g.L, row0 + 5, "none"},
        {"row number", g.L + 1, row0 + 5, "row 0"},
        {"row number's right edge", g.L + 7 * g.a, row0 + 5, "none"},
        {"row number before its edge", g.L + 7 * g.a - 1, row0 + 5, "row 0"},
        {"name", g.L + 7 * g.a + 1, row0 + 5, FieldAt(FIELD_STUDENT_NAME, 0, -1)},
        {"name and grade parts' edge", grade, row0 + 5, "none"},
        {"grade", grade + 1, row0 + 5, FieldAt(FIELD_GRADE_OVERRIDE, 0, -1)},
        {"grade part's right edge", g.L + g.W, row0 + 5, "none"},
        {"school's left edge", g.L, title + 1, "none"},
        {"school", g.L + 1, title + 1, FieldAt(FIELD_SCHOOL_NAME, -1, -1)},
        {"title's right edge", g.L + g.W - 1, title + 1, "none"},
        {"school's top edge", g.L + 5, title, "none"},
        {"school and subject's edge", g.L + 5, title + g.h, "none"},
        {"subject", g.L + 5, title + g.h + 1, FieldAt(FIELD_SUBJECT, -1, -1)},
        {"teacher", g.L + 5, title + 3 * g.h - 1, FieldAt(FIELD_TEACHER, -1, -1)},
        {"teacher's bottom edge", g.L + 5, title + 3 * g.h, "none"},
        {"details box: name", g.L + g.a + B16 + 1, g.T + g.H - 4 * g.h + 1,
         FieldAt(FIELD_ASSIGNMENT_NAME, -1, 0), true},
        {"details box: left edge", g.L + g.a + B16, g.T + g.H - 4 * g.h + 1,
         FieldAt(FIELD_ASSIGNMENT_DATE, -1, 0), true},
        {"details box: points", g.W + g.L - g.a - 1, g.T + g.H - g.h - 1,
         FieldAt(FIELD_POINTS_POSSIBLE, -1, 0), true},
        {"details box: category", g.L + g.a + B16 + 1, g.T + g.H - 2 * g.h - 1,
         FieldAt(FIELD_CATEGORY_NAME, -1, 0), true},
        {"details box: line edge", g.L + g.a + B16 + 1, g.T + g.H - 3 * g.h,
         FieldAt(FIELD_ASSIGNMENT_DATE, -1, 0), true},
    };
    for (const Case& c : cases) {
        ClearAll();
        if (c.headingOpen)
            BeginEditAssignmentDate(window_, 0);
        PressLeft(c.x, c.y);
        EXPECT_EQ(Outcome(), c.outcome) << c.what << " at " << c.x << "," << c.y;
    }
}

TEST_F(MouseTest, ADayHeadingMakesANonSchoolDayAndItsNumberSelectsOnlySchoolDays)
{
    ShowView(VIEW_ATTENDANCE);
    const GridGeometry g = CurrentGrid();
    int labor = static_cast<int>(gDayColumnOfDay[ALGEBRA_LABOR_DAY]);
    ASSERT_EQ(gDayColumns[labor], static_cast<uint32_t>(ALGEBRA_LABOR_DAY));
    PressLeft(ColumnMiddle(labor), g.T + g.H + g.R / 2);
    EXPECT_EQ(Outcome(), "none");

    PressLeft(ColumnMiddle(labor), g.T + 1);
    EXPECT_EQ(gNonSchoolDays[ALGEBRA_LABOR_DAY], 0);
    EXPECT_EQ(gClassModified, 1u);
    PressLeft(ColumnMiddle(labor), g.T + g.H + g.R / 2);
    EXPECT_EQ(Outcome(), "column " + std::to_string(labor));
    PressLeft(ColumnMiddle(labor), g.T + g.H - 1);
    EXPECT_EQ(gNonSchoolDays[ALGEBRA_LABOR_DAY], 1);
    EXPECT_EQ(Outcome(), "none");
    EXPECT_TRUE(Messages().empty());

    gClassHeader.displayFlags |= DISPLAY_HIDE_NONCLASS_DAYS;
    UpdateGridColumnLimit(window_);
    PressLeft(ColumnMiddle(3), g.T + 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text,
              "Non-school days are currently hidden. To make this a non-school day, first "
              "choose Show Non-School Days from the Gradebook menu, then click again on this "
              "date.");
    EXPECT_EQ(Messages()[0].caption, "Non-school days");
    EXPECT_EQ(Messages()[0].flags, MSGBOX_ICONSTOP);
    EXPECT_EQ(gNonSchoolDays[gDayColumns[3]], 0);
}

TEST_F(MouseTest, TheCursorShowsWhatAClickWouldDo)
{
    const GridGeometry g = CurrentGrid();
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    struct Case {
        const char* what;
        ViewMode view;
        int x, y;
        HCURSOR cursor;
    };
    int labor = static_cast<int>(gDayColumnOfDay[ALGEBRA_LABOR_DAY]);
    const Case cases[] = {
        {"row number", VIEW_GRADEBOOK, g.L + 1, g.RowTop(3) + 2, gHandCursor},
        {"row number's edge", VIEW_GRADEBOOK, g.L, g.RowTop(3) + 2, arrow},
        {"number box", VIEW_GRADEBOOK, g.ColumnLeft(2) + 3, g.T + g.H + 1, gHandCursor},
        {"number box's bottom edge", VIEW_GRADEBOOK, g.ColumnLeft(2) + 3, g.T + g.H + g.R,
         arrow},
        {"cell", VIEW_GRADEBOOK, g.ColumnLeft(2) + 3, g.RowTop(3) + 2, arrow},
        {"a day's number", VIEW_ATTENDANCE, g.ColumnLeft(2) + 3, g.T + g.H + 1, gPickCursor},
        {"a non-school day's number", VIEW_ATTENDANCE, g.ColumnLeft(labor) + 3, g.T + g.H + 1,
         arrow},
        {"attendance row number", VIEW_ATTENDANCE, g.L + 1, g.RowTop(3) + 2, gHandCursor},
        {"seating chart", VIEW_SEATING_CHART, g.L + 1, g.RowTop(3) + 2, arrow},
        {"report", VIEW_STUDENT_SCORES, g.L + 1, g.RowTop(3) + 2, arrow},
    };
    for (const Case& c : cases) {
        ShowView(c.view);
        SetCursor(nullptr);
        MoveTo(c.x, c.y);
        EXPECT_EQ(GetCursor(), c.cursor) << c.what;
    }

    // RefreshCursor: where the pointer is now; the arrow over the cell editor.
    ShowView(VIEW_GRADEBOOK);
    TestUiSeams().pointer = POINT{g.L + 1, g.RowTop(3) + 2};
    SetCursor(nullptr);
    RefreshCursor(window_);
    EXPECT_EQ(GetCursor(), gHandCursor);
    BeginEditStudentName(window_, 3);
    RECT editor;
    GetWindowRect(Editor(), &editor);
    POINT inside = {editor.left + 2, editor.top + 2};
    ScreenToClient(window_, &inside);
    TestUiSeams().pointer = inside;
    SetCursor(nullptr);
    RefreshCursor(window_);
    EXPECT_EQ(GetCursor(), arrow);
}

// The tooltip control's messages, recorded on their way to it.
struct TooltipMessage {
    UINT message;
    WPARAM wParam;
    POINT point;        // TTM_TRACKPOSITION
    std::string text;   // TTM_UPDATETIPTEXT
};
std::vector<TooltipMessage> gTooltipMessages;
WNDPROC gTooltipProc;

LRESULT CALLBACK RecordTooltip(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TTM_TRACKACTIVATE || message == TTM_TRACKPOSITION ||
        message == TTM_UPDATETIPTEXTA) {
        TooltipMessage m = {message, wParam, {}, ""};
        if (message == TTM_TRACKPOSITION)
            m.point = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (message == TTM_UPDATETIPTEXTA)
            m.text = reinterpret_cast<const TOOLINFOA*>(lParam)->lpszText;
        gTooltipMessages.push_back(m);
    }
    return CallWindowProcA(gTooltipProc, window, message, wParam, lParam);
}

class TooltipTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        gTooltipMessages.clear();
        gTooltipProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            gTooltipWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordTooltip)));
    }

    void TearDown() override
    {
        SetWindowLongPtrA(gTooltipWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gTooltipProc));
        gZoomLevel = ZOOM_SMALL;
        MouseTest::TearDown();
    }

    // Where the tip of a footnote text stands over cell (row, column), in screen coordinates.
    POINT ExpectedPlace(int row, int column, const char* text, int zoom)
    {
        const GridGeometry g = CurrentGrid();
        int width = (9 * g.a) / 5 + static_cast<int>(strlen(text)) * g.a;
        width = width * ZOOM_SMALL / zoom;
        POINT place = {g.ColumnLeft(column) - (width - g.K) / 2,
                       (row - g.firstRow) * g.R + g.H + g.T + g.R / 2};
        ClientToScreen(window_, &place);
        return place;
    }
};

TEST_F(TooltipTest, AFootnotedScoreShowsItsFootnoteOverTheCell)
{
    // Student 1's Chapter 2 Test carries footnote 1, "Late".
    POINT cell = CellPoint(1, 3);
    MoveTo(cell.x, cell.y);
    ASSERT_EQ(gTooltipMessages.size(), 3u);
    EXPECT_EQ(gTooltipMessages[0].message, static_cast<UINT>(TTM_UPDATETIPTEXTA));
    EXPECT_EQ(gTooltipMessages[0].text, "Late");
    EXPECT_EQ(gTooltipMessages[1].message, static_cast<UINT>(TTM_TRACKPOSITION));
    POINT expected = ExpectedPlace(1, 3, "Late", ZOOM_SMALL);
    EXPECT_EQ(gTooltipMessages[1].point.x, expected.x);
    EXPECT_EQ(gTooltipMessages[1].point.y, expected.y);
    EXPECT_EQ(gTooltipMessages[2].message, static_cast<UINT>(TTM_TRACKACTIVATE));
    EXPECT_EQ(gTooltipMessages[2].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(gTooltipShown, 1u);

    // Off the footnoted cell the tip goes.
    gTooltipMessages.clear();
    cell = CellPoint(0, 3);
    MoveTo(cell.x, cell.y);
    ASSERT_EQ(gTooltipMessages.size(), 1u);
    EXPECT_EQ(gTooltipMessages[0].message, static_cast<UINT>(TTM_TRACKACTIVATE));
    EXPECT_EQ(gTooltipMessages[0].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(gTooltipShown, 0u);

    // Footnote 3 of student 5, at a larger zoom: the tip's width in its own font.
    gZoomLevel = ZOOM_LARGE;
    gTooltipMessages.clear();
    cell = CellPoint(5, 0);
    MoveTo(cell.x, cell.y);
    ASSERT_EQ(gTooltipMessages.size(), 3u);
    EXPECT_EQ(gTooltipMessages[0].text, "Makeup");
    expected = ExpectedPlace(5, 0, "Makeup", ZOOM_LARGE);
    EXPECT_EQ(gTooltipMessages[1].point.x, expected.x);
    EXPECT_EQ(gTooltipMessages[1].point.y, expected.y);

    // A click on the cell opens its editor and hides the tip; with an editor open none shows.
    PressLeft(cell.x, cell.y);
    EXPECT_EQ(gTooltipShown, 0u);
    gTooltipMessages.clear();
    cell = CellPoint(1, 3);
    MoveTo(cell.x, cell.y);
    EXPECT_TRUE(gTooltipMessages.empty());
}

}  // namespace
