// The selection of the grids and the drop target of a drag, and the clipboard formats of
// copied rows and columns.
#pragma once

#include <windows.h>

#include <cstdint>

// The selected student row and assignment column (in the attendance grid a day column, in
// the seating chart the picked seat's row and column); -1 for none.
extern int32_t gSelectedStudent;
extern int32_t gSelectedAssignment;
// The row, column or seat under the pointer during a drag; -1 for none.
extern int32_t gDropTargetRow;
extern int32_t gDropTargetColumn;

// The ids of the formats "Tallowbrook Student" and "Tallowbrook Assignment".
extern UINT gStudentClipboardFormat;
extern UINT gAssignmentClipboardFormat;

// Registers the two formats by name with the system, once the window exists.
void RegisterClipboardFormats();

// What every command does first: the selected row and column are no longer selected, and
// the grid shows it.
void ClearRowColumnSelection(HWND window);
