// Export to Lessonvault (Windows tree only); the command itself is declared with the other
// exchange services.
#pragma once

#include <windows.h>

// The proxy sign-in the user gave, offered again by the next export; kept in memory for the
// session only, never saved or logged.
extern char gProxyUserName[32];
extern char gProxyPassword[32];

// Makes gExportPath the day's temporary class file and opens it as gExportFile. 1 after the
// error was shown.
int CreateLessonvaultTempFile(HWND window);

// Posts the class file at gExportPath through qzv.dll from the program's folder, asks once
// for the proxy sign-in when the network wants one, and shows the service's answer.
void SendClassToLessonvault(HWND window);

// The PROXY dialog over gProxyUserName and gProxyPassword: 0 when the user confirmed, 1 when
// cancelled.
int AskProxyCredentials(HWND window);
INT_PTR CALLBACK ProxyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
