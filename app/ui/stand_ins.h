// Routines of the window's other parts that the main window, the menu command table and the
// layout already reach, declared here until each part is written. Every routine has a
// stand-in in stand_ins.cpp that does nothing visible; the part that owns a routine moves its
// declaration into its own header and deletes the stand-in.
#pragma once

#include <windows.h>

// ---- Sort, display, term, view and zoom commands ----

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

// ---- The multiple-class report ----

// Its right-click menu, at the click in client coordinates.
void ShowMultipleClassReportMenu(HWND window, int x, int y);
