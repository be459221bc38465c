// Stand-ins for routines whose parts are not written yet; each does nothing visible. The
// part that brings the real routine deletes its line here (see stand_ins.h).
#include "app/ui/stand_ins.h"

// Mouse, selection and context menus
void HandleLeftButtonDown(HWND, LPARAM, WPARAM) {}
void HandleMouseMove(HWND, LPARAM, WPARAM) {}
void HandleRightButtonDown(HWND, LPARAM, WPARAM) {}
void HideFootnoteTooltip() {}

// Clipboard formats and the selection
void RegisterClipboardFormats() {}
void ClearRowColumnSelection(HWND) {}

// Edit, sort, display, term, view and zoom commands
void CutSelection(HWND) {}
void CopySelection(HWND) {}
void PasteSelection(HWND) {}
void DeleteSelection(HWND) {}
void FillDown(HWND) {}
void FillAcross(HWND) {}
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

