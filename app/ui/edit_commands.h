// The Edit menu's Cut, Copy, Paste, Delete, Fill Down and Fill Across (commands 41 to 46).
// They act on what the user has in hand: the text of an open cell editor, a whole student row
// selected by its label, or in the gradebook a whole assignment column selected by its
// number. Rows and columns travel over the clipboard (clipboard.h), so they move between
// classes; the fills copy one score or attendance code into the cells below or to the right
// of the edited one. Every change saves its undo step first. The menu calls them without
// ending the open edit or clearing the selection.
#pragma once

#include <windows.h>

void CutSelection(HWND window);
void CopySelection(HWND window);
// A row or column goes in before the selected one, which moves on by one slot with all
// after it; a row no further down than the first empty one.
void PasteSelection(HWND window);
// A selected column is emptied in place, the others keeping their slots; a selected row is
// taken out as Cut takes it, the rows after it moving up.
void DeleteSelection(HWND window);

// From an edit open on a score (gradebook) or an attendance code (attendance grid); the
// attendance grid's fills are the two below.
void FillDown(HWND window);
void FillAcross(HWND window);
void FillDownAttendance(HWND window);
// Days that are no class days keep what they have.
void FillAcrossAttendance(HWND window);

// Whether the last slot, which an insertion pushes out, is free; otherwise the message that
// names who is in it, and 0.
int CheckLastStudentSlotFree(HWND window);
int CheckLastAssignmentSlotFree(HWND window);
// The same question for any insertion: lastName the last slot's name, place "row" or
// "column", what is being done ("pasting", "copying") and the message's caption.
int CheckLastSlotFree(HWND window, const char* lastName, const char* place, const char* doing,
                      const char* caption);

// After a paste: one warning when the pasted scores do not fit this class's assignments or
// students. The paste stays.
void CheckPastedStudentScores(HWND window, int row);
