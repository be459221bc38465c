// Reports > Multiple Class Report (command 107): the class files chosen in the class file
// dialog are read one after another with the class file reader into the class tables and
// merged into the multiple-class report, which the window then shows (view 12).
#pragma once

#include <windows.h>

// Returns 0, or non-zero when it stopped: a refused cell edit, the save prompt's Cancel or a
// failed save, or the file dialog's Cancel (the class shown before stays as it was).
int OpenMultipleClassReport(HWND window);

// Reads and merges every listed class (gReportClassPaths), then orders the report. The tables
// keep the last class read, unmodified; it keeps its path only when it was the last listed,
// else the class is untitled, so that a save never writes it over another class's file. True
// when the last listed class was read.
bool LoadReportClasses(HWND window);

// Leaving the report's view for another view: the class the tables hold (the last one the
// report read) is shown as itself, its grades worked out again, in a term of its own layout
// (the report's, else its saved one) with the categories of the term before when it has
// none, the passwords its file still holds moved to the store, with its own page set-up,
// fitted to the printer, in place of the report's, and under its own name. Called once gViewMode is the new view; the view, once laid out, then checks
// the class's HotSync registration as an open does.
void LeaveMultipleClassReport(HWND window);
