// The in-place cell editor: one borderless edit control laid over a grid cell, over one line
// of an assignment's heading details or over a line of the class title, filled with the
// value's text, all of it selected. Keys inside it end the edit (cell_commit.h decides what
// the text means), step a date or complete codes. At most one editor exists.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/model/class_tables.h"

enum CellEditKind : uint32_t {
    FIELD_STUDENT_ID = 0,
    FIELD_STUDENT_NAME = 1,
    FIELD_ASSIGNMENT_NAME = 2,
    FIELD_CATEGORY_NAME = 3,
    FIELD_POINTS_POSSIBLE = 4,
    FIELD_ASSIGNMENT_DATE = 5,
    FIELD_GRADE_OVERRIDE = 6,
    FIELD_SCORE = 7,
    FIELD_ATTENDANCE_CODE = 8,
    FIELD_SCHOOL_NAME = 9,
    FIELD_SUBJECT = 10,
    FIELD_TEACHER = 11,
    CELL_EDIT_KIND_COUNT
};

// How an edit ends.
enum EditEndAction : int32_t {
    END_CANCEL = 0,            // Esc: discard
    END_STORE = 1,             // store and stay (menu commands)
    END_MOVE_DOWN = 2,         // Enter, Down
    END_MOVE_UP = 3,           // Shift+Enter, Up
    END_MOVE_LEFT = 4,         // Shift+Tab
    END_MOVE_RIGHT = 5,        // Tab
    END_BEFORE_NEW_EDIT = 6    // store: another cell's edit is about to open
};

// The one in-place editor. An edit is open exactly while editorWindow is set; row and
// column keep their last values after it ends (Fill Down and Fill Across read them).
struct CellEditState {
    HWND editorWindow;
    WNDPROC previousProc;   // the edit control's own procedure
    CellEditKind kind;
    int32_t row;       // student slot; -1 for heading and class-title fields
    int32_t column;    // assignment slot or grid column; -1 for student and title fields
    int32_t width;     // the size given at creation, kept for repositioning
    int32_t height;
};
extern CellEditState gCellEdit;

// The date a new assignment's date editor starts from: today at start-up, then the last
// date a date edit stored.
extern Date1904 gNewAssignmentDate;

// The begin-edits, one per field. Each first ends the open edit (END_BEFORE_NEW_EDIT) and
// returns its non-zero result when that edit refused its text; the new edit then does not
// open. Otherwise 0, whether the edit opened or the cell takes none.
int BeginEditStudentId(HWND window, int row);
int BeginEditStudentName(HWND window, int row);
int BeginEditGradeOverride(HWND window, int row);
// A new assignment's date starts from gNewAssignmentDate; every date is shown moved into the
// current term.
int BeginEditAssignmentDate(HWND window, int column);
int BeginEditAssignmentName(HWND window, int column);
int BeginEditCategoryName(HWND window, int column);
int BeginEditPointsPossible(HWND window, int column);
// A column without an assignment says so and opens its date instead.
int BeginEditScore(HWND window, int row, int column);
// column is the attendance grid's column; a non-school day says so and opens nothing.
int BeginEditAttendanceCode(HWND window, int row, int column);
int BeginEditSchoolName(HWND window);
int BeginEditSubject(HWND window);
int BeginEditTeacher(HWND window);

// Creates the control (control id 800) at the rectangle given in the main window, with text
// (cut to limit - 1 characters, the most it then takes) all selected and the focus.
void CreateCellEditor(HWND window, const char* text, int limit, int x, int y, int width,
                      int height);

// Ends the open edit: 0 when none is open or the text was stored (or discarded by
// END_CANCEL), 1 when the text was refused: the editor stays open with its text selected and
// the calling command stops. Commands pass END_STORE.
int CommitCellEdit(HWND window, EditEndAction action);

// The control's subclass procedure: the ending keys, date stepping and completion.
LRESULT CALLBACK CellEditWndProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);

// After the grid scrolled: moves an editor on a row field to its cell, or hides it while the
// cell lies above or left of the visible part (it keeps the focus, so typing goes on).
void RepositionCellEditor();

// Scrolls the grid just enough that the cell shows; -1 leaves that axis alone.
void ScrollCellIntoView(HWND window, int row, int column);

// For the commit routines: destroys the control and clears the handle, before anything is
// stored; and a refusal: the message (none when null) with the stop icon, the text selected
// and the focus back in the editor. RefuseCellText returns 1, the refused commit's result.
void DestroyCellEditor(HWND window);
int RefuseCellText(HWND window, const char* message, const char* caption);
