/*
 * Runs the Gradebook Password dialog. EnableSecurityItems sets up the fields when the dialog
 * opens. On OK, SaveNewPassword checks the typed passwords, then writes the new hash into
 * gClassHeader after saving an undo step.
 */
#include "app/ui/security_dialog.h"

#include <cstring>

#include "app/model/class_password.h"
#include "app/model/class_tables.h"
#include "app/resources/resource.h"
#include "app/ui/cell_editor.h"
#include "app/ui/main_window.h"
#include "app/ui/selection.h"
#include "app/ui/typed_password.h"
#include "app/ui/undo.h"

const HelpTopicMap SECURITY_HELP_TOPICS[] = {
    {IDC_OLD_PASSWORD, 410},    {IDC_OLD_PASSWORD_LABEL, 410},
    {IDC_NEW_PASSWORD, 411},    {IDC_NEW_PASSWORD_LABEL, 411},
    {IDC_VERIFY_PASSWORD, 412}, {IDC_VERIFY_PASSWORD_LABEL, 412},
    {IDOK, 413},                {IDCANCEL, 414},
    {0, 0}};

namespace {

const char DIFFERENT_PASSWORDS_MESSAGE[] = "Two different new passwords were entered.";

}  // namespace

void EnableSecurityItems(HWND dialog)
{
    // With no stored password the old-password field is disabled, and the focus goes to the
    // new-password field.
    if (gClassHeader.passwordHash[0] != 0) {
        EnableDlgItem(dialog, IDC_OLD_PASSWORD);
        EnableDlgItem(dialog, IDC_OLD_PASSWORD_LABEL);
        FocusDlgItemSelectAll(dialog, IDC_OLD_PASSWORD);
    } else {
        DisableDlgItem(dialog, IDC_OLD_PASSWORD);
        DisableDlgItem(dialog, IDC_OLD_PASSWORD_LABEL);
        FocusDlgItemSelectAll(dialog, IDC_NEW_PASSWORD);
    }
}

int SaveNewPassword(HWND dialog)
{
    TypedPassword old(dialog, IDC_OLD_PASSWORD);
    // A class without a password passes with the disabled, empty field: the empty text has
    // the empty hash.
    if (!old.Matches(gClassHeader.passwordHash)) {
        RefuseDlgField(dialog, WRONG_PASSWORD_MESSAGE, PASSWORD_CAPTION, IDC_OLD_PASSWORD);
        return 0;
    }
    TypedPassword fresh(dialog, IDC_NEW_PASSWORD);
    TypedPassword verify(dialog, IDC_VERIFY_PASSWORD);
    // The whole texts are compared, so a difference after the fifteenth character counts.
    if (strcmp(fresh.Text(), verify.Text()) != 0) {
        RefuseDlgField(dialog, DIFFERENT_PASSWORDS_MESSAGE, PASSWORD_CAPTION, IDC_NEW_PASSWORD);
        return 0;
    }
    // The undo snapshot is taken before the hash is overwritten, so undo restores the previous
    // password.
    gClassModified = 1;
    SaveUndoClassHeader(UNDO_PASSWORD);
    HashTypedPassword(fresh.Text(), gClassHeader.passwordHash);
    return 1;
}

INT_PTR CALLBACK SecurityDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The lambdas adapt the two routines to the form's callback types; no handler is given for
    // other commands.
    static const DialogForm FORM = {
        SECURITY_HELP_TOPICS, [](HWND d, LPARAM) { EnableSecurityItems(d); },
        [](HWND d) { return SaveNewPassword(d) != 0; }, nullptr};
    return HandleDialogMessage(FORM, dialog, message, wParam, lParam);
}

void EditGradebookPassword(HWND window)
{
    ClearRowColumnSelection(window);
    // A non-zero result from committing the open cell edit ends the command before the dialog
    // opens.
    if (CommitCellEdit(window, END_STORE) != 0)
        return;
    DialogBoxParamA(gAppInstance, "SECURITY", window, SecurityDlgProc, 0);
}
