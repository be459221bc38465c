// Reports > Report Options: the REPORTS dialog for the class's report switches and the scale
// of printing, and the command around it (Windows tree only).
#pragma once

#include <windows.h>

#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap REPORTS_HELP_TOPICS[];

// Command 106: in the multiple-class report that report's own options; otherwise the REPORTS
// dialog after an undo step of the options. The view is laid out and repainted afterwards,
// whatever the dialog's outcome.
void EditReportOptions(HWND window);

INT_PTR CALLBACK ReportsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void InitReportsDialog(HWND dialog);
// OK: the scale is checked first; true when the options were stored and the dialog may end.
bool OnReportsOk(HWND dialog);
// The scale typed, when it is acceptable: 50 to 150 percent, at most 115 in portrait.
// Refused, the message is shown and the field selected; the result is 0.
unsigned ValidateReportScale(HWND dialog);
// The same check of the scale in the dialog's field, captioned "Report Options" as well.
unsigned ValidateScaleField(HWND dialog, int field);
void ReadReportOptions(HWND dialog, unsigned scale);
