// A whole student row or assignment column on the system's clipboard, in the records of
// app/model/transfer_records.h under the formats of selection.h, and the moves of the grid
// that travel through the same records: a row or column dragged (moved or copied), and a
// seat dragged onto another.
#pragma once

#include <windows.h>

// The buffer's record in a new block on the clipboard, which then owns it: false, with the
// block freed, when the clipboard could not be opened or took nothing.
bool PutStudentOnClipboard(HWND window);
bool PutAssignmentOnClipboard(HWND window);

// The clipboard's record of the format into the buffer: false, with the buffer as it was,
// when the clipboard cannot be opened, holds no block of the format, or holds a block that
// is no sound record.
bool GetStudentFromClipboard(HWND window);
bool GetAssignmentFromClipboard(HWND window);

// A dragged row or column: taken from one slot (or copied from it) and put in before the
// slot it was dropped on, as counted after its removal. Saves the undo step; the caller
// recounts and repaints.
void MoveStudentRow(int from, int to, bool copy);
void MoveAssignmentColumn(int from, int to, bool copy);
// The slot a row dragged from one slot onto another lands in: a student no further than the
// end of the class's list as it stands without him (when moved) or with him (when copied),
// so that no student follows an empty slot. An empty row stays where it is.
int StudentDropSlot(int from, int to, bool copy);

// Seat 1 dragged onto seat 2: the two change places, unless seat 2 is hidden or unavailable.
// No undo step.
void SwapSeats(int row1, int column1, int row2, int column2);
