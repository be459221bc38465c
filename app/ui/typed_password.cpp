/*
 * Reads a dialog's password field into a fixed buffer when made, checks it against a hash, and
 * clears the buffer when destroyed.
 */
#include "app/ui/typed_password.h"

#include "app/model/class_password.h"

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
