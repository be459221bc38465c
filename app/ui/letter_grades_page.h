// Gradebook Options, Letter Grades page (CUTOFFS): the class's letter grades from the highest
// down with the lowest percent of each, three preset scales, and how grades are shown.
#pragma once

#include <windows.h>

INT_PTR CALLBACK CutoffsDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
