// Scripted seams for the window tests: every call is recorded; pop-up menus and dialogs
// give queued answers (0 and FALSE once they run out) and show nothing, and the shell opens
// nothing. A page set-up that only asks for the printer's defaults, which shows nothing, goes
// to the system.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/ui/ui_seams.h"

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
    HWND CallHtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data) override;
    // Records the call and launches nothing.
    BOOL OpenWithShell(SHELLEXECUTEINFOA* info) override;

    std::vector<HelpCall> helpCalls;
    std::vector<ShellCall> shellCalls;
    std::deque<int> popupAnswers;
    int popupMenus = 0;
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

private:
    BOOL AnswerFileDialog(OPENFILENAMEA* dialog, bool save);
};

FakeUiSeams& TestUiSeams();
