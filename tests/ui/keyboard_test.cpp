// Enter and Shift+Enter of the main window: the next empty place to type in each view, seen
// in the field, row and column of the cell editor they open.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/keyboard.h"
#include "app/ui/main_window.h"
#include "tests/common/class_fill.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/window_test.h"

namespace {

// A field no key opens: what gCellEdit holds when nothing opened.
const CellEditKind NOTHING_OPENED = FIELD_TEACHER;

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        CreateWindowUnderTest();
        OpenFixtureClass(window_, ALGEBRA_CLASS);
        SetShiftState(false);
        ForgetOpenedField();
    }

    void TearDown() override
    {
        SetShiftState(false);
        WindowTest::TearDown();
    }

    // The editor a key opened is closed, then its field forgotten.
    void ForgetOpenedField()
    {
        CommitCellEdit(window_, END_CANCEL);
        gCellEdit.kind = NOTHING_OPENED;
        gCellEdit.row = gCellEdit.column = -7;
    }

    void ShowView(ViewMode view)
    {
        gViewMode = view;
        UpdateViewLayout(window_);
        UpdateGridColumnLimit(window_);
    }

    void Press(WPARAM key) { SendMessageA(window_, WM_KEYDOWN, key, 1); }

    void ExpectOpened(CellEditKind kind, int row, int column, const std::string& what)
    {
        EXPECT_NE(gCellEdit.editorWindow, nullptr) << what;
        EXPECT_EQ(gCellEdit.kind, kind) << what;
        EXPECT_EQ(gCellEdit.row, row) << what;
        EXPECT_EQ(gCellEdit.column, column) << what;
    }

    void ExpectNothingOpened(const std::string& what)
    {
        EXPECT_EQ(gCellEdit.editorWindow, nullptr) << what;
        EXPECT_EQ(gCellEdit.kind, NOTHING_OPENED) << what;
        EXPECT_EQ(gCellEdit.row, -7) << what;
        EXPECT_EQ(gCellEdit.column, -7) << what;
    }
};

// Enter in the gradebook opens the date of the first unnamed assignment: the fixture's
// hole in slot 6, column 1 of a class without assignments, nothing when all are named.
TEST_F(KeyboardTest, EnterOpensTheDateOfTheFirstUnnamedAssignment)
{
    Press(VK_RETURN);
    ExpectOpened(FIELD_ASSIGNMENT_DATE, -1, ALGEBRA_UNNAMED_SLOT, "the fixture");

    ResetToNewClass();
    ForgetOpenedField();
    Press(VK_RETURN);
    ExpectOpened(FIELD_ASSIGNMENT_DATE, -1, 0, "a class without assignments");

    for (int a = 0; a < MAX_ASSIGNMENTS; a++)
        snprintf(gAssignments[gCurrentTerm][a].name, sizeof gAssignments[0][0].name, "A%d", a);
    ForgetOpenedField();
    Press(VK_RETURN);
    ExpectNothingOpened("every slot named");
}

// Shift+Enter opens the name of the first empty student slot, in both grids: the
// fixture's empty slot, row 13 of a class of 12, nothing when all 250 are named.
TEST_F(KeyboardTest, ShiftEnterOpensTheNameOfTheFirstEmptyStudentSlot)
{
    SetShiftState(true);
    for (ViewMode view : {VIEW_GRADEBOOK, VIEW_ATTENDANCE}) {
        ShowView(view);
        ForgetOpenedField();
        Press(VK_RETURN);
        ExpectOpened(FIELD_STUDENT_NAME, ALGEBRA_STUDENTS, -1,
                     view == VIEW_GRADEBOOK ? "gradebook" : "attendance");
    }
    ShowView(VIEW_GRADEBOOK);
    ResetToNewClass();
    AddStudents(12);
    ForgetOpenedField();
    Press(VK_RETURN);
    ExpectOpened(FIELD_STUDENT_NAME, 12, -1, "twelve students");

    AddStudents(MAX_STUDENTS);
    ForgetOpenedField();
    Press(VK_RETURN);
    ExpectNothingOpened("every slot named");
}

// Shift is what the keyboard says now: a Shift released while a dialog had the focus (its
// key-up never reached the window) does not turn the next Enter into Shift+Enter, and a
// Shift pressed there counts.
TEST_F(KeyboardTest, ShiftIsReadFromTheKeyboardNotFromAStaleFlag)
{
    Press(VK_SHIFT);
    EXPECT_EQ(gShiftDown, 1u);
    SetShiftState(false);   // released elsewhere
    Press(VK_RETURN);
    ExpectOpened(FIELD_ASSIGNMENT_DATE, -1, ALGEBRA_UNNAMED_SLOT, "Shift released elsewhere");

    SendMessageA(window_, WM_KEYUP, VK_SHIFT, 1);
    EXPECT_EQ(gShiftDown, 0u);
    SetShiftState(true);    // pressed elsewhere
    ForgetOpenedField();
    Press(VK_RETURN);
    ExpectOpened(FIELD_STUDENT_NAME, ALGEBRA_STUDENTS, -1, "Shift pressed elsewhere");
}

// Enter in the attendance grid opens today's code of the first student, on today's column,
// only while today lies in the current term and has a column of its own: a weekend or a
// hidden non-school day opens nothing, where a code typed would be stored on the next class
// day.
TEST_F(KeyboardTest, EnterInTheAttendanceGridOpensTodaysCode)
{
    struct Case {
        int year, month, day;
        bool hideNonSchoolDays;
        int column;   // -1: nothing opens
        const char* what;
    };
    // Columns count the class days from Monday 2026-08-31, Labor Day (the 7th) included
    // unless non-school days are hidden.
    const Case cases[] = {
        {2026, 10, 14, false, 32, "a Wednesday in the term"},
        {2026, 10, 14, true, 31, "the same day, Labor Day hidden"},
        {2026, 8, 31, false, 0, "the term's first day"},
        {2026, 10, 30, false, 44, "the term's last day"},
        {2026, 10, 31, false, -1, "the day after the term"},
        {2026, 8, 30, false, -1, "the day before the year"},
        {2026, 10, 17, false, -1, "a Saturday in the term"},
        {2026, 10, 18, false, -1, "a Sunday in the term"},
        {2026, 9, 7, false, -1, "Labor Day shown: no class that day"},
        {2026, 9, 7, true, -1, "Labor Day hidden"},
    };
    uint16_t flags = gClassHeader.displayFlags;
    for (const Case& c : cases) {
        TestPlatform().SetNow(c.year, c.month, c.day);
        gClassHeader.displayFlags = c.hideNonSchoolDays
                                        ? static_cast<uint16_t>(flags | DISPLAY_HIDE_NONCLASS_DAYS)
                                        : flags;
        ShowView(VIEW_ATTENDANCE);
        ForgetOpenedField();
        Press(VK_RETURN);
        if (c.column < 0)
            ExpectNothingOpened(c.what);
        else
            ExpectOpened(FIELD_ATTENDANCE_CODE, 0, c.column, c.what);
    }

    // A term that ends on a Sunday: its Saturday lies in the term but has no column.
    gClassHeader.displayFlags = flags;
    gTermDates[0].end = Noon(2026, 11, 1);
    TestPlatform().SetNow(2026, 10, 31);
    ShowView(VIEW_ATTENDANCE);
    ForgetOpenedField();
    Press(VK_RETURN);
    ExpectNothingOpened("the Saturday before the term's last day");
}

// Enter opens nothing in the seating chart and the report views.
TEST_F(KeyboardTest, EnterDoesNothingOutsideTheGrids)
{
    for (ViewMode view : {VIEW_SEATING_CHART, VIEW_CLASS_GRADES, VIEW_MISSING_ASSIGNMENTS}) {
        ShowView(view);
        ForgetOpenedField();
        Press(VK_RETURN);
        ExpectNothingOpened("view " + std::to_string(view));
    }
}

}  // namespace
