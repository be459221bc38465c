/*
 * Implements UiSeams for Win32 and holds the slot of the seams in force. Each method is a thin
 * call to the matching system function, except HTML Help, which is loaded on the first
 * CallHtmlHelp. That load finds the control's registered server path, expands its environment
 * variables, loads it, falls back to the bare library name, and caches the entry point, or null,
 * for all later calls. The one Win32 instance is a function-local static, and the slot is given it
 * when the slot is constructed; SetCurrentUiSeams swaps it.
 */
#include "app/window_base/ui_seams.h"

#include "app/model/seam_slot.h"

namespace {

// The HTML Help control is found through its registered class, as the system's own
// help viewer finds it, and loaded on first use.
const char HTML_HELP_SERVER_KEY[] =
    "CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

typedef HWND(WINAPI* HtmlHelpProc)(HWND, LPCSTR, UINT, DWORD_PTR);

HtmlHelpProc LoadHtmlHelp()
{
    char path[MAX_PATH] = {};
    // The buffer is zeroed and its last byte held back, so the path stays terminated even when the
    // value fills the rest.
    LONG size = sizeof path - 1;
    HMODULE library = nullptr;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, HTML_HELP_SERVER_KEY, path, &size) == ERROR_SUCCESS &&
        path[0] != 0) {
        char expanded[MAX_PATH] = {};
        DWORD length = ExpandEnvironmentStringsA(path, expanded, sizeof expanded);
        // The result counts the terminator; 0 means failure and a value above the buffer size
        // means it was too small, so only a complete expansion is loaded.
        if (length > 0 && length <= sizeof expanded)
            library = LoadLibraryA(expanded);
    }
    if (library == nullptr)
        library = LoadLibraryA("hhctrl.ocx");
    if (library == nullptr)
        return nullptr;
    // The entry point is null when the library lacks HtmlHelpA; the library is never freed either
    // way.
    return reinterpret_cast<HtmlHelpProc>(
        reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpA")));
}

class Win32UiSeamsImpl : public UiSeams {
public:
    int ShowPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner) override
    {
        // TPM_RETURNCMD is always added, so the chosen id comes back as the result instead of as a
        // WM_COMMAND to the owner.
        return TrackPopupMenu(menu, flags | TPM_RETURNCMD, x, y, 0, owner, nullptr);
    }

    BOOL ShowOpenFileDialog(OPENFILENAMEA* dialog) override { return GetOpenFileNameA(dialog); }
    BOOL ShowSaveFileDialog(OPENFILENAMEA* dialog) override { return GetSaveFileNameA(dialog); }
    BOOL ShowPrintDialog(PRINTDLGA* dialog) override { return PrintDlgA(dialog); }
    BOOL ShowPageSetupDialog(PAGESETUPDLGA* dialog) override { return PageSetupDlgA(dialog); }
    DWORD GetCommonDialogError() override { return CommDlgExtendedError(); }

    BOOL BrowseForFolder(BROWSEINFOA* info, char* path) override
    {
        PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(info);
        if (chosen == nullptr)
            return FALSE;
        BOOL found = SHGetPathFromIDListA(chosen, path);
        // The item list that SHBrowseForFolderA allocated is freed once the path has been read
        // from it.
        CoTaskMemFree(chosen);
        return found;
    }

    HWND CallHtmlHelp(HWND caller, const char* file, UINT command, DWORD_PTR data) override
    {
        // looked_ keeps a failed load from being retried on every call; after the first call,
        // htmlHelp_ decides.
        if (!looked_) {
            looked_ = true;
            htmlHelp_ = LoadHtmlHelp();
        }
        if (htmlHelp_ == nullptr)
            return nullptr;
        return htmlHelp_(caller, file, command, data);
    }

    POINT GetPointerPosition(HWND window) override
    {
        POINT point = {};
        GetCursorPos(&point);
        // GetCursorPos gives screen coordinates, which are turned into the window's client
        // coordinates.
        ScreenToClient(window, &point);
        return point;
    }

    bool IsPrimaryButtonDown() override
    {
        // With the mouse buttons swapped, the primary button is the right one.
        int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
        // The high bit, which makes the value negative, means the key is down at the time of the
        // call.
        return GetAsyncKeyState(button) < 0;
    }

    DWORD GetTicks() override { return GetTickCount(); }

    void WaitForMessage(DWORD milliseconds) override
    {
        // MWMO_INPUTAVAILABLE makes the wait return at once when input is already queued, even
        // input that a peek has seen but not removed.
        MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }

    BOOL OpenWithShell(SHELLEXECUTEINFOA* info) override { return ShellExecuteExA(info); }

private:
    bool looked_ = false;
    HtmlHelpProc htmlHelp_ = nullptr;
};

SeamSlot<UiSeams> gUiSeams(Win32UiSeams(), "window seams");

}  // namespace

UiSeams* Win32UiSeams()
{
    static Win32UiSeamsImpl seams;
    return &seams;
}

UiSeams& CurrentUiSeams()
{
    return gUiSeams.Current();
}

UiSeams* SetCurrentUiSeams(UiSeams* seams)
{
    return gUiSeams.Install(seams);
}
