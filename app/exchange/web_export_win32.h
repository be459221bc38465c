// The dialogs and folder of File > Export to Web; the command itself is declared with the
// other exchange services (exchange_services_win32.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/window_base/dialog_helpers.h"

// The FOLDERS dialog's "Create a new folder for this web site", kept for the run.
extern uint32_t gCreateWebFolder;

extern const char PROGRAM_KEY[];
extern const char WEB_PATH_VALUE[];
extern const HelpTopicMap WEBSITE_HELP_TOPICS[];
extern const HelpTopicMap FOLDERS_HELP_TOPICS[];

// "Path" under the program's key into gExportPath, read bounded and terminated; false (and
// gExportPath unchanged) when there is none.
bool ReadWebSitePath();
// gExportPath as "Path" under the open key, with its terminating zero.
void StoreWebSitePath(HKEY key);

INT_PTR CALLBACK WebsiteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FoldersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The folder of a web site into gExportPath: the shell's browser (which stores "Path") when
// the shell has one with a New Folder button, else dialog FOLDERS. Non-zero when chosen.
int ChooseWebSiteFolder(HWND window);
int BrowseWebSiteFolder(HWND window);
// Creates the chosen folder when asked (one already there is used after the teacher agrees),
// then ends gExportPath with "\". Non-zero to go on.
int CreateWebSiteFolder(HWND window);

// The multiple-class report's site, one for all its classes but those the report left out
// for another school year. Each class is read first for its folder and its students who get
// no page (warned about as a single class's are); then the names question, the root folder
// (refused, with nothing more asked or written, when a student page below it would pass the
// path limit), and a question for the root and each class folder that holds another site's
// files, where No ends the export with nothing written; then the root's fixed files, each class read
// again and written into its folder, and an index page per merged student.
// WriteMultiClassWebSiteRoot (classFolders: each listed class's folder, empty for one not
// read or left out) returns 0 to go on; WriteClassWebFolder 0 written or nothing to write,
// 1 the class was passed over (shown).
void ExportClassesToWeb(HWND window);
int WriteMultiClassWebSiteRoot(HWND window, const std::vector<std::string>& classFolders);
int WriteClassWebFolder(HWND window, const char* folder);
