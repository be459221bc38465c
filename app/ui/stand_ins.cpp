// Stand-ins for routines whose parts are not written yet; each does nothing visible. The
// part that brings the real routine deletes its line here (see stand_ins.h).
#include "app/ui/stand_ins.h"

// Sort, display, term, view and zoom commands
void SortStudentsById(HWND) {}
void SortStudentsByName(HWND) {}
void SortStudentsByGrade(HWND) {}
void SortAssignmentsByDate(HWND) {}
void SortAssignmentsByName(HWND) {}
void SortAssignmentsByCategory(HWND) {}
void GenerateRandomIds(HWND) {}
void ShowIdColumn(HWND) {}
void ShowNameColumn(HWND) {}
void ShowNameAndIdColumns(HWND) {}
void ToggleHideNonClassDays(HWND) {}
void SelectTerm(HWND, int) {}
void SetViewMode(HWND, int) {}
void SetZoomLevel(HWND, int) {}
void OpenUsersGuide(HWND) {}
void OfferMoveToTodaysTerm(HWND) {}

// Dialogs of the window
void InitOptionsPages(HWND) {}
void ShowGradebookOptions(HWND) {}
void CurveAssignmentCommand(HWND) {}
void EditGlobalComments(HWND) {}
void EditStudentComments(HWND) {}
void EditFootnotes(HWND) {}
INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The multiple-class report
void ShowMultipleClassReportMenu(HWND, int, int) {}
