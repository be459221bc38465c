// The Edit Email Server dialog (SERVER: the class's SMTP settings, defaults from the system's
// default mail account) and the Edit Email Addresses dialog (EMAILS: each student's
// recipients and blind copies). Their commands, EditEmailServer and EditEmailAddresses, are
// declared with the window's other exchange commands (app/exchange/exchange_services_win32.h). Windows
// tree only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/ui/dialog_helpers.h"

// The student slot whose addresses the EMAILS dialog shows.
extern uint32_t gEmailsDlgStudent;

// HKEY_CURRENT_USER key of the system's default mail account, read only.
extern const char SYSTEM_MAIL_ACCOUNT_KEY[];

extern const HelpTopicMap SERVER_HELP_TOPICS[];
extern const HelpTopicMap EMAILS_HELP_TOPICS[];

INT_PTR CALLBACK ServerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK EmailsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the SMTP settings from the default mail account: its server, port, user name and
// address, all four or none (a missing key or value changes nothing). Never a password.
void ReadSystemMailAccountDefaults();
