// Routines of the window's other parts that the main window, the menu command table and the
// layout already reach, declared here until each part is written. Every routine has a
// stand-in in stand_ins.cpp that does nothing visible; the part that owns a routine moves its
// declaration into its own header and deletes the stand-in.
#pragma once

#include <windows.h>

// ---- Dialogs of the window ----

void CurveAssignmentCommand(HWND window);
void EditGlobalComments(HWND window);
void EditStudentComments(HWND window);
void EditFootnotes(HWND window);
INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- The multiple-class report ----

// Its right-click menu, at the click in client coordinates.
void ShowMultipleClassReportMenu(HWND window, int x, int y);
