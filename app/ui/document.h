// The document lifecycle: the commands that replace, store and close the one open class
// (New, Open by dialog, a recent file, a dropped file or the command line, Save, Save As,
// the prompt to save changes and Exit) and the window title that names the class.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include "app/model/document_names.h"  // gClassFileTitle, gDocumentsFolder

// The one dialog record shared by Open and Save As.
extern OPENFILENAMEA gClassFileDialog;

// Window creation: the documents folder, the class dialog, then the file of the command line.
void InitClassFileDialog(HWND window);

// File > New, and the end of every failed open. Non-zero when the user stopped it.
int NewClass(HWND window);

void OpenClassWithDialog(HWND window);
// Recent-file item entry (0 to 7) of the File menu.
void OpenRecentFile(HWND window, int entry);
// WM_DROPFILES.
void OpenDroppedFile(HWND window, HDROP drop);
// Start-up: a class file path opens the class, a path ending in ".tbq" is imported as text
// into a new untitled class, anything else is refused.
void OpenFileByPath(HWND window, const char* commandLine);

// The window title naming gClassFileTitle.
void SetTitleFromFileName(HWND window);

// The class in the tables has no file: a save asks for a name ("Untitled.tbk").
void MakeClassUntitled();

// The message for a file that is no class, captioned "Open"; the message box result.
int ShowNotAClassMessage(HWND window, const char* fileName);

// Offers to save a modified class before it is replaced or closed: 0 go on, non-zero stop
// (Cancel, or a save that failed or was cancelled: the changes are kept).
int ConfirmSaveChanges(HWND window);

// File > Save: 0 saved. An untitled class goes through Save As.
int SaveClass(HWND window);
// File > Save As: 0 saved; non-zero when the save failed or the dialog was cancelled.
int SaveClassAs(HWND window);

// File > Exit and WM_CLOSE: non-zero when the user stopped it and the window stays.
int ExitApplication(HWND window);

// What Exit asks before the class goes (the open edit ended, the offer to save), also asked
// when Windows logs off or shuts down: false when the teacher stopped it.
bool AgreeToEndSession(HWND window);

// What the program keeps across runs, saved on the way out: the zoom and the recent lists.
void SaveProgramSettings();
