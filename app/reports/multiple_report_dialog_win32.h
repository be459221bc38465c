// Reports > Report Options in the multiple-class report: the MULTIPLE dialog for the school
// printed on the report's pages, its eight switches and the scale of printing (Windows tree
// only). The settings live in memory with the report; no class file carries them.
#pragma once

#include <windows.h>

#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap MULTIPLE_HELP_TOPICS[];

// After an undo step of the options (taken also when the dialog is cancelled), the MULTIPLE
// dialog; the Report Options command lays the view out and repaints afterwards.
void EditMultipleReportOptions(HWND window);

INT_PTR CALLBACK MultipleDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The scale typed, when it is acceptable (as in the Report Options dialog); 0 when refused,
// after the message, with the field selected.
unsigned ValidateMultipleReportScale(HWND dialog);
void ReadMultipleReportOptions(HWND dialog, unsigned scale);
