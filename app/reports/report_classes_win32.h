// The classes listed for the multiple-class report, read from their files one at a time
// into the class tables (Windows tree only).
#pragma once

#include <windows.h>

// Reads listed class index (gReportClassPaths) into the class tables, under its path in the
// long form and its file name as the class's title, which the password prompt names. True
// when read; false when the reader refused it (its message shown).
bool ReadReportClass(HWND window, int index);

// Reads and merges every listed class, then sorts the report. Each class is read twice:
// first every one to note its students, then again to merge them, so that whom a student
// without an ID joins does not depend on the order of the classes; each password is asked
// once, and a class refused the first time is not read again. Sets gReportClassMerged. True
// when the last listed class was read: the tables hold it, under its path.
bool ReadAndMergeReportClasses(HWND window);
