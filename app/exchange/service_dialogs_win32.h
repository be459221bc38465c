// The dialogs of the school service exports (CALVEX, FUSION, SCHOOLCTR, BASMATI, SPEAK, SAVETO,
// LESSONVAULT), one procedure driven by a table of what each dialog shows and stores, and the
// steps the service commands share (Windows tree only).
#pragma once

#include <windows.h>

#include "app/window_base/dialog_helpers.h"

extern const HelpTopicMap FUSION_HELP_TOPICS[];
extern const HelpTopicMap CALVEX_HELP_TOPICS[];
extern const HelpTopicMap SCHOOLCTR_HELP_TOPICS[];
extern const HelpTopicMap BASMATI_HELP_TOPICS[];
extern const HelpTopicMap SPEAK_HELP_TOPICS[];
extern const HelpTopicMap SAVETO_HELP_TOPICS[];
extern const HelpTopicMap LESSONVAULT_HELP_TOPICS[];

// Each shows the class's service settings and stores them on OK: the class ID, section and
// user name into the class (a change marks it modified), the password into the credential
// store (never marking the class modified).
INT_PTR CALLBACK FusionDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CalvexDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SchoolctrDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK BasmatiDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SpeakDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SavetoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LessonvaultDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The start of every service command: the grid selection cleared and the open cell edit
// committed. Non-zero when the edit refused its text and the command stops.
int BeginServiceCommand(HWND window);

// The first student with a name but no ID: message (information icon) titled title; the
// scan stops there. The export goes on either way.
void WarnStudentsWithoutId(HWND window, const char* message, const char* title);

// An untitled class: message (error icon) titled title, then Save As. True when the class
// has a file afterwards.
bool EnsureClassSaved(HWND window, const char* message, const char* title);

// The program's own folder with its closing backslash into folder (MAX_PATH bytes). False,
// after the system's message for why titled title, when it cannot be known: nothing is then
// taken from the current folder or the search path in its place.
bool FindProgramFolder(HWND window, char* folder, const char* title);

// A library that ships with the program, loaded by its full path in the program's folder
// (from FindProgramFolder); null when it can't be loaded (GetLastError says why).
HMODULE LoadProgramLibrary(const char* folder, const char* name);
