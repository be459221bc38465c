/*
 * Test helpers that load class files into the application's global state and refresh the window,
 * so UI and report tests start from a known class. OpenClassAt does the shared work: it sets the
 * global path, reads the file, takes the current term from the header, recomputes grades and
 * attendance, then resets scrolling, relays out and repaints. The other open helpers build a path,
 * call it, and some also apply the class page settings.
 */
#include "tests/ui/class_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/model/calendar.h"
#include "app/model/class_file_win32.h"
#include "app/model/class_tables.h"
#include "app/model/grade_engine.h"
#include "app/model/text_utils.h"
#include "app/reports/page_setup_win32.h"
#include "app/ui/grid_layout.h"
#include "app/ui/grid_paint.h"
#include "app/ui/view_commands.h"
#include "tests/reports/report_view_fixture.h"

void OpenFixtureClass(HWND window, const char* fileName)
{
    CopyStringSafe(gClassPath, FIXTURE_DIR "\\");
    AppendStringSafe(gClassPath, fileName);
    OpenClassAt(window, gClassPath);
}

void OpenClassAt(HWND window, const char* path)
{
    CopyStringSafe(gClassPath, path);
    // ASSERT_EQ in a void function returns on failure, so none of the refresh steps run after a
    // failed read.
    ASSERT_EQ(ReadClassFile(window), 0) << gClassPath;
    // The current term is the high byte of displayFlags; for example, 0x0302 gives term 3.
    gCurrentTerm = static_cast<int16_t>(gClassHeader.displayFlags >> 8);
    RecountScoresAndGrades();
    ComputeAttendanceTotals();
    ResetScrollPosition();
    UpdateViewLayout(window);
    UpdateGridColumnLimit(window);
    RepaintWindow(window);
}

void WriteAlgebraWithNamelessStudents(HWND window, const char* path)
{
    OpenFixtureClass(window, ALGEBRA_CLASS);
    const int fischer = ALGEBRA_NAMELESS_WITH_ID, ivanova = ALGEBRA_NAMELESS_WITHOUT_ID;
    CopyStringSafe(gStudentComments[fischer][0], "Anna asks good questions in class.");
    CopyStringSafe(gStudentComments[fischer][2], "Keep up the steady work.");
    CopyStringSafe(gStudentEmails[fischer].recipients, "anna.fischer@example.org");
    CopyStringSafe(gStudentEmails[fischer].blindCopies, "guardian@example.org");
    gStudents[fischer].gradeOverride[1] = 880;
    gAttendance[ivanova][3] = 0;   // "Ab" on the fourth day
    memset(gStudents[ivanova].id, 0, sizeof gStudents[ivanova].id);
    // Totals are recomputed before the names are cleared, so the written file carries the edited
    // comments, override and absence.
    RecountScoresAndGrades();
    ComputeAttendanceTotals();
    memset(gStudents[fischer].name, 0, sizeof gStudents[fischer].name);
    memset(gStudents[ivanova].name, 0, sizeof gStudents[ivanova].name);
    CopyStringSafe(gClassPath, path);
    ASSERT_EQ(WriteClassFile(window), 0) << path;
    // Clearing the flag makes later steps see the class as unchanged after the write.
    gClassModified = 0;
}

void OpenRosterClass(HWND window)
{
    OpenClassAt(window, ROSTER_CLASS);
    ApplyClassPageSettings(window);
    ASSERT_EQ(CountStudents(), ROSTER_STUDENTS);
    ASSERT_EQ(gCurrentTerm, ROSTER_CURRENT_TERM);
}

void OpenGeneratedClass(HWND window, const char* name)
{
    // For example, name "midterm" gives REPORT_FIXTURE_DIR\midterm.tbk.
    std::string path = std::string(REPORT_FIXTURE_DIR "\\") + name + ".tbk";
    OpenClassAt(window, path.c_str());
    ApplyClassPageSettings(window);
}

void ShowReportView(HWND window, ViewMode view)
{
    SetViewMode(window, view);
}
