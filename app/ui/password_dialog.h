// The PASSWORD dialog: the password of a protected class, asked before the class file
// readers replace the open class with it (the prompt behind gPasswordPrompt of
// app/model/class_password.h).
#pragma once

#include <windows.h>

#include "app/model/platform.h"
#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap PASSWORD_HELP_TOPICS[];

// Non-zero when the class being opened (gOpenedPasswordHash) may be opened: the password
// accepted last in this run has its hash, or the dialog, titled with the file's name
// (gClassFileTitle), was ended by the right password. The program installs it as gPasswordPrompt.
int PromptForPassword(OwnerWindow owner);

INT_PTR CALLBACK PasswordDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// OK: true (the dialog ends with 1) for the right password; a wrong one is refused with a
// message and the field selected for another try.
bool OnPasswordOk(HWND dialog);

// Non-zero when the typed password (cut to 15 characters) has the hash of the class being
// opened; it is then remembered (as its hash) for the next class. The typed text is cleared
// from memory.
int CheckTypedPassword(HWND dialog);
