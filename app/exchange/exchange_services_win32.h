// The services of import, the exports, web publishing, e-mail of reports and HotSync that the
// window uses, and their state. Each command handler takes the main window, shows its own
// dialogs and messages and returns nothing the caller uses; the caller repaints afterwards as
// for any command. The commands not written yet have stand-ins (stand_ins_win32.cpp); the
// state is defined in exchange_state_win32.cpp and filled at start-up by InitExportState.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstdint>

void EditEmailServer(HWND window);
void EditEmailAddresses(HWND window);
void ExportToText(HWND window);
void ExportToWeb(HWND window);
void ExportToCalvex(HWND window);
void ExportToSchoolSpeak(HWND window);
void SaveToSchoolSpeak(HWND window);
void ExportToOnlineGrades(HWND window);
void ExportToSchoolCenter(HWND window);
void ExportToSchoolFusion(HWND window);
void ExportToLessonvault(HWND window);
void ExportToTeacherWeb(HWND window);
// The four Email commands; view is the report sent (7, 8, 9 or 11).
void EmailReports(HWND window, int view);
void EmailStudentReport(HWND window, int student, int view);
void SaveReportAsHtml(HWND window, int student);
void ImportText(HWND window);
void ImportTextFileByPath(HWND window, const char* path);
void ToggleHotSync(HWND window);
void CheckHotSyncRegistration(HWND window);
void InitImportOptions(HWND window);
void LoadHotSyncLibraries();

// 1 while the open class is registered for HotSync (hotsync_win32.cpp); the File menu
// titles its item by it.
extern uint32_t gHotSyncEnabled;

// Start-up of the export state below, with the main window as the dialogs' owner.
void InitExportState(HWND owner);

// 1 when the system's shell is version 5 or later, whose folder browser the web-site export
// may use; set by ProbeShellVersion at start-up.
extern uint32_t gShellVersion5;
void ProbeShellVersion();

// The save-file dialog record shared by the exports, filled once at start-up.
extern OPENFILENAMEA gExportFileDialog;

// The switches of the Export to Text dialog, one per check box; kept for the run, never
// saved with the class.
struct ExportSelection {
    uint32_t school;
    uint32_t subject;
    uint32_t term;
    uint32_t teacher;
    uint32_t studentNames;
    uint32_t studentIds;
    uint32_t comments;
    uint32_t emailAddresses;
    uint32_t assignmentDates;
    uint32_t assignmentNames;
    uint32_t categories;
    uint32_t pointsPossible;
    uint32_t scores;
    uint32_t examPercents;
    uint32_t examGrades;
    uint32_t termPercents;
    uint32_t termGrades;
    uint32_t semesterPercents;
    uint32_t semesterGrades;
    uint32_t yearPercents;
    uint32_t yearGrades;
    uint32_t tardies;
    uint32_t absences;
    uint32_t datesAndCodes;
    uint32_t studentIdAfterName;
};
extern ExportSelection gExportSelection;
// The delimiter of the text export is gTextExportFormat (export_writer.h).
extern uint32_t gHtmlExportMode;     // non-zero: the text export writes an HTML page
