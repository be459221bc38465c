#include "app/ui/password_dialog.h"

#include "app/model/class_password.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/document.h"
#include "app/ui/main_window.h"

const HelpTopicMap PASSWORD_HELP_TOPICS[] = {
    {IDC_PASSWORD, 400}, {IDC_PASSWORD_LABEL, 400}, {IDOK, 401}, {IDCANCEL, 402}, {0, 0}};

namespace {

// Room for what is read of the field: up to 255 characters.
const int TYPED_PASSWORD_SIZE = 256;

}  // namespace

int CheckTypedPassword(HWND dialog)
{
    char typed[TYPED_PASSWORD_SIZE];
    GetDlgItemTextA(dialog, IDC_PASSWORD, typed, sizeof typed);
    int matches = TypedPasswordMatches(typed, gOpenedPasswordHash) ? 1 : 0;
    if (matches)
        AcceptOpenedPassword(typed);
    ClearPasswordText(typed, sizeof typed);
    return matches;
}

void OnPasswordOk(HWND dialog)
{
    if (CheckTypedPassword(dialog)) {
        EndDialog(dialog, 1);
        return;
    }
    CurrentPlatform().ShowMessageBox(dialog, WRONG_PASSWORD_MESSAGE, "Password",
                                     MSGBOX_ICONSTOP);
    FocusDlgItemSelectAll(dialog, IDC_PASSWORD);
}

INT_PTR CALLBACK PasswordDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dialog);
        AddContextHelpButton(dialog);
        SetWindowTextA(dialog, reinterpret_cast<const char*>(lParam));
        FocusDlgItemSelectAll(dialog, IDC_PASSWORD);
        return FALSE;   // the focus is set
    case WM_HELP:
    case WM_CONTEXTMENU:
        return ShowDialogPopupHelp(message, wParam, lParam, PASSWORD_HELP_TOPICS) ? TRUE : FALSE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            OnPasswordOk(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

int PromptForPassword(OwnerWindow owner)
{
    if (VerifyStoredPassword(owner))
        return 1;
    char title[300];
    CopyStringSafe(title, "Opening '");
    AppendStringSafe(title, gClassFileTitle);
    AppendStringSafe(title, "'");
    INT_PTR result = DialogBoxParamA(gAppInstance, "PASSWORD", static_cast<HWND>(owner),
                                     PasswordDlgProc, reinterpret_cast<LPARAM>(title));
    return result == 1 ? 1 : 0;
}
