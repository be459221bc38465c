// The services of import, the exports, web publishing, e-mail of reports and HotSync that the
// window uses, and their state. Each command handler takes the main window, shows its own
// dialogs and messages and returns nothing the caller uses; the caller repaints afterwards as
// for any command. The state is defined in exchange_state_win32.cpp and filled at start-up by
// InitExportState.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <cstdint>

#include "app/exchange/text_export.h"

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
// Before the Save As dialog: a class enabled for HotSync is told what becomes of HotSync for
// the original and the copy.
void WarnBeforeHotSyncCopy(HWND window);
// After a successful save (copy: by Save As): the class file now holds the class's id. A class
// enabled for HotSync under an id its file did not hold yet is registered now that it does,
// and the conduit installed (a failure is told, with window as the owner, and undoes the
// registration); a copy is not enabled.
void RegisterSavedHotSyncClass(HWND window, bool copy);
void InitImportOptions(HWND window);
void LoadHotSyncLibraries();

// 1 while the open class is registered for HotSync (hotsync_win32.cpp); the File menu
// titles its item by it.
extern uint32_t gHotSyncEnabled;

// Start-up of the export state below, with the main window as the dialogs' owner.
void InitExportState(HWND owner);

// 1 when the system's shell is version 5 or later, whose folder browser (with its New Folder
// button) the web-site export uses; set by ProbeShellVersion at start-up.
extern uint32_t gUseNewFolderBrowser;
void ProbeShellVersion();

// The save-file dialog record shared by the exports, filled once at start-up.
extern OPENFILENAMEA gExportFileDialog;

