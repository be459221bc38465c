// What the two password dialogs (PASSWORD and SECURITY) do alike with a password field:
// read its text within a bounded buffer, check it against a hash, clear it from memory, and
// refuse it with a message that selects the field for another try.
#pragma once

#include <windows.h>

// The text of a password field, read when made and zeroed however the check ends.
class TypedPassword {
public:
    TypedPassword(HWND dialog, int field);
    ~TypedPassword();
    TypedPassword(const TypedPassword&) = delete;
    TypedPassword& operator=(const TypedPassword&) = delete;

    const char* Text() const { return text_; }
    // Whether it (cut to 15 characters) has the hash text; exact, so case counts.
    bool Matches(const char* hash) const;

private:
    // Room for what is read of a field: up to 255 characters.
    char text_[256] = {};
};

// The caption of a refused password field's message.
const char PASSWORD_CAPTION[] = "Password";
