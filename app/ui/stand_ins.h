// Routines and state of the window's other parts that the main window, the menu command
// table and the layout already reach, declared here until each part is written. Every
// routine has a stand-in in stand_ins.cpp that does nothing visible; the part that owns a
// routine moves its declaration into its own header and deletes the stand-in.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>

// ---- In-place cell editor and cell commit ----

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
    FIELD_TEACHER = 11
};

// How an edit ends.
enum EditEndAction : int32_t {
    END_CANCEL = 0,
    END_STORE = 1,
    END_MOVE_DOWN = 2,
    END_MOVE_UP = 3,
    END_MOVE_LEFT = 4,
    END_MOVE_RIGHT = 5,
    END_BEFORE_NEW_EDIT = 6
};

// The one in-place editor. An edit is open exactly while editorWindow is set; row and
// column keep their last values after it ends.
struct CellEditState {
    HWND editorWindow;
    WNDPROC previousProc;
    CellEditKind kind;
    int32_t row;       // student slot; -1 for heading and class-title fields
    int32_t column;    // assignment slot or grid column; -1 for student and title fields
    int32_t width;
    int32_t height;
};
extern CellEditState gCellEdit;

// Ends the open edit: 0 when none is open or the text was stored, non-zero when the text
// was refused (the editor stays open and the calling command stops).
int CommitCellEdit(HWND window, EditEndAction action);
void RepositionCellEditor();
// Begin-edit entry points; non-zero when the open edit refused its text. Until the editor
// is written an edit that would open only leaves its field, row and column in gCellEdit.
int BeginEditStudentName(HWND window, int row);
int BeginEditAssignmentDate(HWND window, int column);
int BeginEditAttendanceCode(HWND window, int row, int column);

// ---- Undo ----

// Undo is written (undo.h); the parts written against these declarations reach it here.
#include "app/ui/undo.h"

// ---- Mouse, selection and context menus ----

extern int32_t gSelectedStudent;
extern int32_t gSelectedAssignment;
extern int32_t gDropTargetRow;
extern int32_t gDropTargetColumn;

void HandleLeftButtonDown(HWND window, LPARAM point, WPARAM keys);
void HandleMouseMove(HWND window, LPARAM point, WPARAM keys);
void HandleRightButtonDown(HWND window, LPARAM point, WPARAM keys);
void HideFootnoteTooltip();

// ---- Clipboard formats and the selection ----

extern UINT gStudentClipboardFormat;
extern UINT gAssignmentClipboardFormat;
void RegisterClipboardFormats();
void ClearRowColumnSelection(HWND window);

// ---- Edit, sort, display, term, view and zoom commands ----

void CutSelection(HWND window);
void CopySelection(HWND window);
void PasteSelection(HWND window);
void DeleteSelection(HWND window);
void FillDown(HWND window);
void FillAcross(HWND window);
void SortStudentsById(HWND window);
void SortStudentsByName(HWND window);
void SortStudentsByGrade(HWND window);
void SortAssignmentsByDate(HWND window);
void SortAssignmentsByName(HWND window);
void SortAssignmentsByCategory(HWND window);
void GenerateRandomIds(HWND window);
void ShowIdColumn(HWND window);
void ShowNameColumn(HWND window);
void ShowNameAndIdColumns(HWND window);
void ToggleHideNonClassDays(HWND window);
void SelectTerm(HWND window, int term);
void SetViewMode(HWND window, int view);
void SetZoomLevel(HWND window, int zoom);
void OpenUsersGuide(HWND window);
// After a class is opened: offers to move to the term that holds today.
void OfferMoveToTodaysTerm(HWND window);

// ---- Dialogs of the window ----

void InitOptionsPages(HWND window);
void ShowGradebookOptions(HWND window);
void CurveAssignmentCommand(HWND window);
void EditGlobalComments(HWND window);
void EditStudentComments(HWND window);
void EditFootnotes(HWND window);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Reports and printing ----

int OpenMultipleClassReport(HWND window);
// Report Options in the multiple-class report view: that report's own options dialog.
void EditMultipleReportOptions(HWND window);
