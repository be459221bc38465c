// The IMPORT dialog of File > Import and the open-file dialog record of the import. The
// command, ImportText, the start-up InitImportOptions and ImportTextFileByPath are declared
// with the window's other exchange commands (exchange_services_win32.h). Windows tree only.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "app/window_base/dialog_helpers.h"

extern OPENFILENAMEA gImportFileDialog;
extern const HelpTopicMap IMPORT_HELP_TOPICS[];

INT_PTR CALLBACK ImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's check boxes can be imported together: 1; else 0 after the refusal, in a box
// titled "Import" with the error icon.
int ValidateImportOptions(HWND dialog);
