// What a typed cell text means when its edit ends: one commit routine per field kind, the only
// place where typed grid values enter the class. A routine either refuses the text (its
// message, the editor left open with the text selected, result 1) or destroys the editor,
// stores what changed with its undo snapshot, brings grades and totals up to date, repaints,
// and for a move opens the edit of the neighbouring cell (result 0).
#pragma once

#include <windows.h>

#include "app/ui/cell_editor.h"

// text is the editor's text, trimmed; the routines may change it.
int CommitStudentId(HWND window, char* text, EditEndAction action);
int CommitStudentName(HWND window, char* text, EditEndAction action);
int CommitGradeOverride(HWND window, char* text, EditEndAction action);
int CommitAssignmentDate(HWND window, char* text, EditEndAction action);
int CommitAssignmentName(HWND window, char* text, EditEndAction action);
int CommitCategoryName(HWND window, char* text, EditEndAction action);
int CommitPointsPossible(HWND window, char* text, EditEndAction action);
int CommitScore(HWND window, char* text, EditEndAction action);
int CommitAttendanceCode(HWND window, char* text, EditEndAction action);
int CommitSchoolName(HWND window, char* text, EditEndAction action);
int CommitSubject(HWND window, char* text, EditEndAction action);
int CommitTeacher(HWND window, char* text, EditEndAction action);

// Tab and Shift+Tab from a score: the score of the next named assignment to the right or
// left of the edited one; with none the same cell opens again.
void MoveScoreEditRight(HWND window);
void MoveScoreEditLeft(HWND window);

// The one message that tells where the current term's final exams count, if any applies.
void WarnFinalExamTerm(HWND window);

// Gives text the first teacher category of the current term without a name (slots 0 to 9;
// Final Exams and Extra Credit are never given away) and stores its index in *category, the
// class marked modified and the edited assignment's undo step taken first. A category that
// assignments already count under keeps its weight and drops; a free one gets weight 1 and
// none. With none free *category is left as it is and the "Unable to add" message is shown.
void AddCategoryToOptions(HWND window, const char* text, int* category);
