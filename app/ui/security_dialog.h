// The SECURITY dialog of Gradebook > Gradebook Password: sets, changes or removes the class
// password. The class keeps only the password's hash; the old password must be given first.
#pragma once

#include <windows.h>

#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap SECURITY_HELP_TOPICS[];

// The command (71): the dialog over the main window.
void EditGradebookPassword(HWND window);

INT_PTR CALLBACK SecurityDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);


// The old-password field is offered only when the class has a password; the focus goes to
// the first field to fill.
void EnableSecurityItems(HWND dialog);

// Checks the old password and the two new ones and stores the new one's hash (an empty one
// removes the protection), undoable; non-zero when stored. A refusal shows its message and
// selects the field to correct. The typed texts are cleared from memory.
int SaveNewPassword(HWND dialog);
