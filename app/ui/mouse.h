// The left button and the pointer in the gradebook, the attendance grid and the seating
// chart: a click opens the editor on a field, selects a row or column and drags it (moving
// it, or copying it with Ctrl held at the press), sorts by a caption, or picks a seat up and
// drops it on another. Moves set the cursor by what lies under the pointer and show a
// score's footnote in the tracking tooltip. Report views ignore the left button.
#pragma once

#include <windows.h>

#include <cstdint>

// 1 while the footnote tooltip is shown.
extern uint32_t gTooltipShown;

// WM_LBUTTONDOWN and WM_MOUSEMOVE of the main window: the point in client coordinates, the
// key state (MK_CONTROL at the press makes a drag copy).
void HandleLeftButtonDown(HWND window, LPARAM point, WPARAM keys);
void HandleMouseMove(HWND window, LPARAM point, WPARAM keys);

// The cursor for where the pointer is now (after a view change); the arrow over the cell
// editor.
void RefreshCursor(HWND window);
void HideFootnoteTooltip();

// The drags, each with the mouse captured until the button is released. A drag whose
// capture is lost, whose button was released before it began (a message box of the click
// took the release), or that meets the program's end, changes nothing.
// A click on an attendance day's number: waits for the release.
void TrackColumnClick(HWND window);
// The selected row or column dropped on another: moved there, or copied.
void DragStudentRow(HWND window, int row, bool copy);
void DragAssignmentColumn(HWND window, int column, bool copy);
// A seat dropped on another: the two change places.
void DragSeat(HWND window, int seatRow, int seatColumn);

// A copy inserts a row or column, so the last one must be free (and a term holds one final
// exam): 1 allowed, 0 refused after a message.
int CanCopyStudentRow(HWND window);
int CanCopyAssignmentColumn(HWND window);
