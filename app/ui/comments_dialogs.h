// Edit > Edit Global Comments and Edit > Edit Student Comments: the term's comments printed
// before and after every student's comment (GLOBAL), and each student's comment of the term
// (STUDENT); both can copy what was typed into the later terms.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/window_base/dialog_helpers.h"

// The student slot whose comment the STUDENT dialog shows.
extern uint32_t gCommentStudent;

extern const HelpTopicMap GLOBAL_HELP_TOPICS[];
extern const HelpTopicMap STUDENT_HELP_TOPICS[];

// Command 57: the GLOBAL dialog, one undo step on OK.
void EditGlobalComments(HWND window);
// Command 58: the STUDENT dialog on the student of the selected row or of the report page at
// the top; one undo step for all that the dialog stores.
void EditStudentComments(HWND window);

INT_PTR CALLBACK GlobalDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StudentDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// In the student report views: scrolls the window to the first page of gCommentStudent.
void ScrollToStudentPage(HWND window);
