// The right-click menu of the multiple-class report (view 12): print the pages of the merged
// student shown at the top of the window, or jump to any merged student's first page.
#pragma once

#include <windows.h>

// The menu at the click (client coordinates): "Print " + the top student's name + "..."
// (700), a separator (701), then each merged student in report order (702 upward). Nothing
// while the report has no merged student.
void ShowMultipleClassReportMenu(HWND window, int x, int y);
