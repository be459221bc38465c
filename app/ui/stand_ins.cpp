// Stand-ins for routines whose parts are not written yet; each does nothing visible. The
// part that brings the real routine deletes its line here (see stand_ins.h).
#include "app/ui/stand_ins.h"

// Dialogs of the window
void CurveAssignmentCommand(HWND) {}
void EditGlobalComments(HWND) {}
void EditStudentComments(HWND) {}
void EditFootnotes(HWND) {}
INT_PTR CALLBACK AboutDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The multiple-class report
void ShowMultipleClassReportMenu(HWND, int, int) {}
