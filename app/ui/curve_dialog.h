// Edit > Curve Assignment: the Curve dialog, which moves the highest, lowest and average
// scores of one assignment to new ones by a piecewise-linear map through the average, and the
// command around it.
#pragma once

#include <windows.h>

#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap CURVE_HELP_TOPICS[];

// Command 47: the selected column of the gradebook, or in the Assignment Scores report the
// assignment of the page at the top of the window.
void CurveAssignmentCommand(HWND window);

// The assignment slot of the current term can be curved; otherwise says why (owner window).
bool CheckAssignmentCurvable(HWND window, int slot);

// The dialog over assignment slot lParam of the current term.
INT_PTR CALLBACK CurveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
