// Stand-ins for the exchange services not written yet; each does nothing visible. The part
// that brings the real routine deletes its line here (see exchange_services_win32.h).
#include "app/exchange/exchange_services_win32.h"

void ExportToText(HWND) {}
void ExportToWeb(HWND) {}
void ExportToCalvex(HWND) {}
void ExportToLessonvault(HWND) {}
void ExportToTeacherWeb(HWND) {}
void SaveReportAsHtml(HWND, int) {}
void ImportText(HWND) {}
void ImportTextFileByPath(HWND, const char*) {}
void ToggleHotSync(HWND) {}
void CheckHotSyncRegistration(HWND) {}
void InitImportOptions(HWND) {}
void LoadHotSyncLibraries() {}
