/*
 * Asks for and checks the password of a class being opened. PromptForPassword lets an accepted
 * password pass; otherwise it runs the PASSWORD dialog titled with the file's name. The dialog's
 * OK goes through CheckTypedPassword, which either ends the dialog or refuses the field for
 * another try.
 */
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
    // Only a match is accepted, so a wrong try leaves the remembered password unchanged.
    if (!typed.Matches(gOpenedPasswordHash))
        return 0;
    AcceptOpenedPassword(typed.Text());
    return 1;
}

bool OnPasswordOk(HWND dialog)
{
    if (CheckTypedPassword(dialog))
        return true;
    RefuseDlgField(dialog, WRONG_PASSWORD_MESSAGE, PASSWORD_CAPTION, IDC_PASSWORD);
    return false;
}

namespace {

// The dialog's lParam is its title.
void InitPasswordDialog(HWND dialog, LPARAM title)
{
    SetWindowTextA(dialog, reinterpret_cast<const char*>(title));
    FocusDlgItemSelectAll(dialog, IDC_PASSWORD);
}

}  // namespace

INT_PTR CALLBACK PasswordDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DialogForm FORM = {PASSWORD_HELP_TOPICS, InitPasswordDialog, OnPasswordOk,
                                    nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

int PromptForPassword(OwnerWindow owner)
{
    if (VerifyStoredPassword(owner))
        return 1;
    char title[300];
    CopyStringSafe(title, "Opening '");
    AppendStringSafe(title, gClassFileTitle);
    AppendStringSafe(title, "'");
    // The title's address goes in as lParam, and InitPasswordDialog sets it as the caption. The
    // buffer lives on this frame for as long as the modal dialog runs.
    INT_PTR result = DialogBoxParamA(gAppInstance, "PASSWORD", static_cast<HWND>(owner),
                                     PasswordDlgProc, reinterpret_cast<LPARAM>(title));
    // Cancel and a failed DialogBoxParamA (-1) both count as refusal.
    return result == 1 ? 1 : 0;
}
