// Routines of the window's other parts that the main window, the menu command table and the
// layout already reach, declared here until each part is written. Every routine has a
// stand-in in stand_ins.cpp that does nothing visible; the part that owns a routine moves its
// declaration into its own header and deletes the stand-in.
#pragma once

#include <windows.h>

// ---- The multiple-class report ----

// Its right-click menu, at the click in client coordinates.
void ShowMultipleClassReportMenu(HWND window, int x, int y);
