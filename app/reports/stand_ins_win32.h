// Routines of the report views that the window and the Report Options command already reach,
// declared here until their part is written. Every routine has a stand-in in
// stand_ins_win32.cpp that does nothing visible; the part that owns a routine moves its
// declaration into its own header and deletes the stand-in.
#pragma once

#include <windows.h>

// The multiple-class report: opening it, and its own options dialog.
int OpenMultipleClassReport(HWND window);
void EditMultipleReportOptions(HWND window);
