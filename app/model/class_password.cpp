/*
 * Hashes class passwords and gates the opening of protected classes. A class file reader puts the
 * file's hash in gOpenedPasswordHash and calls AskOpenedClassPassword. That call first looks in
 * the hashes accepted during the current round and only then calls the installed gPasswordPrompt.
 * VerifyStoredPassword compares the opened hash with the hash of the password last accepted. A
 * round lives in one zeroed struct between BeginPasswordRound and EndPasswordRound.
 */
#include "app/model/class_password.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/model/text_utils.h"

const char WRONG_PASSWORD_MESSAGE[] =
    "This password is incorrect. Passwords are case sensitive. Make sure your caps lock key "
    "is off. ";

char gOpenedPasswordHash[PASSWORD_HASH_SIZE];
char gLastPasswordHash[PASSWORD_HASH_SIZE];
PasswordPrompt gPasswordPrompt = RefuseProtectedClass;

namespace {

// As many passwords as a report has classes; one past them is asked again.
const int ROUND_PASSWORDS = 100;

struct PasswordRound {
    bool open;
    bool refused;
    int count;
    char hashes[ROUND_PASSWORDS][PASSWORD_HASH_SIZE];
};
// Zeroed at start and by every EndPasswordRound, so between rounds it is closed, not refused and
// holds no hashes.
PasswordRound gRound;

bool AcceptedInRound(const char* hash)
{
    for (int i = 0; i < gRound.count; i++) {
        if (strcmp(gRound.hashes[i], hash) == 0)
            return true;
    }
    return false;
}

}  // namespace

void HashPassword(const char* text, char (&hash)[PASSWORD_HASH_SIZE])
{
    memset(hash, 0, sizeof hash);
    if (text[0] == 0)
        return;
    uint32_t sum = 0;
    for (uint32_t i = 0; text[i] != 0; i++) {
        // Characters above 127 count negative, as the stored hashes were made.
        int32_t character = static_cast<signed char>(text[i]);
        sum += static_cast<uint32_t>(character) * (i + 1);
    }
    // For "ab": 97*1 + 98*2 = 293, and 293*293 = 85849, which is not above 0x10000000, so h =
    // 536870912 + 85849 = 536956761.
    uint32_t h = (sum * sum) & 0x1FFFFFFFu;
    if (h <= 0x10000000u)
        h += 0x20000000u;
    snprintf(hash, sizeof hash, "%u", static_cast<unsigned>(h));
}

void HashTypedPassword(const char* typed, char (&hash)[PASSWORD_HASH_SIZE])
{
    // Zero-filled, so the cut text keeps its terminator even when strncpy stops at 15 characters.
    char cut[MAX_PASSWORD_LENGTH + 1] = {};
    strncpy(cut, typed, MAX_PASSWORD_LENGTH);
    HashPassword(cut, hash);
    ClearPasswordText(cut, sizeof cut);
}

bool TypedPasswordMatches(const char* typed, const char* hash)
{
    char typedHash[PASSWORD_HASH_SIZE];
    HashTypedPassword(typed, typedHash);
    return strcmp(typedHash, hash) == 0;
}

void ClearPasswordText(void* text, size_t size)
{
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(text);
    for (size_t i = 0; i < size; i++)
        bytes[i] = 0;
}

void AcceptOpenedPassword(const char* typed)
{
    HashTypedPassword(typed, gLastPasswordHash);
}

int VerifyStoredPassword(OwnerWindow)
{
    // An empty last hash never matches, even an empty opened hash.
    return gLastPasswordHash[0] != 0 && strcmp(gLastPasswordHash, gOpenedPasswordHash) == 0;
}

int RefuseProtectedClass(OwnerWindow owner)
{
    CurrentPlatform().ShowMessageBox(owner, WRONG_PASSWORD_MESSAGE, "Password",
                                     MSGBOX_ICONSTOP);
    return 0;
}

void BeginPasswordRound()
{
    // Ending first means a new round never inherits the hashes or refusal of an earlier one.
    EndPasswordRound();
    gRound.open = true;
}

void EndPasswordRound()
{
    ClearPasswordText(&gRound, sizeof gRound);
}

bool PasswordRefusedInRound()
{
    return gRound.refused;
}

int AskOpenedClassPassword(OwnerWindow owner)
{
    if (gRound.open && AcceptedInRound(gOpenedPasswordHash))
        return 1;
    if (gPasswordPrompt(owner) == 0) {
        // A refusal is noted only inside a round; outside one it only returns 0.
        if (gRound.open)
            gRound.refused = true;
        return 0;
    }
    // Past 100 hashes nothing more is kept, so a class with a new password is asked again on each
    // reading.
    if (gRound.open && gRound.count < ROUND_PASSWORDS)
        CopyStringSafe(gRound.hashes[gRound.count++], gOpenedPasswordHash);
    return 1;
}
