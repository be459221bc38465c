/*
 * Runs the grid's one in-place editor: an EDIT child control placed over the cell, heading line or
 * title line being changed, whose field, place and window are kept in gCellEdit. Each begin-edit
 * first ends any open edit through CommitCellEdit and stops with that refusal's nonzero result. It
 * then checks the cell, fills in the starting text and hands it to OpenCellEditor, which scrolls,
 * takes the undo step and creates the control. The subclassed control turns ending keys into
 * CommitCellEdit calls with an EditEndAction and completes typed codes. CommitCellEdit passes the
 * trimmed text to the commit routine of the field's kind, and RepositionCellEditor moves a row
 * field's editor with its cell when the grid scrolls.
 */
#include "app/ui/cell_editor.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/platform.h"
#include "app/model/score_text.h"
#include "app/model/text_utils.h"
#include "app/model/view_mode.h"
#include "app/ui/cell_commit.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/keyboard.h"
#include "app/ui/undo.h"
#include "app/window_base/dialog_helpers.h"
#include "app/window_base/window_services.h"

// The open edit: its kind, row and column, the control and its former window procedure, and its
// size. editorWindow is null whenever no edit is open, and CommitCellEdit and DestroyCellEditor
// test that first.
CellEditState gCellEdit;
// The date BeginEditAssignmentDate gives a column whose assignment has no name yet; it is moved
// into the current term first.
Date1904 gNewAssignmentDate;

namespace {

// The editor's child-window id. RefuseCellText passes it to the dialog helpers so they can find
// the control under the main window.
const int CELL_EDITOR_ID = 800;

// Text limits by kind, characters + 1: the table fields' sizes, and for the date the longest
// date text (two-digit month and day, four-digit year, two separators of three characters).
const int TEXT_LIMITS[CELL_EDIT_KIND_COUNT] = {16, 32, 48, 22, 6, 15, 8, 10, 6, 64, 64, 32};

// Shown when a score is begun in a column whose assignment has no name; the date editor of that
// column opens after it.
const char NO_ASSIGNMENT_MESSAGE[] =
    "You must create a new assignment before entering scores in this column.";
// Shown instead of an editor when the day of the attendance cell is marked non-school.
const char NON_SCHOOL_DAY_MESSAGE[] =
    "This is a non-school day. You cannot take attendance today. To make this a school day, "
    "click on the date.";

typedef int (*CommitRoutine)(HWND window, char* text, EditEndAction action);
// CommitCellEdit indexes this by gCellEdit.kind, so the entries must follow CellEditKind's order,
// the same order TEXT_LIMITS uses: assignment name third, date sixth, grade override seventh.
const CommitRoutine COMMIT_ROUTINES[CELL_EDIT_KIND_COUNT] = {
    CommitStudentId,      CommitStudentName, CommitAssignmentName, CommitCategoryName,
    CommitPointsPossible, CommitAssignmentDate, CommitGradeOverride, CommitScore,
    CommitAttendanceCode, CommitSchoolName,  CommitSubject,        CommitTeacher,
};

// Only a valid index into gStudents; whether the row holds a student is checked separately, by its
// empty name.
bool IsStudentRow(int row)
{
    return row >= 0 && row < MAX_STUDENTS;
}

bool IsAssignmentColumn(int column)
{
    return column >= 0 && column < MAX_ASSIGNMENTS;
}

// Fields edited on a student's row. Their editors scroll with the rows, and RepositionCellEditor
// moves only these.
bool IsRowField(CellEditKind kind)
{
    return kind == FIELD_STUDENT_ID || kind == FIELD_STUDENT_NAME ||
           kind == FIELD_GRADE_OVERRIDE || kind == FIELD_SCORE ||
           kind == FIELD_ATTENDANCE_CODE;
}

// Fields of the details box. Their editors keep a fixed place, and opening one repaints that
// column's heading.
bool IsHeadingField(CellEditKind kind)
{
    return kind == FIELD_ASSIGNMENT_NAME || kind == FIELD_CATEGORY_NAME ||
           kind == FIELD_POINTS_POSSIBLE || kind == FIELD_ASSIGNMENT_DATE;
}

// Fields inside the score or attendance grid, which also follow horizontal scrolling and mark
// their row and column numbers.
bool IsGridCellField(CellEditKind kind)
{
    return kind == FIELD_SCORE || kind == FIELD_ATTENDANCE_CODE;
}

struct EditorRect {
    int x, y, width, height;
};

// Where the editor of a field stands for the scroll position in force.
EditorRect EditorRectOf(CellEditKind kind, int row, int column)
{
    const GridLayout& g = gGridLayout;
    const ScrollState& s = gScrollState;
    int c = g.averageCharWidth;
    int l = g.lineHeight;
    // Heading lines are counted up from the header's foot: with a line height of 12, the date
    // editor's top is 60 above topMargin + headerHeight, and the points editor's top is 24 above
    // it.
    if (IsHeadingField(kind)) {
        // The details box at the foot of the class-title box, one line per field.
        int line = kind == FIELD_ASSIGNMENT_DATE   ? 5
                   : kind == FIELD_ASSIGNMENT_NAME ? 4
                   : kind == FIELD_CATEGORY_NAME   ? 3
                                                   : 2;
        return EditorRect{g.leftMargin + c + g.boldLabelWidth,
                          g.topMargin + g.headerHeight - line * l,
                          g.leftColumnWidth - 2 * c - g.boldLabelWidth + g.leftMargin, l};
    }
    if (!IsRowField(kind)) {
        int line = static_cast<int>(kind) - FIELD_SCHOOL_NAME;
        return EditorRect{g.leftMargin + 2 * c, g.topMargin + 4 * g.descent + line * l,
                          g.leftColumnWidth - 2 * c - 1, l};
    }
    int left, width;
    switch (kind) {
    case FIELD_STUDENT_ID:
        left = g.leftMargin + g.rowNumberWidth;
        width = g.idColumnWidth;
        break;
    case FIELD_STUDENT_NAME:
        left = g.leftMargin + g.rowNumberWidth;
        if (gClassHeader.displayFlags & DISPLAY_SHOW_ID)
            left += g.idColumnWidth;
        width = g.nameColumnWidth;
        break;
    case FIELD_GRADE_OVERRIDE:
        left = g.leftMargin + g.leftColumnWidth - g.gradePartWidth;
        width = g.gradePartWidth;
        break;
    default:
        // Columns count from the first one shown: with firstColumn 5, column 7 starts two column
        // widths right of the left column.
        left = g.leftMargin + g.leftColumnWidth + (column - s.firstColumn) * g.columnWidth;
        width = g.columnWidth;
        break;
    }
    // For row == firstRow the top lies one rowHeight below the header's foot, and each later row
    // adds another rowHeight.
    int top = g.topMargin + g.headerHeight + (row - s.firstRow + 1) * g.rowHeight;
    // The box is inset by one average character width on each side, two descents from the top and
    // one descent from the bottom.
    return EditorRect{left + c, top + 2 * g.descent, width - 2 * c,
                      g.rowHeight - 3 * g.descent};
}

// What every begin-edit does first: the open edit ends, and a refusal stops the new one.
int CommitOpenEdit(HWND window)
{
    // CommitCellEdit returns 0 when no editor is open, so a begin-edit with nothing open goes on
    // at once.
    return CommitCellEdit(window, END_BEFORE_NEW_EDIT);
}

// What every begin-edit does after its checks: the cell scrolled into view, the field named,
// the undo step begun, the control created and the marks of the cell painted.
void OpenCellEditor(HWND window, CellEditKind kind, int row, int column, const char* text)
{
    // Title fields lie outside the scrolled area and are never scrolled to.
    if (IsRowField(kind) || IsHeadingField(kind))
        ScrollCellIntoView(window, row, column);
    // gCellEdit is filled before the control is made, because CreateCellEditor reads the kind to
    // right-align scores.
    gCellEdit.kind = kind;
    gCellEdit.row = row;
    gCellEdit.column = column;
    SaveUndoEditBegun();
    EditorRect r = EditorRectOf(kind, row, column);
    CreateCellEditor(window, text, TEXT_LIMITS[kind], r.x, r.y, r.width, r.height);
    // Heading fields repaint their column's heading and grid cells their row and column numbers;
    // the student label fields repaint nothing here.
    if (IsHeadingField(kind)) {
        InvalidateColumnHeading(window, column);
    } else if (IsGridCellField(kind)) {
        InvalidateRowNumber(window, row);
        InvalidateColumnNumber(window, column);
    }
}

// The fields of a row's label; a grade opens only for a student.
int BeginEditOfStudent(HWND window, CellEditKind kind, int row)
{
    // A row out of range opens nothing and leaves any open edit as it is.
    if (!IsStudentRow(row))
        return 0;
    int refused = CommitOpenEdit(window);
    // A refusal leaves the old editor open, and its 1 goes back to the caller.
    if (refused != 0)
        return refused;
    const Student& student = gStudents[row];
    char text[sizeof student.name] = "";
    switch (kind) {
    case FIELD_STUDENT_ID:
        CopyStringSafe(text, student.id);
        break;
    case FIELD_STUDENT_NAME:
        CopyStringSafe(text, student.name);
        break;
    default:
        // A grade override on a row without a name opens nothing, even though the earlier edit has
        // already ended.
        if (student.name[0] == 0)
            return 0;
        // The starting text is the student's grade for the current term, as percentage text.
        FormatPercentText(ExactTermGrade(CurrentTerm(), row), text, sizeof text);
        break;
    }
    OpenCellEditor(window, kind, row, -1, text);
    return 0;
}

// The fields of a column's heading.
int BeginEditOfColumn(HWND window, CellEditKind kind, int column)
{
    if (!IsAssignmentColumn(column))
        return 0;
    int refused = CommitOpenEdit(window);
    if (refused != 0)
        return refused;
    const Assignment& assignment = gAssignments[CurrentTerm()][column];
    char text[64] = "";
    switch (kind) {
    case FIELD_ASSIGNMENT_NAME:
        CopyStringSafe(text, assignment.name);
        break;
    case FIELD_CATEGORY_NAME:
        // A category index out of range starts the editor with empty text.
        if (assignment.category < MAX_CATEGORIES)
            CopyStringSafe(text, gCategorySets[CurrentTerm()].categories[assignment.category].name);
        break;
    default:
        // Points possible starts as its integer in decimal.
        snprintf(text, sizeof text, "%i", assignment.pointsPossible);
        break;
    }
    OpenCellEditor(window, kind, -1, column, text);
    return 0;
}

int BeginEditOfTitle(HWND window, CellEditKind kind, const char* text)
{
    int refused = CommitOpenEdit(window);
    if (refused != 0)
        return refused;
    OpenCellEditor(window, kind, -1, -1, text);
    return 0;
}

// The date a date editor shows, moved just inside the current term.
Date1904 DateMovedIntoTerm(Date1904 date)
{
    const TermDates& term = gTermDates[CurrentTerm()];
    // A date inside the term, or on one of its bounds, is kept as it is. One outside becomes the
    // day after the start or the day before the end, so a date a week before the start shows as
    // start plus one day.
    if (date < term.start)
        return term.start + SECONDS_PER_DAY;
    if (date > term.end)
        return term.end - SECONDS_PER_DAY;
    return date;
}

// ---- Keys ----

bool IsCompletedField(CellEditKind kind)
{
    // Fields whose typed characters WM_CHAR sends to CompleteTypedCharacter.
    return kind == FIELD_SCORE || kind == FIELD_ATTENDANCE_CODE || kind == FIELD_CATEGORY_NAME;
}

bool IsPrintable(WPARAM c)
{
    // Printable ASCII only; backspace and the other control characters reach the control as usual.
    return c >= 0x20 && c < 0x7F;
}

// The first n characters of candidate equal text without regard to case.
bool StartsWithNoCase(const char* candidate, const char* text, size_t n)
{
    // n is the length of text, so a candidate shorter than the text fails at its terminator.
    for (size_t i = 0; i < n; i++) {
        if (candidate[i] == 0 ||
            ToLowerChar(static_cast<unsigned char>(candidate[i])) !=
                ToLowerChar(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// The candidates of the open field in the order they are tried; returns how many.
int CompletionCandidates(const char* candidates[MAX_LETTER_GRADES + MAX_SPECIAL_SCORES])
{
    // The order here is the order of proposal: for a score, letter grades come before special
    // scores. The array holds MAX_LETTER_GRADES + MAX_SPECIAL_SCORES entries, and the attendance
    // and category loops fill it too.
    int count = 0;
    switch (gCellEdit.kind) {
    case FIELD_SCORE:
        for (int i = 0; i < MAX_LETTER_GRADES; i++)
            candidates[count++] = gGradeLetters[i];
        for (int i = 0; i < MAX_SPECIAL_SCORES; i++)
            candidates[count++] = gSpecialScores[i].text;
        break;
    case FIELD_ATTENDANCE_CODE:
        for (int i = 0; i < MAX_ATTENDANCE_CODES; i++)
            candidates[count++] = gAttendanceCodes[i].text;
        break;
    default:
        for (int i = 0; i < MAX_CATEGORIES; i++)
            candidates[count++] = gCategorySets[CurrentTerm()].categories[i].name;
        break;
    }
    return count;
}

void SetEditorText(HWND editor, const char* text, size_t selectFrom)
{
    SetWindowTextA(editor, text);
    // The selection runs from selectFrom to the end; with selectFrom equal to the length, only the
    // caret is placed there.
    SendMessageA(editor, EM_SETSEL, selectFrom, -1);
}

// A typed character replaces the selection; then the text is completed to the first code or
// name it begins, with the proposed rest selected so that the next keystroke overwrites it.
// A letter grade typed in any case becomes the letter as the class spells it.
void CompleteTypedCharacter(HWND editor, char typed)
{
    char inserted[2] = {typed, 0};
    // Replacing the selection drops any proposed rest left by the last keystroke before the new
    // character goes in.
    SendMessageA(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted));
    char text[256] = "";
    GetWindowTextA(editor, text, sizeof text);
    size_t n = strlen(text);
    // A letter grade typed in another case, such as "b+" against "B+", is rewritten in the class's
    // spelling with nothing selected.
    if (gCellEdit.kind == FIELD_SCORE) {
        for (int i = 0; i < MAX_LETTER_GRADES; i++) {
            const char* letter = gGradeLetters[i];
            if (letter[0] != 0 && CompareNoCase(letter, text) == 0) {
                SetEditorText(editor, letter, strlen(letter));
                return;
            }
        }
    }
    // Codes that differ only in case are different codes: one begun in its own case is
    // proposed before one begun in another.
    const char* candidates[MAX_LETTER_GRADES + MAX_SPECIAL_SCORES];
    int count = CompletionCandidates(candidates);
    // Example: text "ab" with candidates "AB" and then "abs" gives "abs" in the case-sensitive
    // pass. If "AB3" stood in the place of "AB" and there were no "abs", the second pass would
    // propose "AB3".
    for (bool caseCounts : {true, false}) {
        for (int i = 0; i < count; i++) {
            const char* candidate = candidates[i];
            // Unnamed slots are skipped, so they are never proposed.
            if (candidate[0] == 0)
                continue;
            // A candidate equal to the text ends the search with the text as typed, unless an
            // earlier candidate in the same pass already began with it.
            if (strcmp(candidate, text) == 0)
                return;
            bool begins = caseCounts ? strncmp(candidate, text, n) == 0
                                     : StartsWithNoCase(candidate, text, n);
            if (begins) {
                // "ab" becomes "abs" with "s" selected, so the next key replaces the proposal.
                SetEditorText(editor, candidate, n);
                return;
            }
        }
    }
}

// Up and Down in a date field: a day earlier or later, the changed part selected.
void StepDate(HWND editor, int days)
{
    char text[16] = "";
    GetWindowTextA(editor, text, sizeof text);
    size_t n = strlen(text);
    Date1904 date;
    // Text that is not a date leaves the editor unchanged.
    if (ParseDate(text, &date) == 0)
        return;
    // days is widened to Date1904 before being multiplied by the seconds of a day.
    date += static_cast<Date1904>(days) * SECONDS_PER_DAY;
    FormatDate(date, text, sizeof text);
    // n is the length of the text before the step, so the selection starts where the old text
    // ended.
    SetEditorText(editor, text, n);
}

// A key of the editor; false for the keys the control handles itself. An ending key commits,
// and the commit destroys the control: nothing of it is touched afterwards.
bool HandleEditorKey(HWND window, WPARAM key)
{
    // In the date field, Up and Down step the date and keep the edit open; in other fields they
    // end the edit.
    if (gCellEdit.kind == FIELD_ASSIGNMENT_DATE && (key == VK_UP || key == VK_DOWN)) {
        StepDate(gCellEdit.editorWindow, key == VK_UP ? -1 : 1);
        return true;
    }
    switch (key) {
    case VK_ESCAPE:
    case VK_CANCEL:
        // Commit results are not checked here: a refused commit has already left its editor open
        // with the text selected.
        CommitCellEdit(window, END_CANCEL);
        return true;
    case VK_TAB:
        CommitCellEdit(window, IsShiftHeld() ? END_MOVE_LEFT : END_MOVE_RIGHT);
        return true;
    case VK_RETURN:
        CommitCellEdit(window, IsShiftHeld() ? END_MOVE_UP : END_MOVE_DOWN);
        return true;
    case VK_UP:
        CommitCellEdit(window, END_MOVE_UP);
        return true;
    case VK_DOWN:
        CommitCellEdit(window, END_MOVE_DOWN);
        return true;
    case VK_PRIOR:
        // Page keys scroll the main window and leave the edit open.
        SendMessageA(window, WM_VSCROLL, SB_PAGEUP, 0);
        return true;
    case VK_NEXT:
        SendMessageA(window, WM_VSCROLL, SB_PAGEDOWN, 0);
        return true;
    case VK_SHIFT:
        // The Shift state is kept in gShiftDown; WM_KEYUP in CellEditWndProc clears it.
        gShiftDown = 1;
        return true;
    }
    return false;
}

}  // namespace

// ---- Begin-edits ----

int BeginEditStudentId(HWND window, int row)
{
    return BeginEditOfStudent(window, FIELD_STUDENT_ID, row);
}

int BeginEditStudentName(HWND window, int row)
{
    return BeginEditOfStudent(window, FIELD_STUDENT_NAME, row);
}

int BeginEditGradeOverride(HWND window, int row)
{
    return BeginEditOfStudent(window, FIELD_GRADE_OVERRIDE, row);
}

int BeginEditAssignmentDate(HWND window, int column)
{
    if (!IsAssignmentColumn(column))
        return 0;
    int refused = CommitOpenEdit(window);
    if (refused != 0)
        return refused;
    // A new assignment takes its default date at once; a named one keeps its stored date
    // until the edit is committed, so that Esc leaves it as it was.
    Date1904& stored = gAssignmentDates[CurrentTerm()][column];
    Date1904 shown;
    if (gAssignments[CurrentTerm()][column].name[0] == 0) {
        // An unnamed column's stored date is overwritten at once with the default.
        stored = DateMovedIntoTerm(gNewAssignmentDate);
        shown = stored;
    } else {
        shown = DateMovedIntoTerm(stored);
    }
    char text[32] = "";
    FormatDate(shown, text, sizeof text);
    OpenCellEditor(window, FIELD_ASSIGNMENT_DATE, -1, column, text);
    return 0;
}

int BeginEditAssignmentName(HWND window, int column)
{
    return BeginEditOfColumn(window, FIELD_ASSIGNMENT_NAME, column);
}

int BeginEditCategoryName(HWND window, int column)
{
    return BeginEditOfColumn(window, FIELD_CATEGORY_NAME, column);
}

int BeginEditPointsPossible(HWND window, int column)
{
    return BeginEditOfColumn(window, FIELD_POINTS_POSSIBLE, column);
}

int BeginEditScore(HWND window, int row, int column)
{
    if (!IsStudentRow(row) || !IsAssignmentColumn(column))
        return 0;
    int refused = CommitOpenEdit(window);
    if (refused != 0)
        return refused;
    // An empty student row opens nothing, after the old edit has already ended.
    if (gStudents[row].name[0] == 0)
        return 0;
    if (gAssignments[CurrentTerm()][column].name[0] == 0) {
        CurrentPlatform().ShowMessageBox(window, NO_ASSIGNMENT_MESSAGE, "No assignment",
                                         MSGBOX_ICONEXCLAMATION);
        // After the message, the column's date editor opens so the assignment can be begun there,
        // and its result is returned.
        return BeginEditAssignmentDate(window, column);
    }
    char text[SCORE_TEXT_SIZE];
    // The score of this row and column in the current term.
    FormatScoreText(gScores[row][CurrentTerm()][column], text, sizeof text);
    OpenCellEditor(window, FIELD_SCORE, row, column, text);
    return 0;
}

int BeginEditAttendanceCode(HWND window, int row, int column)
{
    // column indexes the day columns shown, not days; gDayColumns turns it into a day index.
    if (!IsStudentRow(row) || column < 0 || static_cast<uint32_t>(column) >= gDayColumnCount)
        return 0;
    int refused = CommitOpenEdit(window);
    if (refused != 0)
        return refused;
    if (gStudents[row].name[0] == 0)
        return 0;
    uint32_t day = gDayColumns[column];
    // A non-school day stops with a message and result 0, so callers do not treat it as a refusal.
    if (gNonSchoolDays[day] != 0) {
        CurrentPlatform().ShowMessageBox(window, NON_SCHOOL_DAY_MESSAGE, "Attendance",
                                         MSGBOX_ICONSTOP);
        return 0;
    }
    uint8_t code = gAttendance[row][day];
    // A code outside the table shows as empty text.
    const char* text = code < MAX_ATTENDANCE_CODES ? gAttendanceCodes[code].text : "";
    OpenCellEditor(window, FIELD_ATTENDANCE_CODE, row, column, text);
    return 0;
}

int BeginEditSchoolName(HWND window)
{
    return BeginEditOfTitle(window, FIELD_SCHOOL_NAME, gClassHeader.school);
}

int BeginEditSubject(HWND window)
{
    return BeginEditOfTitle(window, FIELD_SUBJECT, gClassHeader.subject);
}

int BeginEditTeacher(HWND window)
{
    return BeginEditOfTitle(window, FIELD_TEACHER, gClassHeader.teacher);
}

// ---- The control ----

void CreateCellEditor(HWND window, const char* text, int limit, int x, int y, int width,
                      int height)
{
    DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    // Scores are right-aligned; every other field is left-aligned.
    if (gCellEdit.kind == FIELD_SCORE)
        style |= ES_RIGHT;
    HWND editor = CreateWindowExA(0, "EDIT", nullptr, style, x, y, width, height, window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(CELL_EDITOR_ID)),
                                  gAppInstance, nullptr);
    // The window and size are recorded even when creation fails, and a null editor means no edit
    // is open.
    gCellEdit.editorWindow = editor;
    gCellEdit.width = width;
    gCellEdit.height = height;
    if (editor == nullptr)
        return;
    char initial[64];
    // The text is cut to limit - 1 characters, which always fits the 64-byte buffer.
    CopyStringSafe(initial, static_cast<size_t>(limit), text);
    // The control's own procedure is kept in gCellEdit so that CellEditWndProc can pass on the
    // messages it does not handle.
    gCellEdit.previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CellEditWndProc)));
    SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(gGridLayout.reportFont), FALSE);
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(initial));
    SendMessageA(editor, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(0, 0));
    // The limit counts the terminator, hence one less.
    SendMessageA(editor, EM_LIMITTEXT, limit - 1, 0);
    // Starting with everything selected lets the first keystroke replace the old value.
    SendMessageA(editor, EM_SETSEL, 0, -1);
    SetFocus(editor);
}

int CommitCellEdit(HWND window, EditEndAction action)
{
    // With no editor open there is nothing to commit, and the result is 0, as for an accepted
    // commit.
    if (gCellEdit.editorWindow == nullptr)
        return 0;
    char text[256] = "";
    // The 256-byte buffer is larger than every text limit.
    GetWindowTextA(gCellEdit.editorWindow, text, sizeof text);
    TrimWhiteSpace(text);
    // The routine receives the trimmed text and may change it in place.
    return COMMIT_ROUTINES[gCellEdit.kind](window, text, action);
}

LRESULT CALLBACK CellEditWndProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = gCellEdit.previousProc;
    switch (message) {
    case WM_KEYDOWN:
        // The parent is the main window. Handled keys return 0 so the control never sees them;
        // after a commit the control may already be destroyed.
        if (HandleEditorKey(GetParent(editor), wParam))
            return 0;
        break;
    case WM_KEYUP:
        if (wParam == VK_SHIFT)
            gShiftDown = 0;
        break;
    case WM_CHAR:
        if (IsCompletedField(gCellEdit.kind) && IsPrintable(wParam)) {
            // Handled entirely here, so the control does not insert the character a second time.
            CompleteTypedCharacter(editor, static_cast<char>(wParam));
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // Destroyed with the main window: no edit is open any more.
        if (editor == gCellEdit.editorWindow)
            gCellEdit.editorWindow = nullptr;
        break;
    }
    // Everything else, including the keys HandleEditorKey leaves alone, goes to the control's own
    // procedure.
    return CallWindowProcA(previous, editor, message, wParam, lParam);
}

void DestroyCellEditor(HWND window)
{
    HWND editor = gCellEdit.editorWindow;
    if (editor == nullptr)
        return;
    // Cleared before DestroyWindow so that WM_NCDESTROY in CellEditWndProc leaves gCellEdit alone
    // and gCellEdit never names a destroyed window.
    gCellEdit.editorWindow = nullptr;
    // Focus is tested before destruction, while the control can still hold it.
    bool focused = GetFocus() == editor;
    DestroyWindow(editor);
    // Keys go to the window again: Enter there opens the next empty place.
    if (focused)
        SetFocus(window);
}

int RefuseCellText(HWND window, const char* message, const char* caption)
{
    // With a message, the dialog helper shows it against the editor; without one, the editor only
    // gets the focus with its text selected.
    if (message != nullptr)
        RefuseDlgField(window, message, caption, CELL_EDITOR_ID);
    else
        FocusDlgItemSelectAll(window, CELL_EDITOR_ID);
    // 1 is the refusal result that commit routines and begin-edits pass back.
    return 1;
}

void RepositionCellEditor()
{
    HWND editor = gCellEdit.editorWindow;
    // Heading and title editors stay where they are when the grid scrolls.
    if (editor == nullptr || !IsRowField(gCellEdit.kind))
        return;
    const ScrollState& s = gScrollState;
    // A grid cell also hides when its column has scrolled off to the left; label fields follow
    // only the rows.
    bool leftOfView = IsGridCellField(gCellEdit.kind) && gCellEdit.column < s.firstColumn;
    if (gCellEdit.row < s.firstRow || leftOfView) {
        // Hiding the focused control would hand the focus to the window.
        ShowWindow(editor, SW_HIDE);
        SetFocus(editor);
        return;
    }
    EditorRect r = EditorRectOf(gCellEdit.kind, gCellEdit.row, gCellEdit.column);
    // The size stored at creation is kept; only the place changes.
    SetWindowPos(editor, nullptr, r.x, r.y, gCellEdit.width, gCellEdit.height,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
    SetFocus(editor);
}

void ScrollCellIntoView(HWND window, int row, int column)
{
    const ScrollState& s = gScrollState;
    // A negative row or column leaves that axis as it is.
    int firstColumn = s.firstColumn;
    int firstRow = s.firstRow;
    // A window too small for one whole row or column still shows the cell at its top left.
    if (column >= 0)
        firstColumn = MaxInt(MinInt(s.firstColumn, column),
                             column - MaxInt(s.columnsThatFit, 1) + 1);
    if (row >= 0)
        firstRow = MaxInt(MinInt(s.firstRow, row), row - MaxInt(s.rowsThatFit, 1) + 1);
    // Example: with firstColumn 3 and five columns fitting, column 10 gives max(3, 6) = 6, a step
    // of 3; column 8 gives 4, a step of 1; column 1 gives 1.
    int columnStep = firstColumn - s.firstColumn;
    int rowStep = firstRow - s.firstRow;
    if (columnStep == 0 && rowStep == 0)
        return;
    // A single step goes through the window's own scroll handling; larger jumps set the position
    // directly.
    if (rowStep == 0 && (columnStep == 1 || columnStep == -1)) {
        SendMessageA(window, WM_HSCROLL, columnStep > 0 ? SB_LINERIGHT : SB_LINELEFT, 0);
        return;
    }
    if (columnStep == 0 && (rowStep == 1 || rowStep == -1)) {
        SendMessageA(window, WM_VSCROLL, rowStep > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
        return;
    }
    // After a jump the scroll bars are updated, the window repainted, and any open row editor
    // moved or hidden for the new view.
    gScrollState.firstColumn = firstColumn;
    gScrollState.firstRow = firstRow;
    UpdateScrollBars(window);
    RepaintWindow(window);
    RepositionCellEditor();
}
