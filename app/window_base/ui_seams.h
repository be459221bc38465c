// The window code's seam for what blocks or depends on the machine: pop-up menus, the
// common file, print and page-setup dialogs, the shell's folder browser, HTML Help, documents
// opened by the shell, and the pointer, button and ticks that the drags follow. (The clock and
// message boxes go through the model's platform, app/model/platform.h, so there is one seam
// for each.)
// The program uses the real calls; tests install scripted answers and record the calls.
#pragma once

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shellapi.h>

// Commands of the HTML Help control that the program sends.
const UINT HH_DISPLAY_TOPIC_COMMAND = 0x0000;
const UINT HH_TP_HELP_CONTEXTMENU_COMMAND = 0x0010;
const UINT HH_TP_HELP_WM_HELP_COMMAND = 0x0011;
const UINT HH_INITIALIZE_COMMAND = 0x001C;
const UINT HH_UNINITIALIZE_COMMAND = 0x001D;

class UiSeams {
public:
    virtual ~UiSeams() = default;

    // TrackPopupMenu with TPM_RETURNCMD: the chosen item's id, 0 when none was chosen.
    virtual int ShowPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) = 0;

    virtual BOOL ShowOpenFileDialog(OPENFILENAMEA* dialog) = 0;
    virtual BOOL ShowSaveFileDialog(OPENFILENAMEA* dialog) = 0;
    virtual BOOL ShowPrintDialog(PRINTDLGA* dialog) = 0;
    virtual BOOL ShowPageSetupDialog(PAGESETUPDLGA* dialog) = 0;
    // CommDlgExtendedError of the last common dialog.
    virtual DWORD GetCommonDialogError() = 0;

    // SHBrowseForFolderA: TRUE with the chosen folder's path in path (MAX_PATH bytes);
    // FALSE when cancelled or the choice is no file-system folder.
    virtual BOOL BrowseForFolder(BROWSEINFOA* info, char* path) = 0;

    // HtmlHelpA of the HTML Help control; null (and nothing shown) when it is missing.
    virtual HWND CallHtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data) = 0;

    // What a drag follows between its messages: the pointer in the window's client
    // coordinates, whether the primary button is down, the tick count in milliseconds, and a
    // wait until a message arrives for the thread or the time has passed.
    virtual POINT GetPointerPosition(HWND window) = 0;
    virtual bool IsPrimaryButtonDown() = 0;
    virtual DWORD GetTicks() = 0;
    virtual void WaitForMessage(DWORD milliseconds) = 0;

    // ShellExecuteExA: opens a document with the program the system has for it.
    virtual BOOL OpenWithShell(SHELLEXECUTEINFOA* info) = 0;
};

// The seams in force for the process: the Win32 ones unless a test installed others.
UiSeams& CurrentUiSeams();

// Installs seams as the ones in force and returns the ones they replace.
UiSeams* SetCurrentUiSeams(UiSeams* seams);

// The process's one Win32 implementation.
UiSeams* Win32UiSeams();
