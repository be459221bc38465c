#include "app/ui/password_dialog.h"

#include "app/model/class_password.h"
#include "app/model/text_utils.h"
#include "app/resources/resource.h"
#include "app/ui/document.h"
#include "app/ui/main_window.h"
#include "app/ui/typed_password.h"

const HelpTopicMap PASSWORD_HELP_TOPICS[] = {
    {IDC_PASSWORD, 400}, {IDC_PASSWORD_LABEL, 400}, {IDOK, 401}, {IDCANCEL, 402}, {0, 0}};

int CheckTypedPassword(HWND dialog)
{
    TypedPassword typed(dialog, IDC_PASSWORD);
    if (!typed.Matches(gOpenedPasswordHash))
        return 0;
    AcceptOpenedPassword(typed.Text());
    return 1;
}

void OnPasswordOk(HWND dialog)
{
    if (CheckTypedPassword(dialog)) {
        EndDialog(dialog, 1);
        return;
    }
    RefusePasswordField(dialog, WRONG_PASSWORD_MESSAGE, IDC_PASSWORD);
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
