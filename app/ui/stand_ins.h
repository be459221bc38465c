// Routines of the window's other parts that the main window, the menu command table and the
// layout already reach, declared here until each part is written. Every routine has a
// stand-in in stand_ins.cpp that does nothing visible; the part that owns a routine moves its
// declaration into its own header and deletes the stand-in.
#pragma once

#include <windows.h>

// ---- Mouse, selection and context menus (state in selection.h) ----

void HandleLeftButtonDown(HWND window, LPARAM point, WPARAM keys);
void HandleMouseMove(HWND window, LPARAM point, WPARAM keys);
void HandleRightButtonDown(HWND window, LPARAM point, WPARAM keys);
void HideFootnoteTooltip();

// ---- Clipboard formats and the selection ----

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
