#include "app/exchange/credentials_win32.h"

#include <windows.h>
#include <wincred.h>

#include <cstdio>
#include <cstring>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

namespace {

const char SMTP_TARGET[] = "Tallowbrook SMTP password";
const char SERVICE_TARGET[] = "Tallowbrook service password";
// Room for the server and the user name in hexadecimal.
const size_t TARGET_SIZE =
    64 + sizeof gEmailSettings.server + 2 * sizeof gEmailSettings.user;

void MakeTargetName(const char* kind, uint32_t classId, char* target, size_t size)
{
    snprintf(target, size, "%s %08lX", kind, static_cast<unsigned long>(classId));
}

// The name an SMTP password was kept under per class and server, with the user name it logs
// in beside it, before passwords were kept per login.
void MakeServerTargetName(uint32_t classId, const char* server, char* target, size_t size)
{
    snprintf(target, size, "%s %08lX %s", SMTP_TARGET, static_cast<unsigned long>(classId),
             server);
}

// An SMTP password is kept per class and login: the server and the user name, which the name
// holds in hexadecimal, as the store tells names apart without regard to case and a user
// name may hold any character.
void MakeSmtpTargetName(uint32_t classId, const char* server, const char* user, char* target,
                        size_t size)
{
    const char DIGITS[] = "0123456789ABCDEF";
    MakeServerTargetName(classId, server, target, size);
    size_t length = strlen(target);
    snprintf(target + length, size - length, " user:");
    length = strlen(target);
    for (const char* c = user; *c != 0 && length + 2 < size; c++) {
        target[length++] = DIGITS[static_cast<unsigned char>(*c) >> 4];
        target[length++] = DIGITS[static_cast<unsigned char>(*c) & 0x0F];
    }
    target[length] = 0;
}

bool DeleteCredential(const char* target)
{
    return CredDeleteA(target, CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND;
}

bool WriteCredential(const char* target, const char* user, const char* password)
{
    if (password[0] == 0)
        return DeleteCredential(target);
    CREDENTIALA credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<char*>(target);
    credential.UserName = const_cast<char*>(user);
    credential.CredentialBlobSize = static_cast<DWORD>(strlen(password));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(password));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return CredWriteA(&credential, 0) != FALSE;
}

// The credential's password into password; false, with password empty, when there is none,
// or when user is given and the credential was kept for another user name.
bool ReadCredential(const char* target, const char* user, char* password, size_t size)
{
    password[0] = 0;
    PCREDENTIALA credential = nullptr;
    if (!CredReadA(target, CRED_TYPE_GENERIC, 0, &credential))
        return false;
    const char* keptUser = credential->UserName != nullptr ? credential->UserName : "";
    bool found = user == nullptr || strcmp(keptUser, user) == 0;
    if (found) {
        size_t length = credential->CredentialBlobSize;
        if (length >= size)
            length = size - 1;
        memcpy(password, credential->CredentialBlob, length);
        password[length] = 0;
    }
    ErasePassword(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return found;
}

// Whether the credential is kept for the user name; the password read to tell is wiped at
// once.
bool HasCredentialOfUser(const char* target, const char* user)
{
    char kept[256];
    bool found = ReadCredential(target, user, kept, sizeof kept);
    ErasePassword(kept, sizeof kept);
    return found;
}

// Removes the login's password kept in the form before passwords were kept per login (per
// server, with the user name beside it): false when the store refused.
bool DeleteServerCredentialOfUser(uint32_t classId, const char* server, const char* user)
{
    char target[TARGET_SIZE];
    MakeServerTargetName(classId, server, target, sizeof target);
    return !HasCredentialOfUser(target, user) || DeleteCredential(target);
}

// Whether the store keeps the SMTP password of the login.
bool HasEmailPassword(uint32_t classId, const char* server, const char* user)
{
    char password[256];
    bool found = ReadEmailPassword(classId, server, user, password, sizeof password);
    ErasePassword(password, sizeof password);
    return found;
}

// Whether the credential is the one the login's SMTP password is kept under, in either
// form (null names no login).
bool IsCredentialOfLogin(const CREDENTIALA& credential, const EmailSettings* login)
{
    if (login == nullptr)
        return false;
    char target[TARGET_SIZE];
    MakeSmtpTargetName(gClassHeader.classUniqueId, login->server, login->user, target,
                       sizeof target);
    // the store tells names apart without regard to case
    if (lstrcmpiA(credential.TargetName, target) == 0)
        return true;
    MakeServerTargetName(gClassHeader.classUniqueId, login->server, target, sizeof target);
    const char* keptUser = credential.UserName != nullptr ? credential.UserName : "";
    return lstrcmpiA(credential.TargetName, target) == 0 && strcmp(keptUser, login->user) == 0;
}

bool StorePassword(const char* kind, uint32_t classId, const char* password)
{
    char target[TARGET_SIZE];
    MakeTargetName(kind, classId, target, sizeof target);
    return WriteCredential(target, nullptr, password);
}

bool ReadPassword(const char* kind, uint32_t classId, char* password, size_t size)
{
    char target[TARGET_SIZE];
    MakeTargetName(kind, classId, target, sizeof target);
    return ReadCredential(target, nullptr, password, size);
}

// A password field of the class into password: a full field has no terminator.
void CopyPasswordField(const char* field, size_t fieldSize, char* password, size_t size)
{
    size_t length = strnlen(field, fieldSize);
    if (length >= size)
        length = size - 1;
    memcpy(password, field, length);
    password[length] = 0;
}

// The class's password: the one in the store, else one the class still holds because the
// store refused it when the class was opened.
void GetClassPassword(const char* kind, const char* field, size_t fieldSize, char* password,
                      size_t size)
{
    if (!ReadPassword(kind, gClassHeader.classUniqueId, password, size))
        CopyPasswordField(field, fieldSize, password, size);
}

// The class's id, given to it first when it has none.
uint32_t ClassIdForStore()
{
    return gClassHeader.classUniqueId != 0 ? gClassHeader.classUniqueId : GetNow();
}

// Stores a password field of the class with store(classId, password): on success the class
// takes the id and the field is erased, so that the next save writes it as zeros.
template <typename Store>
void MovePasswordFieldToStore(char* field, size_t fieldSize, Store store)
{
    if (field[0] == 0)
        return;
    char password[256];
    CopyPasswordField(field, fieldSize, password, sizeof password);
    uint32_t classId = ClassIdForStore();
    bool stored = store(classId, password);
    ErasePassword(password, sizeof password);
    if (!stored)
        return;
    gClassHeader.classUniqueId = classId;
    ErasePassword(field, fieldSize);
    gClassModified = 1;
}

void CopyPassword(const char* kind, uint32_t fromClassId, uint32_t toClassId)
{
    char password[256];
    if (ReadPassword(kind, fromClassId, password, sizeof password))
        StorePassword(kind, toClassId, password);
    ErasePassword(password, sizeof password);
}

// The SMTP password of the login, kept for the class id, kept for the other one too.
void CopyEmailPasswordOfLogin(uint32_t fromClassId, uint32_t toClassId, const char* server,
                              const char* user)
{
    char password[256];
    if (ReadEmailPassword(fromClassId, server, user, password, sizeof password))
        StoreEmailPassword(toClassId, server, user, password);
    ErasePassword(password, sizeof password);
}

}  // namespace

bool StoreEmailPassword(uint32_t classId, const char* server, const char* user,
                        const char* password)
{
    char target[TARGET_SIZE];
    MakeSmtpTargetName(classId, server, user, target, sizeof target);
    if (!WriteCredential(target, user, password))
        return false;
    bool older = DeleteServerCredentialOfUser(classId, server, user);
    // The class's password kept before passwords were bound to a server named none: it is
    // never sent, and the one the teacher has now given takes its place.
    MakeTargetName(SMTP_TARGET, classId, target, sizeof target);
    DeleteCredential(target);
    // A password given is read before one kept in the older form; a removed one must be gone
    // in both.
    return older || password[0] != 0;
}

bool ReadEmailPassword(uint32_t classId, const char* server, const char* user, char* password,
                       size_t size)
{
    char target[TARGET_SIZE];
    MakeSmtpTargetName(classId, server, user, target, sizeof target);
    if (ReadCredential(target, user, password, size))
        return true;
    MakeServerTargetName(classId, server, target, sizeof target);
    return ReadCredential(target, user, password, size);
}

bool DeleteEmailPassword(uint32_t classId, const char* server, const char* user)
{
    char target[TARGET_SIZE];
    MakeSmtpTargetName(classId, server, user, target, sizeof target);
    return DeleteCredential(target) && DeleteServerCredentialOfUser(classId, server, user);
}

void DeleteEmailPasswordsOfOtherLogins(const EmailSettings* undone)
{
    char filter[TARGET_SIZE];
    MakeServerTargetName(gClassHeader.classUniqueId, "*", filter, sizeof filter);
    DWORD count = 0;
    PCREDENTIALA* credentials = nullptr;
    if (!CredEnumerateA(filter, 0, &count, &credentials))
        return;
    for (DWORD i = 0; i < count; i++) {
        const CREDENTIALA& credential = *credentials[i];
        if (!IsCredentialOfLogin(credential, &gEmailSettings) &&
            !IsCredentialOfLogin(credential, undone))
            DeleteCredential(credential.TargetName);
    }
    CredFree(credentials);
}

bool IsSameEmailLogin(const char* server, const char* user, const char* otherServer,
                      const char* otherUser)
{
    return lstrcmpiA(server, otherServer) == 0 && strcmp(user, otherUser) == 0;
}

bool GetEmailPasswordOfLogin(const char* server, const char* user, char* password, size_t size)
{
    if (ReadEmailPassword(gClassHeader.classUniqueId, server, user, password, size))
        return true;
    // A password the class file holds came with the file's own server and user name.
    if (IsSameEmailLogin(server, user, gEmailSettings.server, gEmailSettings.user))
        CopyPasswordField(gEmailSettings.password, sizeof gEmailSettings.password, password,
                          size);
    return password[0] != 0;
}

bool GetClassEmailPassword(char* password, size_t size)
{
    return GetEmailPasswordOfLogin(gEmailSettings.server, gEmailSettings.user, password, size);
}

void MoveEmailPasswordToStore()
{
    // A password in the file is kept for the file's server and user name, and never replaces
    // one the store already keeps for them: a copy of the class cannot change what the
    // teacher's own logins send.
    MovePasswordFieldToStore(
        gEmailSettings.password, sizeof gEmailSettings.password,
        [](uint32_t classId, const char* password) {
            const EmailSettings& s = gEmailSettings;
            return HasEmailPassword(classId, s.server, s.user) ||
                   StoreEmailPassword(classId, s.server, s.user, password);
        });
}

void CopyClassPasswords(uint32_t fromClassId, uint32_t toClassId, const EmailSettings* undone)
{
    CopyEmailPasswordOfLogin(fromClassId, toClassId, gEmailSettings.server, gEmailSettings.user);
    if (undone != nullptr)
        CopyEmailPasswordOfLogin(fromClassId, toClassId, undone->server, undone->user);
    CopyPassword(SERVICE_TARGET, fromClassId, toClassId);
}

bool StoreServicePassword(const char* password)
{
    // The id a password is kept under must reach the class file, or the password is lost
    // with the class closed unsaved; a class without an id keeps no password to remove.
    if (gClassHeader.classUniqueId == 0 && password[0] != 0) {
        gClassHeader.classUniqueId = GetNow();
        gClassModified = 1;
    }
    if (gClassHeader.classUniqueId != 0 &&
        !StorePassword(SERVICE_TARGET, gClassHeader.classUniqueId, password))
        return false;
    // a password the file still holds goes with the next save
    if (gExportSettings.password[0] != 0)
        gClassModified = 1;
    ErasePassword(gExportSettings.password, sizeof gExportSettings.password);
    return true;
}

void GetClassServicePassword(char* password, size_t size)
{
    GetClassPassword(SERVICE_TARGET, gExportSettings.password, sizeof gExportSettings.password,
                     password, size);
}

void MoveServicePasswordToStore()
{
    MovePasswordFieldToStore(gExportSettings.password, sizeof gExportSettings.password,
                             [](uint32_t classId, const char* password) {
                                 return StorePassword(SERVICE_TARGET, classId, password);
                             });
}

void ErasePassword(void* buffer, size_t size)
{
    SecureZeroMemory(buffer, size);
}
