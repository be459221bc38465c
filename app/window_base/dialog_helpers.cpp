/*
 * Implements the helpers that every dialog shares, reading the globals gMainWindow, gHelpFilePath
 * and gHelpFileError. HandleDialogMessage ties them together: WM_INITDIALOG runs CenterDialog and
 * AddContextHelpButton before the form's init, and help messages go through ShowDialogPopupHelp to
 * ShowProgramHelp. ShowProgramHelp reaches HTML Help through the UI seams only when gHelpFileError
 * is 0; otherwise it reports that error with ShowSystemError.
 */
#include "app/window_base/dialog_helpers.h"

#include <cstdio>

#include "app/model/platform.h"
#include "app/window_base/ui_seams.h"
#include "app/window_base/window_services.h"

void CenterDialog(HWND dialog)
{
    // A null parent or a failed rectangle read leaves the dialog where it was.
    HWND parent = gMainWindow != nullptr ? gMainWindow : GetDesktopWindow();
    RECT parentRect, dialogRect;
    if (parent == nullptr || !GetWindowRect(parent, &parentRect) ||
        !GetWindowRect(dialog, &dialogRect))
        return;
    int parentWidth = parentRect.right - parentRect.left;
    int parentHeight = parentRect.bottom - parentRect.top;
    int dialogWidth = dialogRect.right - dialogRect.left;
    int dialogHeight = dialogRect.bottom - dialogRect.top;
    // Integer division. Example: a parent of 800 by 600 at 0,0 and a dialog of 300 by 200 give x =
    // 250 and y = (600 - 200) / 3 = 133.
    int x = parentRect.left + (parentWidth - dialogWidth) / 2;
    int y = parentRect.top + (parentHeight - dialogHeight) / 3;
    // SWP_NOSIZE keeps the dialog's size; the null insert-after handle is HWND_TOP, so the dialog
    // also comes to the top of the z-order.
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE);
}

void AddContextHelpButton(HWND dialog)
{
    LONG_PTR style = GetWindowLongPtrA(dialog, GWL_EXSTYLE);
    // The flag is ORed in, so the dialog's other extended styles stay as they were.
    SetWindowLongPtrA(dialog, GWL_EXSTYLE, style | WS_EX_CONTEXTHELP);
}

void FocusDlgItemSelectAll(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    SetFocus(control);
    // The range 0 to -1 selects the whole text.
    SendMessageA(control, EM_SETSEL, 0, -1);
}

void SetDlgItemCheck(HWND dialog, int id, int state)
{
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, state, 0);
}

int IsDlgItemChecked(HWND dialog, int id)
{
    // An indeterminate check box counts as unchecked here and gives 0.
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void EnableDlgItem(HWND dialog, int id)
{
    EnableWindow(GetDlgItem(dialog, id), TRUE);
}

void DisableDlgItem(HWND dialog, int id)
{
    EnableWindow(GetDlgItem(dialog, id), FALSE);
}

void SetDlgComboSel(HWND dialog, int id, int index)
{
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, index, 0);
}

int GetDlgComboSel(HWND dialog, int id)
{
    // CB_ERR (-1) when nothing is selected.
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

void AddDlgComboString(HWND dialog, int id, const char* text)
{
    SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

void SetDlgMsgResultTrue(HWND dialog)
{
    // When the procedure returns TRUE, the dialog manager hands this value back as the message's
    // result.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
}

void ShowProgramHelp(HWND caller, UINT command, DWORD_PTR data)
{
    if (gHelpFileError == 0) {
        CurrentUiSeams().CallHtmlHelp(caller, gHelpFilePath, command, data);
        return;
    }
    // A caller that is no longer a window cannot own the box, so the main window does.
    HWND owner = IsWindow(caller) ? GetAncestor(caller, GA_ROOT) : gMainWindow;
    ShowSystemError(owner, gHelpFileError, "Tallowbrook Help");
}

bool ShowDialogPopupHelp(UINT message, WPARAM wParam, LPARAM lParam,
                         const HelpTopicMap* topics)
{
    // The table goes to HTML Help as the command's data; it reads it as control and topic pairs up
    // to the 0, 0 pair.
    DWORD_PTR table = reinterpret_cast<DWORD_PTR>(topics);
    if (message == WM_HELP) {
        const HELPINFO* help = reinterpret_cast<const HELPINFO*>(lParam);
        // hItemHandle is the control the help was asked for.
        ShowProgramHelp(static_cast<HWND>(help->hItemHandle), HH_TP_HELP_WM_HELP_COMMAND, table);
        return true;
    }
    if (message == WM_CONTEXTMENU) {
        // For WM_CONTEXTMENU, wParam is the window that was right-clicked.
        ShowProgramHelp(reinterpret_cast<HWND>(wParam), HH_TP_HELP_CONTEXTMENU_COMMAND, table);
        return true;
    }
    return false;
}

void ShowSystemError(HWND owner, DWORD code, const char* title)
{
    char text[256];
    // When the platform has no text for the code, the number is shown instead: code 5 gives
    // "System error 5."
    if (!CurrentPlatform().GetErrorText(code, text, sizeof text))
        snprintf(text, sizeof text, "System error %lu.", static_cast<unsigned long>(code));
    CurrentPlatform().ShowMessageBox(owner, text, title, MSGBOX_ICONSTOP);
}

void RefuseDlgField(HWND dialog, const char* message, const char* caption, int field)
{
    CurrentPlatform().ShowMessageBox(dialog, message, caption, MSGBOX_ICONSTOP);
    FocusDlgItemSelectAll(dialog, field);
}

INT_PTR HandleDialogMessage(const DialogForm& form, HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dialog);
        AddContextHelpButton(dialog);
        form.init(dialog, lParam);
        // Returning FALSE stops the dialog manager from giving the default control the focus, so
        // the focus that init set stays.
        return FALSE;   // the focus is set
    case WM_HELP:
    case WM_CONTEXTMENU:
        return ShowDialogPopupHelp(message, wParam, lParam, form.helpTopics) ? TRUE : FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // When ok refuses, the dialog stays open, but the command still counts as handled.
            if (form.ok(dialog))
                EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        // With no command handler, the other commands go to the default handling.
        if (form.command == nullptr)
            return FALSE;
        form.command(dialog, wParam);
        return TRUE;
    }
    return FALSE;
}
