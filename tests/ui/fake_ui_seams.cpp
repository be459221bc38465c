#include "tests/ui/fake_ui_seams.h"

#include <cstring>

void FakeUiSeams::Reset()
{
    helpCalls.clear();
    popupAnswers.clear();
    popupMenus = fileDialogs = printDialogs = 0;
    printDialogAnswer = nullptr;
    pageSetupAnswer = nullptr;
    commonDialogError = 0;
    fileDialogCalls.clear();
    fileDialogAnswers.clear();
    folderAnswers.clear();
    folderBrowserCalls.clear();
}

namespace {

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
    if (fileDialogAnswers.empty())
        return FALSE;
    std::string path = fileDialogAnswers.front();
    fileDialogAnswers.pop_front();
    if (path.empty() || path.size() >= dialog->nMaxFile)
        return FALSE;
    memcpy(dialog->lpstrFile, path.c_str(), path.size() + 1);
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
    printDialogs++;
    return pageSetupAnswer ? pageSetupAnswer(dialog) : FALSE;
}

DWORD FakeUiSeams::GetCommonDialogError()
{
    return commonDialogError;
}

BOOL FakeUiSeams::BrowseForFolder(BROWSEINFOA* info, char* path)
{
    FolderBrowserCall call = {info->lpszTitle != nullptr ? info->lpszTitle : "", info->ulFlags,
                              ""};
    // The browser's initialisation asks the callback what to preselect.
    if (info->lpfn != nullptr) {
        struct Recorder {
            static LRESULT CALLBACK Window(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam)
            {
                if (message == BFFM_SETSELECTIONA && wParam == TRUE && lParam != 0)
                    *reinterpret_cast<std::string*>(GetWindowLongPtrA(window, GWLP_USERDATA)) =
                        reinterpret_cast<const char*>(lParam);
                return DefWindowProcA(window, message, wParam, lParam);
            }
        };
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Recorder::Window;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "FakeFolderBrowser";
        RegisterClassA(&windowClass);
        HWND browser = CreateWindowA("FakeFolderBrowser", "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, windowClass.hInstance, nullptr);
        SetWindowLongPtrA(browser, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&call.preselected));
        info->lpfn(browser, BFFM_INITIALIZED, 0, info->lParam);
        DestroyWindow(browser);
    }
    folderBrowserCalls.push_back(call);
    if (folderAnswers.empty())
        return FALSE;
    std::string answer = folderAnswers.front();
    folderAnswers.pop_front();
    if (answer.empty())
        return FALSE;
    lstrcpynA(path, answer.c_str(), MAX_PATH);
    return TRUE;
}

HWND FakeUiSeams::CallHtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data)
{
    helpCalls.push_back({caller, file != nullptr ? file : "(null)", command, data});
    return nullptr;
}
