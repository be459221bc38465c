// The class password: its hash, kept as decimal text in the class header, and the gate the
// class file readers pass before a protected class replaces the open one. The hash guards
// opening the class in this program and changing the password; the file itself is written
// in plain, so this is an access gate, not encryption. The hash must stay exactly as it is:
// every copy of the program reads the same files. Plain code, built in both trees; the
// password dialogs are in app/ui.
#pragma once

#include <cstddef>

#include "app/model/platform.h"

// A password counts its first 15 characters, in every place it is hashed.
const size_t MAX_PASSWORD_LENGTH = 15;
// Room for a hash text (at most 10 digits) and its terminator, as in the class header.
const size_t PASSWORD_HASH_SIZE = 18;

// The hash text of a password: empty for an empty text; else s = the sum of each character
// (read as a signed 8-bit number) times its 1-based position, h = s * s masked to 29 bits,
// plus 0x20000000 when not above 0x10000000, written in decimal. Unsigned 32-bit arithmetic
// throughout, so no text makes it overflow.
void HashPassword(const char* text, char (&hash)[PASSWORD_HASH_SIZE]);

// The hash of a typed password cut to its first 15 characters.
void HashTypedPassword(const char* typed, char (&hash)[PASSWORD_HASH_SIZE]);

// Whether a typed password (cut to 15 characters) has the hash text (exact, so case counts).
bool TypedPasswordMatches(const char* typed, const char* hash);

// Zeros a buffer that held a password in a way the compiler keeps.
void ClearPasswordText(void* text, size_t size);

// The password hash text of the class file being opened, taken from its header before the
// class tables are replaced.
extern char gOpenedPasswordHash[PASSWORD_HASH_SIZE];

// The hash of the password last accepted by the open prompt in this run; empty at start.
// Only the hash is kept, so the typed text does not stay in memory.
extern char gLastPasswordHash[PASSWORD_HASH_SIZE];

// Remembers a password the open prompt accepted.
void AcceptOpenedPassword(const char* typed);

// Non-zero when the password last accepted opens the class being opened: a password typed
// once in a run opens every class that has the same one.
int VerifyStoredPassword(OwnerWindow owner);

// Asks for the password of the protected class being opened (gOpenedPasswordHash is not
// empty); non-zero when it may be opened. The program installs its password dialog here
// (PromptForPassword, app/ui/password_dialog.h).
typedef int (*PasswordPrompt)(OwnerWindow owner);
extern PasswordPrompt gPasswordPrompt;

// A round of readings: the classes of one multiple-class report or of its web export, each
// read perhaps twice. Within it every password accepted is kept, not only the last, so that
// each is asked once, and a prompt refused (cancelled) is noted. Rounds do not nest; ending
// one forgets its passwords.
void BeginPasswordRound();
void EndPasswordRound();
// Whether a password prompt was refused since the round began.
bool PasswordRefusedInRound();

// The readers' gate before a protected class (gOpenedPasswordHash not empty) replaces the
// open one: a password accepted earlier in the round opens it unasked; else gPasswordPrompt.
// Non-zero when it may be opened.
int AskOpenedClassPassword(OwnerWindow owner);

// The prompt in force until the password dialog is installed: no protected class opens
// unasked, so it refuses with the wrong-password message.
int RefuseProtectedClass(OwnerWindow owner);

extern const char WRONG_PASSWORD_MESSAGE[];
