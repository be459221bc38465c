// The in-place cell editor: where each field's control stands and what it is, opening and
// refusing to open, the date a date editor starts from, completion and date stepping by
// keystroke, and the editor riding along while the grid scrolls.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/platform.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/ui/cell_editor.h"
#include "app/ui/grid_layout.h"
#include "app/ui/main_window.h"
#include "app/ui/undo.h"
#include "tests/common/class_fill.h"
#include "tests/model/fake_platform.h"
#include "tests/ui/cell_edit_fixture.h"
#include "tests/ui/class_fixture.h"
#include "tests/ui/grid_geometry.h"

namespace {

RECT RectInParent(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string Describe(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

class CellEditorTest : public CellEditTest {
protected:
    // The column of a day slot in the attendance grid laid out now.
    int DayColumn(int day) const { return static_cast<int>(gDayColumnOfDay[day]); }
};

// Every field's control: a borderless single-line EDIT with id 800 over the line or cell
// that shows the field, right-aligned for scores only, in the report font, without margins,
// holding at most its field's characters, its text all selected and the focus in it.
TEST_F(CellEditorTest, EachFieldsControlStandsOverItsFieldWithItsLimit)
{
    gClassHeader.displayFlags |= DISPLAY_SHOW_ID | DISPLAY_SHOW_NAME;
    UpdateViewLayout(window_);
    UpdateScrollBars(window_);
    const GridLayout& layout = gGridLayout;
    struct Case {
        CellEditKind kind;
        int row, column;
        int limit;
        const char* text;
    };
    const Case cases[] = {
        {FIELD_STUDENT_ID, 2, -1, 16, "1003"},
        {FIELD_STUDENT_NAME, 2, -1, 32, "Chen, Wei"},
        {FIELD_GRADE_OVERRIDE, 3, -1, 8, "92.5%"},
        {FIELD_ASSIGNMENT_DATE, -1, 3, 15, "9/16/2026"},
        {FIELD_ASSIGNMENT_NAME, -1, 3, 48, "Chapter 2 Test"},
        {FIELD_CATEGORY_NAME, -1, 3, 22, "Tests"},
        {FIELD_POINTS_POSSIBLE, -1, 3, 6, "50"},
        {FIELD_SCORE, 2, 3, 10, "50"},
        {FIELD_SCHOOL_NAME, -1, -1, 64, "Harbor View Middle School"},
        {FIELD_SUBJECT, -1, -1, 64, "Algebra I"},
        {FIELD_TEACHER, -1, -1, 32, "Ms. Okafor"},
    };
    for (const Case& c : cases) {
        switch (c.kind) {
        case FIELD_STUDENT_ID: BeginEditStudentId(window_, c.row); break;
        case FIELD_STUDENT_NAME: BeginEditStudentName(window_, c.row); break;
        case FIELD_GRADE_OVERRIDE: BeginEditGradeOverride(window_, c.row); break;
        case FIELD_ASSIGNMENT_DATE: BeginEditAssignmentDate(window_, c.column); break;
        case FIELD_ASSIGNMENT_NAME: BeginEditAssignmentName(window_, c.column); break;
        case FIELD_CATEGORY_NAME: BeginEditCategoryName(window_, c.column); break;
        case FIELD_POINTS_POSSIBLE: BeginEditPointsPossible(window_, c.column); break;
        case FIELD_SCORE: BeginEditScore(window_, c.row, c.column); break;
        case FIELD_SCHOOL_NAME: BeginEditSchoolName(window_); break;
        case FIELD_SUBJECT: BeginEditSubject(window_); break;
        default: BeginEditTeacher(window_); break;
        }
        const std::string what = FieldAt(c.kind, c.row, c.column);
        ASSERT_EQ(OpenField(), what);
        GridGeometry g = CurrentGrid();
        RECT expected;
        if (c.row >= 0) {
            int left, width;
            switch (c.kind) {
            case FIELD_STUDENT_ID:
                left = g.L + layout.rowNumberWidth;
                width = layout.idColumnWidth;
                break;
            case FIELD_STUDENT_NAME:
                left = g.L + layout.rowNumberWidth + layout.idColumnWidth;
                width = layout.nameColumnWidth;
                break;
            case FIELD_GRADE_OVERRIDE:
                left = g.L + g.W - layout.gradePartWidth;
                width = layout.gradePartWidth;
                break;
            default:
                left = g.ColumnLeft(c.column);
                width = g.K;
                break;
            }
            int top = g.RowTop(c.row) + 2 * g.d;
            expected = {left + g.a, top, left + width - g.a, top + g.R - 3 * g.d};
        } else if (c.column >= 0) {
            int line = c.kind == FIELD_ASSIGNMENT_DATE   ? 5
                       : c.kind == FIELD_ASSIGNMENT_NAME ? 4
                       : c.kind == FIELD_CATEGORY_NAME   ? 3
                                                         : 2;
            int left = g.L + g.a + layout.boldLabelWidth;
            int top = g.T + g.H - line * g.h;
            expected = {left, top, left + g.W - 2 * g.a - layout.boldLabelWidth + g.L,
                        top + g.h};
        } else {
            int top = g.T + 4 * g.d + (c.kind - FIELD_SCHOOL_NAME) * g.h;
            expected = {g.L + 2 * g.a, top, g.L + g.W - 1, top + g.h};
        }
        HWND editor = Editor();
        EXPECT_EQ(Describe(RectInParent(editor)), Describe(expected)) << what;
        char className[16] = "";
        GetClassNameA(editor, className, sizeof className);
        EXPECT_STREQ(className, "Edit") << what;
        EXPECT_EQ(GetDlgCtrlID(editor), 800) << what;
        LONG style = GetWindowLongA(editor, GWL_STYLE);
        LONG expectedStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (c.kind == FIELD_SCORE)
            expectedStyle |= ES_RIGHT;
        EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_RIGHT |
                           ES_CENTER | ES_MULTILINE),
                  expectedStyle)
            << what;
        EXPECT_EQ(SendMessageA(editor, EM_GETLIMITTEXT, 0, 0), c.limit - 1) << what;
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(editor, WM_GETFONT, 0, 0)),
                  layout.reportFont)
            << what;
        EXPECT_EQ(SendMessageA(editor, EM_GETMARGINS, 0, 0), 0) << what;
        EXPECT_EQ(EditorText(), c.text) << what;
        EXPECT_EQ(SelectionStart(), 0u) << what;
        EXPECT_EQ(SelectionEnd(), strlen(c.text)) << what;
        EXPECT_EQ(GetFocus(), editor) << what;
        EXPECT_EQ(gCellEdit.width, expected.right - expected.left) << what;
        EXPECT_EQ(gCellEdit.height, expected.bottom - expected.top) << what;
        EXPECT_EQ(gUndo.kind, UNDO_EDIT_IN_PROGRESS) << what;
        CommitCellEdit(window_, END_CANCEL);
        EXPECT_EQ(Editor(), nullptr) << what;
    }

    // The attendance cell, in the attendance grid's columns.
    ShowView(VIEW_ATTENDANCE);
    int column = DayColumn(3);
    BeginEditAttendanceCode(window_, 0, column);
    ASSERT_EQ(OpenField(), FieldAt(FIELD_ATTENDANCE_CODE, 0, column));
    GridGeometry g = CurrentGrid();
    int top = g.RowTop(0) + 2 * g.d;
    RECT expected = {g.ColumnLeft(column) + g.a, top, g.ColumnLeft(column) + g.K - g.a,
                     top + g.R - 3 * g.d};
    EXPECT_EQ(Describe(RectInParent(Editor())), Describe(expected));
    EXPECT_EQ(SendMessageA(Editor(), EM_GETLIMITTEXT, 0, 0), 5);
    EXPECT_EQ(GetWindowLongA(Editor(), GWL_STYLE) & ES_RIGHT, 0);
    EXPECT_EQ(EditorText(), "Ab");
}

// A score cell of a column without an assignment sends the teacher to the column's date; a
// non-school day takes no attendance; rows without a student open nothing and say nothing.
TEST_F(CellEditorTest, CellsThatTakeNoEditSayWhyOrStayClosed)
{
    BeginEditScore(window_, 0, ALGEBRA_UNNAMED_SLOT);
    auto& boxes = TestPlatform().messageBoxes;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "You must create a new assignment before entering scores in this column.");
    EXPECT_EQ(boxes[0].caption, "No assignment");
    EXPECT_EQ(boxes[0].flags, MSGBOX_OK | MSGBOX_ICONEXCLAMATION);
    EXPECT_EQ(boxes[0].owner, window_);
    EXPECT_EQ(OpenField(), FieldAt(FIELD_ASSIGNMENT_DATE, -1, ALGEBRA_UNNAMED_SLOT));
    CommitCellEdit(window_, END_CANCEL);

    boxes.clear();
    BeginEditScore(window_, ALGEBRA_STUDENTS, 0);
    BeginEditGradeOverride(window_, ALGEBRA_STUDENTS);
    EXPECT_EQ(OpenField(), "none");
    EXPECT_TRUE(boxes.empty());

    ShowView(VIEW_ATTENDANCE);
    BeginEditAttendanceCode(window_, ALGEBRA_STUDENTS, 0);
    EXPECT_EQ(OpenField(), "none");
    EXPECT_TRUE(boxes.empty());
    BeginEditAttendanceCode(window_, 0, DayColumn(ALGEBRA_LABOR_DAY));
    EXPECT_EQ(OpenField(), "none");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "This is a non-school day. You cannot take attendance today. To make this a "
              "school day, click on the date.");
    EXPECT_EQ(boxes[0].caption, "Attendance");
    EXPECT_EQ(boxes[0].flags, MSGBOX_OK | MSGBOX_ICONSTOP);
}

// Another cell clicked while the open edit holds refused text: the first edit stays open,
// refused once, and nothing else opens.
TEST_F(CellEditorTest, AnEditHoldingRefusedTextKeepsTheNextOneClosed)
{
    BeginEditScore(window_, 0, 0);
    SetEditorText("12x");
    EXPECT_EQ(BeginEditScore(window_, 1, 0), 1);
    EXPECT_EQ(OpenField(), FieldAt(FIELD_SCORE, 0, 0));
    EXPECT_EQ(EditorText(), "12x");
    EXPECT_EQ(TestPlatform().messageBoxes.size(), 1u);
    EXPECT_EQ(gScores[0][0][0], 180);

    // With a text it takes, the next cell opens and the first is stored.
    SetEditorText("12");
    EXPECT_EQ(BeginEditScore(window_, 1, 0), 0);
    EXPECT_EQ(OpenField(), FieldAt(FIELD_SCORE, 1, 0));
    EXPECT_EQ(gScores[0][0][0], 120);
}

// A new assignment's date starts from the last date stored in a date cell (today after
// start-up), moved inside the current term; a named assignment's date shows moved into the
// term but stays as stored until the edit is committed.
TEST_F(CellEditorTest, DateEditorsStartInsideTheCurrentTerm)
{
    const TermDates term = gTermDates[0];
    const int empty = ALGEBRA_UNNAMED_SLOT;
    char text[32];
    struct Case {
        Date1904 start;
        Date1904 shown;
        const char* what;
    };
    const Case cases[] = {
        {Noon(2026, 10, 14), Noon(2026, 10, 14), "inside the term"},
        {term.start, term.start, "on the term's first day"},
        {term.start - 1, term.start + SECONDS_PER_DAY, "a second before the term"},
        {term.end + 1, term.end - SECONDS_PER_DAY, "after the term"},
    };
    for (const Case& c : cases) {
        gNewAssignmentDate = c.start;
        gClassModified = 0;
        BeginEditAssignmentDate(window_, empty);
        FormatDate(c.shown, text, sizeof text);
        EXPECT_EQ(EditorText(), text) << c.what;
        EXPECT_EQ(gAssignmentDates[0][empty], c.shown) << c.what;
        EXPECT_EQ(gClassModified, 0u) << c.what;
        CommitCellEdit(window_, END_CANCEL);
    }

    // A committed date becomes the next new assignment's.
    BeginEditAssignmentDate(window_, 0);
    SetEditorText("10/2/2026");
    CommitCellEdit(window_, END_STORE);
    EXPECT_EQ(gNewAssignmentDate, Noon(2026, 10, 2));
    BeginEditAssignmentDate(window_, empty);
    EXPECT_EQ(EditorText(), "10/2/2026");
    CommitCellEdit(window_, END_CANCEL);

    // A named assignment dated before the term: shown moved, kept until committed.
    const Date1904 early = term.start - 20 * SECONDS_PER_DAY;
    gAssignmentDates[0][1] = early;
    gClassModified = 0;
    ClearUndo();
    FormatDate(term.start + SECONDS_PER_DAY, text, sizeof text);
    BeginEditAssignmentDate(window_, 1);
    EXPECT_EQ(EditorText(), text);
    EXPECT_EQ(gAssignmentDates[0][1], early);
    End(ESC);
    EXPECT_EQ(gAssignmentDates[0][1], early);
    EXPECT_EQ(gClassModified, 0u);

    BeginEditAssignmentDate(window_, 1);
    CommitCellEdit(window_, END_STORE);
    EXPECT_EQ(gAssignmentDates[0][1], term.start + SECONDS_PER_DAY);
    EXPECT_EQ(gClassModified, 1u);
    SendMessageA(window_, WM_COMMAND, 40, 0);
    EXPECT_EQ(gAssignmentDates[0][1], early);
}

// The longest date text of any separator (three characters) fits the date editor whole,
// and Up and Down step it a day without leaving the field.
TEST_F(CellEditorTest, DatesFitTheEditorAndStepByTheDay)
{
    TestPlatform().SetLocale("0", "0", "-/-");
    ReadLocaleDateSettings();
    gNewAssignmentDate = Noon(2026, 10, 14);
    BeginEditAssignmentDate(window_, ALGEBRA_UNNAMED_SLOT);
    EXPECT_EQ(EditorText(), "10-/-14-/-2026");
    EXPECT_EQ(SendMessageA(Editor(), EM_GETLIMITTEXT, 0, 0), 14);
    CommitCellEdit(window_, END_CANCEL);

    TestPlatform().SetLocale("0", "0", "/");
    ReadLocaleDateSettings();
    BeginEditAssignmentDate(window_, 0);
    struct Step {
        const char* before;
        WPARAM key;
        const char* after;
        DWORD selectFrom;
    };
    const Step steps[] = {
        {"3/1/2024", VK_UP, "2/29/2024", 8},
        {"2/28/2024", VK_DOWN, "2/29/2024", 9},
        {"12/31/2026", VK_DOWN, "1/1/2027", 8},
        {"not a date", VK_UP, "not a date", 0},
    };
    for (const Step& step : steps) {
        SetEditorText(step.before);
        SendMessageA(Editor(), EM_SETSEL, 0, 0);
        Press(step.key);
        ASSERT_EQ(OpenField(), FieldAt(FIELD_ASSIGNMENT_DATE, -1, 0)) << step.before;
        EXPECT_EQ(EditorText(), step.after) << step.before;
        if (strcmp(step.before, step.after) != 0) {
            EXPECT_EQ(SelectionStart(), step.selectFrom) << step.before;
            EXPECT_EQ(SelectionEnd(), strlen(step.after)) << step.before;
        }
    }
}

// Completion by keystroke: letters and special scores in a score cell, codes in an
// attendance cell, category names; the proposed rest is selected, so the next keystroke
// overwrites it.
TEST_F(CellEditorTest, TypingCompletesCodesAndNames)
{
    struct Case {
        CellEditKind kind;
        const char* typed;
        const char* text;
        DWORD selectFrom, selectTo;
    };
    const Case cases[] = {
        {FIELD_SCORE, "a", "A", 1, 1},
        {FIELD_SCORE, "e", "Exc", 1, 3},
        {FIELD_SCORE, "ex", "Exc", 2, 3},
        {FIELD_SCORE, "ab", "Abs", 2, 3},
        {FIELD_SCORE, "b+", "B+", 2, 2},
        {FIELD_SCORE, "IN", "Inc", 2, 3},
        {FIELD_SCORE, "85", "85", 2, 2},
        {FIELD_SCORE, "x", "x", 1, 1},
        {FIELD_ATTENDANCE_CODE, "a", "Ab", 1, 2},
        {FIELD_ATTENDANCE_CODE, "ab", "Ab", 2, 2},
        {FIELD_ATTENDANCE_CODE, "t", "T", 1, 1},
        {FIELD_CATEGORY_NAME, "h", "Homework", 1, 8},
        {FIELD_CATEGORY_NAME, "fin", "Final Exams", 3, 11},
        {FIELD_CATEGORY_NAME, "Q", "Q", 1, 1},
    };
    for (const Case& c : cases) {
        if (c.kind == FIELD_ATTENDANCE_CODE) {
            ShowView(VIEW_ATTENDANCE);
            BeginEditAttendanceCode(window_, 1, DayColumn(3));
        } else {
            ShowView(VIEW_GRADEBOOK);
            if (c.kind == FIELD_SCORE)
                BeginEditScore(window_, 0, 0);
            else
                BeginEditCategoryName(window_, 0);
        }
        Type(c.typed);
        EXPECT_EQ(EditorText(), c.text) << c.typed;
        EXPECT_EQ(SelectionStart(), c.selectFrom) << c.typed;
        EXPECT_EQ(SelectionEnd(), c.selectTo) << c.typed;
        CommitCellEdit(window_, END_CANCEL);
    }
}

// Codes that differ only in case are different codes, typed or completed: each is reached
// in its own case, and stored as itself. A special score spelled like a letter grade of the
// scale (a class file may hold one) never takes the grade's place: "s" typed on an O-S-U
// scale is the grade, worth the middle of its band.
TEST_F(CellEditorTest, CodesKeepTheirCaseAndLetterGradesWin)
{
    CopyStringSafe(gAttendanceCodes[3].text, "ab");
    CopyStringSafe(gSpecialScores[3].text, "exc");
    CopyStringSafe(gSpecialScores[4].text, "S");
    struct Case {
        CellEditKind kind;
        const char* typed;
        const char* text;   // after completion
        int stored;
    };
    const int special = static_cast<int16_t>(SCORE_CODE_FIRST_SPECIAL);
    const Case cases[] = {
        {FIELD_ATTENDANCE_CODE, "ab", "ab", 3},
        {FIELD_ATTENDANCE_CODE, "Ab", "Ab", 0},
        {FIELD_ATTENDANCE_CODE, "a", "ab", 3},
        {FIELD_ATTENDANCE_CODE, "A", "Ab", 0},
        {FIELD_SCORE, "exc", "exc", special + 3},
        {FIELD_SCORE, "Exc", "Exc", special},
        {FIELD_SCORE, "e", "exc", special + 3},
        {FIELD_SCORE, "E", "Exc", special},
        {FIELD_SCORE, "s", "S", 80},
    };
    CopyStringSafe(gGradeLetters[12], "O");
    CopyStringSafe(gGradeLetters[11], "S");
    gGradeCutoffs[11] = 900;
    gGradeCutoffs[10] = 700;
    gAssignments[0][0].pointsPossible = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.kind == FIELD_ATTENDANCE_CODE) {
            ShowView(VIEW_ATTENDANCE);
            BeginEditAttendanceCode(window_, 1, DayColumn(3));
        } else {
            ShowView(VIEW_GRADEBOOK);
            BeginEditScore(window_, 1, 0);
        }
        Type(c.typed);
        EXPECT_EQ(EditorText(), c.text);
        End(ENTER);
        int stored = c.kind == FIELD_ATTENDANCE_CODE ? gAttendance[1][3]
                                                     : static_cast<int16_t>(gScores[1][0][0]);
        EXPECT_EQ(stored, c.stored);
        CommitCellEdit(window_, END_CANCEL);
    }
}

// Fields without completion take characters as typed.
TEST_F(CellEditorTest, OtherFieldsTakeCharactersAsTyped)
{
    BeginEditStudentName(window_, 0);
    Type("ab");
    EXPECT_EQ(EditorText(), "ab");
    CommitCellEdit(window_, END_CANCEL);
}

// An editor on row 40 of a grid scrolled so that row 50 is the first visible row is hidden
// and keeps the focus and the typing; scrolled back, it stands over its cell again.
TEST_F(CellEditorTest, AnEditorScrolledOutOfViewIsHiddenAndStillTyped)
{
    AddStudents(80);
    BeginEditScore(window_, 40, 0);
    ASSERT_EQ(OpenField(), FieldAt(FIELD_SCORE, 40, 0));
    HWND editor = Editor();
    // Page Down and Page Up in the editor scroll the grid by a page and keep the edit.
    int first = gScrollState.firstRow;
    Press(VK_NEXT);
    EXPECT_EQ(gScrollState.firstRow, first + gScrollState.rowsThatFit);
    Press(VK_PRIOR);
    EXPECT_EQ(gScrollState.firstRow, first);
    ASSERT_EQ(Editor(), editor);
    while (gScrollState.firstRow < 50)
        SendMessageA(window_, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_EQ(gScrollState.firstRow, 50);
    EXPECT_FALSE(IsWindowVisible(editor));
    EXPECT_EQ(GetFocus(), editor);
    Type("7");
    EXPECT_EQ(EditorText(), "7");

    SendMessageA(window_, WM_VSCROLL, SB_TOP, 0);
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_EQ(GetFocus(), editor);
    GridGeometry g = CurrentGrid();
    RECT rect = RectInParent(editor);
    EXPECT_EQ(rect.left, g.ColumnLeft(0) + g.a);
    EXPECT_EQ(rect.top, g.RowTop(40) + 2 * g.d);
    EXPECT_EQ(rect.right - rect.left, gCellEdit.width);

    // Left of the first visible column is out of view too.
    for (int a = 0; a < MAX_ASSIGNMENTS; a++)
        snprintf(gAssignments[0][a].name, sizeof gAssignments[0][a].name, "A%d", a);
    SendMessageA(window_, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_FALSE(IsWindowVisible(editor));
    EXPECT_EQ(GetFocus(), editor);
}

// Opening a cell outside the visible part scrolls just enough to show it: one step by the
// scroll bar, or a jump.
TEST_F(CellEditorTest, OpeningACellScrollsItIntoView)
{
    AddStudents(MAX_STUDENTS);
    const ScrollState& s = gScrollState;
    int lastVisible = s.rowsThatFit - 1;
    BeginEditStudentName(window_, lastVisible + 1);
    EXPECT_EQ(s.firstRow, 1);
    BeginEditStudentName(window_, 200);
    EXPECT_EQ(s.firstRow, 200 - s.rowsThatFit + 1);
    BeginEditStudentName(window_, 3);
    EXPECT_EQ(s.firstRow, 3);
    GridGeometry g = CurrentGrid();
    EXPECT_EQ(RectInParent(Editor()).top, g.RowTop(3) + 2 * g.d);

    for (int a = 0; a < MAX_ASSIGNMENTS; a++)
        snprintf(gAssignments[0][a].name, sizeof gAssignments[0][a].name, "A%d", a);
    BeginEditPointsPossible(window_, 149);
    EXPECT_EQ(s.firstColumn, 149 - s.columnsThatFit + 1);
    EXPECT_EQ(s.firstRow, 3);
    BeginEditScore(window_, 3, 0);
    EXPECT_EQ(s.firstColumn, 0);
    EXPECT_TRUE(IsWindowVisible(Editor()));
}

}  // namespace
