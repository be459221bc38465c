// The checks and the stored form behind the Edit Email Server and Edit Email Addresses
// dialogs: the SMTP server's name, and the address lists of the students' two fields. Plain
// code, built in both trees; the dialogs are in email_settings_dialogs_win32.cpp.
#pragma once

// Whether a trimmed server name is taken: "localhost" (exactly), or a name that is not empty
// and holds a "." but no blank and no ":".
bool IsAcceptedServerName(const char* server);

// The stored form of an address list, in place: trimmed, every "," and ";" made a blank, so
// that addresses are separated by blanks only.
void NormalizeAddressList(char* text);

// Whether every address of a list in its stored form looks like an e-mail address: the list
// from its start and from after every blank that a non-blank follows. An empty list passes.
bool IsAddressListAccepted(const char* list);
