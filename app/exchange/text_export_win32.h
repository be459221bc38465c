// The dialog EXPORT of File > Export to Text, and the save-file dialog every export of a
// single file shares. The commands themselves are declared with the other exchange services
// (exchange_services_win32.h).
#pragma once

#include <windows.h>

#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap EXPORT_HELP_TOPICS[];
extern const char TEXT_FILTER[];
extern const char CSV_FILTER[];
extern const char HTML_FILTER[];

// The boxes from the export switches, enabled and titled by the class's term layout and the
// current term; the format list at the current format.
void InitExportDialog(HWND dialog);
// The dialog's refusals over its boxes as they stand: the message, then the focus on the
// box; false when refused.
bool ValidateExportDialog(HWND dialog);
// Switches, format and separator from the dialog, in text mode.
void ReadExportDialog(HWND dialog);
INT_PTR CALLBACK ExportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The shared save-file dialog over gExportPath with the default name, filter and default
// extension; true when a file was chosen (then the documents folder is emptied, so later
// dialogs open where this one left off).
bool ChooseExportFile(HWND window, const char* defaultName, const char* filter,
                      const char* extension);
