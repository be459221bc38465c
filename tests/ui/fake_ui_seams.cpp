/*
 * Answers the window code's menu, dialog, help and shell requests from queues and callbacks a test
 * fills, recording each request for later checks. Open and Save As share one path that logs the
 * dialog's setup and then writes the next queued path into the caller's buffers; print and
 * page-setup dialogs defer to optional callbacks.
 */
#include "tests/ui/fake_ui_seams.h"

#include <cstring>

// Pop-up records, folder answers and the pointer state are not cleared here.
void FakeUiSeams::Reset()
{
    helpCalls.clear();
    shellCalls.clear();
    popupAnswers.clear();
    popupMenus = fileDialogs = printDialogs = 0;
    printDialogAnswer = nullptr;
    pageSetupAnswer = nullptr;
    commonDialogError = 0;
    fileDialogCalls.clear();
    fileDialogAnswers.clear();
}

namespace {

// Joins a list of zero-ended strings, itself ended by a second zero, into one line:
// "Text\0*.txt\0\0" gives "Text|*.txt|"; null or an immediately empty list gives "".
std::string FilterText(const char* filter)
{
    std::string text;
    if (filter == nullptr)
        return text;
    while (*filter != 0) {
        text += filter;
        text += '|';
        filter += strlen(filter) + 1;
    }
    return text;
}

std::string TextOrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

}  // namespace

BOOL FakeUiSeams::AnswerFileDialog(OPENFILENAMEA* dialog, bool save)
{
    fileDialogs++;
    fileDialogCalls.push_back({save, dialog->lStructSize, dialog->hwndOwner, dialog->Flags,
                               FilterText(dialog->lpstrFilter), TextOrEmpty(dialog->lpstrDefExt),
                               TextOrEmpty(dialog->lpstrInitialDir), TextOrEmpty(dialog->lpstrFile),
                               dialog->nMaxFile, dialog->nMaxFileTitle});
    // The call is logged before this, so a cancelled dialog is recorded too.
    if (fileDialogAnswers.empty())
        return FALSE;
    std::string path = fileDialogAnswers.front();
    fileDialogAnswers.pop_front();
    // The path and its terminator must fit: with nMaxFile 10, a 10-character path is refused. An
    // empty path cancels but is still taken from the queue.
    if (path.empty() || path.size() >= dialog->nMaxFile)
        return FALSE;
    memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
    // The title is what follows the last backslash or slash ("C:\x\a.tbk" gives "a.tbk"); with no
    // title buffer, or one too small, it is skipped and the dialog still succeeds.
    size_t slash = path.find_last_of("\\/");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (dialog->lpstrFileTitle != nullptr && name.size() < dialog->nMaxFileTitle)
        memcpy(dialog->lpstrFileTitle, name.c_str(), name.size() + 1);
    return TRUE;
}

int FakeUiSeams::ShowPopupMenu(HMENU, UINT, int, int, HWND)
{
    popupMenus++;
    if (popupAnswers.empty())
        return 0;
    int answer = popupAnswers.front();
    popupAnswers.pop_front();
    return answer;
}

BOOL FakeUiSeams::ShowOpenFileDialog(OPENFILENAMEA* dialog)
{
    return AnswerFileDialog(dialog, false);
}

BOOL FakeUiSeams::ShowSaveFileDialog(OPENFILENAMEA* dialog)
{
    return AnswerFileDialog(dialog, true);
}

BOOL FakeUiSeams::ShowPrintDialog(PRINTDLGA* dialog)
{
    printDialogs++;
    return printDialogAnswer ? printDialogAnswer(dialog) : FALSE;
}

BOOL FakeUiSeams::ShowPageSetupDialog(PAGESETUPDLGA* dialog)
{
    // Asking for the printer's defaults shows nothing: the system answers.
    if (dialog->Flags & PSD_RETURNDEFAULT)
        return Win32UiSeams()->ShowPageSetupDialog(dialog);
    // Print and page-setup dialogs share one counter; requests for the defaults are not counted.
    printDialogs++;
    return pageSetupAnswer ? pageSetupAnswer(dialog) : FALSE;
}

DWORD FakeUiSeams::GetCommonDialogError()
{
    return commonDialogError;
}

HWND FakeUiSeams::CallHtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data)
{
    helpCalls.push_back({caller, file != nullptr ? file : "(null)", command, data});
    return nullptr;
}

BOOL FakeUiSeams::OpenWithShell(SHELLEXECUTEINFOA* info)
{
    shellCalls.push_back({info->hwnd, info->fMask, info->lpVerb != nullptr ? info->lpVerb : "(null)",
                          info->lpFile != nullptr ? info->lpFile : "", info->nShow});
    return TRUE;
}
