// The e-mail of student reports through the mail library: the four File menu commands that
// mail one kind of report to every student with an address, the report views' pop-up item
// that mails the report shown to its student, the one SMTP session each of them runs, and the
// SEND dialog that shows the progress. The commands, EmailReports and EmailStudentReport, are
// declared with the window's other exchange commands (app/exchange/exchange_services_win32.h). Windows
// tree only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "mail/api/quelto.h"

// The upper end of the SEND dialog's progress bar, set by the command before the dialog.
extern uint32_t gEmailProgressTotal;

// The session of the whole class: a message to each student with an address, in slot order,
// until the first that fails; its failure message names that student and how many reports
// were sent before. At the end, one message names the students whose addresses the server
// refused or the mail library took for no address.
void SendClassReportEmails(HWND dialog, int kind);
void SendStudentReportEmail(HWND dialog, int student, int kind);

// Composes and sends one student's message of the kind over the connected session: 0 sent,
// skipped, or not sent because no address of the student could be used (kept for the message
// at the end of the run); 1 failed (the failure shown).
int SendReportEmail(HWND dialog, QuelOpaqueSmtpSession session, int kind, int student);

// The failure box titled "Email Reports", from the action and the mail result code.
void ShowEmailError(HWND window, const char* action, int code);

INT_PTR CALLBACK SendDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
