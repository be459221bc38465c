// The Edit Email Server dialog (SERVER: the class's SMTP settings, defaults from the system's
// default mail account) and the Edit Email Addresses dialog (EMAILS: each student's
// recipients and blind copies). Their commands, EditEmailServer and EditEmailAddresses, are
// declared with the window's other exchange commands (app/exchange/exchange_services_win32.h). Windows
// tree only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/window_base/dialog_helpers.h"

// The student slot whose addresses the EMAILS dialog shows.
extern uint32_t gEmailsDlgStudent;

// HKEY_CURRENT_USER key of the system's default mail account, read only.
extern const char SYSTEM_MAIL_ACCOUNT_KEY[];

extern const HelpTopicMap SERVER_HELP_TOPICS[];
extern const HelpTopicMap EMAILS_HELP_TOPICS[];

INT_PTR CALLBACK ServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EmailsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The first report page of the student in the student report views (Student Scores, Summary
// and Attendance), -1 in every other view.
int FirstReportPageOfStudent(int student);
// The index of the report page at the top of the window.
int ReportPageAtTop();
// The student of the report page at the top of the window in the student report views, 0 in
// the other views.
int StudentOfReportPageAtTop();
// The student a dialog over one student at a time shows first: the selected row in the grids,
// the student of the page at the top in the student report views, else the first; a selected
// row past the last student (an empty slot) gives the first, so that nothing is stored for a
// slot without a student.
int FirstEmailsStudent();

// Fills the SMTP settings from the default mail account: its server, port, user name and
// address, all four or none (a missing key or value changes nothing). Never a password.
void ReadSystemMailAccountDefaults();
