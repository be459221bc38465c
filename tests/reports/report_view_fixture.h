// What the report-view tests share: the classes that tests/tools/report_fixtures.py generates,
// with the figures it works out for them, and the classes of tests/fixtures read as opening a
// class reads them, a report view laid out as the screen shows it (without the main window),
// one page drawn into a metafile, and the student names and lines of text found on a page.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/model/view_mode.h"
#include "tests/ui/paint_recording.h"

const char ROSTER_CLASS[] = REPORT_FIXTURE_DIR "\\roster_250.tbk";
const int ROSTER_STUDENTS = 250;
const int ROSTER_CURRENT_TERM = 1;

// The per-student reports' class (30 students, every report block on) and the Class
// Summary's (100 students, more category columns than a page is wide), by their names.
const char PROGRESS_FIXTURE[] = "progress_30";
const int PROGRESS_STUDENTS = 30;
const char SUMMARY_FIXTURE[] = "summary_100";
const int SUMMARY_STUDENTS = 100;

// Each test starts as the window does when it is created: the scripted platform reset, the
// printer's page set-up taken, and a new class on its first term.
class ReportViewTest : public testing::Test {
protected:
    void SetUp() override;
};

// Reads the class file at path into the tables as opening it does: its saved term, grades
// and attendance totals, and its page set-up pushed to the printer. Fails the test when the
// file is refused.
void ReadReportClass(const char* path);
// The same for the roster, and for a class of tests/fixtures by its file name.
void ReadRosterClass();
void ReadFixtureClass(const char* fileName);
// The same for a generated class by its name.
void ReadGeneratedClass(const char* name);

// The figures report_fixtures.py wrote for a generated class: one record a line, its fields
// (kind first) as they were separated by tabs.
typedef std::vector<std::string> Figure;
std::vector<Figure> ReadExpectedFigures(const char* name);
// The records of one kind, without the kind.
std::vector<Figure> FiguresOf(const std::vector<Figure>& figures, const std::string& kind);

// The view laid out on the screen's DC as the window lays it out at the smallest zoom: the
// screen's font set and metrics, the report page and its margins, the report's height.
void LayOutReportView(ViewMode view);

// Width of text in the report font on the screen's DC, where the grid and the report views
// measure it.
int ScreenTextWidth(const char* text);

// One page of the current report view as the screen's painter draws it at (0, 0).
PaintRecording RecordReportPage(int page);

// The texts that are names of the class's students, in drawing order.
std::vector<std::string> StudentNamesIn(const PaintRecording& page);

// The class's students in table order.
std::vector<std::string> StudentNamesInTableOrder();

// Class-list rows a page of the layout in force has room for, from the report font's own
// metrics on dc: (page height - 10 lines - both margins) / line height.
int MeasuredClassListRows(HDC dc);

// Texts drawn on the line of y (within a pixel), left to right, and the texts themselves
// without the blanks around them, empty ones left out.
std::vector<const RecordedText*> LineAt(const PaintRecording& page, int y);
std::vector<std::string> TrimmedTexts(const std::vector<const RecordedText*>& texts);
