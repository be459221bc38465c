// Reports > Assign Seats: the SEATING dialog for the chart's size and how to seat the
// students, and the command around it.
#pragma once

#include <windows.h>

#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap SEATING_HELP_TOPICS[];

// Command 105: the dialog, then on OK the chart takes its new size and the students are
// seated by the options chosen (one undo step).
void AssignSeats(HWND window);

INT_PTR CALLBACK SeatingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
