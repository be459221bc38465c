// Scripted seams for the window tests: every call is recorded; pop-up menus and dialogs
// give queued answers (0 and FALSE once they run out) and show nothing, and the shell opens
// nothing. A page set-up that only asks for the printer's defaults, which shows nothing, goes
// to the system. A drag follows a script of pointer steps, one taken at each of its waits.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/window_base/ui_seams.h"

class FakeUiSeams : public UiSeams {
public:
    struct HelpCall {
        HWND caller;
        std::string file;   // "(null)" when no file was given
        UINT command;
        DWORD_PTR data;
    };

    // What an Open or Save As dialog was shown with.
    struct FileDialogCall {
        bool save;
        DWORD structSize;
        HWND owner;
        DWORD flags;
        std::string filter;       // the filter pairs, their zeros as '|'
        std::string defaultExtension;
        std::string initialFolder;
        std::string file;         // the file buffer's text when the dialog opened
        DWORD fileSize;
        DWORD titleSize;
    };

    // A pop-up menu's item: its id, text and state (MF_GRAYED, MF_CHECKED, MF_SEPARATOR).
    struct MenuItem {
        UINT id;
        std::string text;
        UINT state;
    };
    struct PopupCall {
        int x, y;   // screen coordinates
        UINT flags;
        HWND owner;
        std::vector<MenuItem> items;
    };

    // One step of a drag, taken when the drag next waits: the pointer moves to (x, y) in the
    // client area and the clock advances to ticks; then the step's action.
    enum StepAction {
        STEP_MOVE,
        STEP_RELEASE,        // the button comes up: WM_LBUTTONUP is posted to the window
        STEP_LOSE_CAPTURE,   // something else takes the mouse
        STEP_QUIT            // the program is asked to end (WM_QUIT posted)
    };
    struct PointerStep {
        int x, y;
        DWORD ticks;
        StepAction action;
    };

    // What a document was opened with through the shell.
    struct ShellCall {
        HWND owner;
        ULONG mask;
        std::string verb;   // "(null)" for the default action
        std::string file;
        int show;
    };

    void Reset();

    int ShowPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) override;
    BOOL ShowOpenFileDialog(OPENFILENAMEA* dialog) override;
    BOOL ShowSaveFileDialog(OPENFILENAMEA* dialog) override;
    BOOL ShowPrintDialog(PRINTDLGA* dialog) override;
    BOOL ShowPageSetupDialog(PAGESETUPDLGA* dialog) override;
    DWORD GetCommonDialogError() override;
    BOOL BrowseForFolder(BROWSEINFOA* info, char* path) override;
    HWND CallHtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data) override;
    POINT GetPointerPosition(HWND window) override;
    bool IsPrimaryButtonDown() override;
    DWORD GetTicks() override;
    void WaitForMessage(DWORD milliseconds) override;

    // Records the call and launches nothing.
    BOOL OpenWithShell(SHELLEXECUTEINFOA* info) override;

    std::vector<HelpCall> helpCalls;
    std::vector<ShellCall> shellCalls;
    std::deque<int> popupAnswers;
    int popupMenus = 0;
    std::vector<PopupCall> popupCalls;

    // The pointer (client coordinates of the window it is read for), the button and the
    // clock as the program reads them now, and the steps the next waits take; once they run
    // out a wait releases the button where the pointer is. waits counts the waits.
    POINT pointer = {};
    bool buttonDown = false;
    DWORD ticks = 1000;
    std::deque<PointerStep> pointerSteps;
    HWND pointerWindow = nullptr;   // where the release is posted
    int waits = 0;
    int fileDialogs = 0;
    std::vector<FileDialogCall> fileDialogCalls;
    // Paths the next file dialogs choose, in order; an empty path cancels. The chosen path
    // goes into the file buffer and its name into the title buffer.
    std::deque<std::string> fileDialogAnswers;
    int printDialogs = 0;
    // Answers of the print and page-setup dialogs (unset: cancelled), and the error code
    // the next GetCommonDialogError gives.
    std::function<BOOL(PRINTDLGA*)> printDialogAnswer;
    std::function<BOOL(PAGESETUPDLGA*)> pageSetupAnswer;
    DWORD commonDialogError = 0;
    // Folders the next folder browsers choose, in order; an empty one cancels. What each was
    // shown with: its text and flags, and the folder it was asked to preselect.
    std::deque<std::string> folderAnswers;
    struct FolderBrowserCall {
        std::string text;
        UINT flags;
        std::string preselected;
    };
    std::vector<FolderBrowserCall> folderBrowserCalls;

private:
    BOOL AnswerFileDialog(OPENFILENAMEA* dialog, bool save);
};

FakeUiSeams& TestUiSeams();
