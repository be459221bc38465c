#include "tests/ui/fake_ui_seams.h"

#include <cstring>

void FakeUiSeams::Reset()
{
    helpCalls.clear();
    shellCalls.clear();
    popupAnswers.clear();
    popupMenus = fileDialogs = printDialogs = 0;
    popupCalls.clear();
    pointer = POINT{};
    buttonDown = false;
    ticks = 1000;
    pointerSteps.clear();
    pointerWindow = nullptr;
    waits = 0;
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

int FakeUiSeams::ShowPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    popupMenus++;
    PopupCall call = {x, y, flags, owner, {}};
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        char text[256] = "";
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = sizeof text;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item);
        // A separator is a separator, whatever state the system gives it.
        UINT state = item.fType & MFT_SEPARATOR
                         ? MF_SEPARATOR
                         : (item.fState & MFS_GRAYED ? MF_GRAYED : 0) |
                               (item.fState & MFS_CHECKED ? MF_CHECKED : 0);
        call.items.push_back({item.wID, text, state});
    }
    popupCalls.push_back(call);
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

POINT FakeUiSeams::GetPointerPosition(HWND)
{
    return pointer;
}

bool FakeUiSeams::IsPrimaryButtonDown()
{
    return buttonDown;
}

DWORD FakeUiSeams::GetTicks()
{
    return ticks;
}

void FakeUiSeams::WaitForMessage(DWORD)
{
    waits++;
    PointerStep step = {pointer.x, pointer.y, ticks, STEP_RELEASE};
    if (!pointerSteps.empty()) {
        step = pointerSteps.front();
        pointerSteps.pop_front();
    }
    pointer = POINT{step.x, step.y};
    ticks = step.ticks;
    switch (step.action) {
    case STEP_MOVE:
        break;
    case STEP_RELEASE:
        buttonDown = false;
        PostMessageA(pointerWindow, WM_LBUTTONUP, 0, MAKELPARAM(step.x, step.y));
        break;
    case STEP_LOSE_CAPTURE:
        ReleaseCapture();
        break;
    case STEP_QUIT:
        PostQuitMessage(3);
        break;
    }
}

BOOL FakeUiSeams::OpenWithShell(SHELLEXECUTEINFOA* info)
{
    shellCalls.push_back({info->hwnd, info->fMask, info->lpVerb != nullptr ? info->lpVerb : "(null)",
                          info->lpFile != nullptr ? info->lpFile : "", info->nShow});
    return TRUE;
}
