// The classes listed for the multiple-class report, read from their files one at a time
// into the class tables (Windows tree only).
#pragma once

#include <windows.h>

// Reads listed class index (gReportClassPaths) into the class tables, under its path in the
// long form and its file name as the class's title, which the password prompt names. True
// when read; false when the reader refused it (its message shown).
bool ReadReportClass(HWND window, int index);
