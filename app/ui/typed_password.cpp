#include "app/ui/typed_password.h"

#include "app/model/class_password.h"
#include "app/model/platform.h"
#include "app/ui/dialog_helpers.h"

TypedPassword::TypedPassword(HWND dialog, int field)
{
    GetDlgItemTextA(dialog, field, text_, sizeof text_);
}

TypedPassword::~TypedPassword()
{
    ClearPasswordText(text_, sizeof text_);
}

bool TypedPassword::Matches(const char* hash) const
{
    return TypedPasswordMatches(text_, hash);
}

void RefusePasswordField(HWND dialog, const char* message, int field)
{
    CurrentPlatform().ShowMessageBox(dialog, message, "Password", MSGBOX_ICONSTOP);
    FocusDlgItemSelectAll(dialog, field);
}
