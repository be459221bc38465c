// The class files of tests/fixtures as the window tests open them, and what the tests know
// of algebra_period2.tbk (written by tests/tools/grid_fixtures.py, which lists its contents).
#pragma once

#include <windows.h>

#include "app/model/view_mode.h"

// Reads the fixture into the class tables and lays the current view out for it, as opening
// a class does: its saved term, grades and attendance totals, the grid's last column, the
// scroll bars from the top left. Fails the test when the file is refused.
void OpenFixtureClass(HWND window, const char* fileName);
// The same for a class file anywhere (a path as the program sees it).
void OpenClassAt(HWND window, const char* path);

// The generated 250-student class of the report tests (ROSTER_CLASS), opened as opening a
// class does, its page set-up pushed to the printer; and the same for another class that
// tests/tools/report_fixtures.py generates, by its name.
void OpenRosterClass(HWND window);
void OpenGeneratedClass(HWND window, const char* name);

// A report view chosen as the Reports menu chooses it.
void ShowReportView(HWND window, ViewMode view);

const char ALGEBRA_CLASS[] = "algebra_period2.tbk";
const int ALGEBRA_STUDENTS = 11;        // slots 0 to 10; slot 11 is empty
const int ALGEBRA_DROPPED_SLOT = 12;    // named, after the empty slot
const int ALGEBRA_LOCKED_STUDENT = 3;   // locked at 92.5 in the first quarter
const int ALGEBRA_UNNAMED_SLOT = 5;     // the first quarter's first unnamed assignment
const int ALGEBRA_LABOR_DAY = 7;        // day slot of the one non-school day

// The algebra class as a program that keeps a student whose name was cleared writes it: the
// students of two slots keep everything under an empty name, between named students, beside
// the fixture's empty slot. Fischer (ALGEBRA_NAMELESS_WITH_ID) keeps her ID, scores and
// footnote mark, attendance mark, two comments, addresses and a locked grade; Ivanova
// (ALGEBRA_NAMELESS_WITHOUT_ID) her scores and an attendance mark, her ID cleared too.
// tests/tools/check_edited_classes.py knows the same. Written to path by the class file
// writer; the class tables hold the class afterwards, not modified.
void WriteAlgebraWithNamelessStudents(HWND window, const char* path);
const int ALGEBRA_NAMELESS_WITH_ID = 5;
const int ALGEBRA_NAMELESS_WITHOUT_ID = 8;
