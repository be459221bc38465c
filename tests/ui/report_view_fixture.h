// What the report-view and printing tests share: the generated 250-student class
// (tests/tools/report_fixtures.py), a report view laid out as the window shows it, one page
// drawn into a metafile, and the student names found among a page's texts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/model/view_mode.h"
#include "tests/ui/paint_recording.h"

const char ROSTER_CLASS[] = REPORT_FIXTURE_DIR "\\roster_250.tbk";
const int ROSTER_STUDENTS = 250;
const int ROSTER_CURRENT_TERM = 1;

// Opens the roster as opening a class does, its page set-up pushed to the printer.
void OpenRosterClass(HWND window);

// The view laid out and its scroll bars set, as the view commands leave it.
void ShowReportView(HWND window, ViewMode view);

// One page of the current report view as the screen's painter draws it at (0, 0).
PaintRecording RecordReportPage(int page);

// The texts that are names of the class's students, in drawing order.
std::vector<std::string> StudentNamesIn(const PaintRecording& page);

// The class's students in table order.
std::vector<std::string> StudentNamesInTableOrder();

// Class-list rows a page of the layout in force has room for, from the report font's own
// metrics on dc: (page height - 10 lines - both margins) / line height.
int MeasuredClassListRows(HDC dc);
