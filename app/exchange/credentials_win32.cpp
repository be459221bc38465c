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

void MakeTargetName(const char* kind, uint32_t classId, char* target, size_t size)
{
    snprintf(target, size, "%s %08lX", kind, static_cast<unsigned long>(classId));
}

bool StorePassword(const char* kind, uint32_t classId, const char* password)
{
    char target[64];
    MakeTargetName(kind, classId, target, sizeof target);
    if (password[0] == 0)
        return CredDeleteA(target, CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND;
    CREDENTIALA credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target;
    credential.CredentialBlobSize = static_cast<DWORD>(strlen(password));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(password));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return CredWriteA(&credential, 0) != FALSE;
}

bool ReadPassword(const char* kind, uint32_t classId, char* password, size_t size)
{
    password[0] = 0;
    char target[64];
    MakeTargetName(kind, classId, target, sizeof target);
    PCREDENTIALA credential = nullptr;
    if (!CredReadA(target, CRED_TYPE_GENERIC, 0, &credential))
        return false;
    size_t length = credential->CredentialBlobSize;
    if (length >= size)
        length = size - 1;
    memcpy(password, credential->CredentialBlob, length);
    password[length] = 0;
    ErasePassword(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return true;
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

void MovePasswordToStore(const char* kind, char* field, size_t fieldSize)
{
    if (field[0] == 0)
        return;
    char password[256];
    CopyPasswordField(field, fieldSize, password, sizeof password);
    uint32_t classId = gClassHeader.classUniqueId != 0 ? gClassHeader.classUniqueId : GetNow();
    bool stored = StorePassword(kind, classId, password);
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

}  // namespace

bool StoreEmailPassword(uint32_t classId, const char* password)
{
    return StorePassword(SMTP_TARGET, classId, password);
}

bool ReadEmailPassword(uint32_t classId, char* password, size_t size)
{
    return ReadPassword(SMTP_TARGET, classId, password, size);
}

void GetClassEmailPassword(char* password, size_t size)
{
    GetClassPassword(SMTP_TARGET, gEmailSettings.password, sizeof gEmailSettings.password,
                     password, size);
}

void MoveEmailPasswordToStore()
{
    MovePasswordToStore(SMTP_TARGET, gEmailSettings.password, sizeof gEmailSettings.password);
}

void CopyEmailPassword(uint32_t fromClassId, uint32_t toClassId)
{
    CopyPassword(SMTP_TARGET, fromClassId, toClassId);
}

bool StoreServicePassword(const char* password)
{
    if (gClassHeader.classUniqueId == 0)
        gClassHeader.classUniqueId = GetNow();
    if (!StorePassword(SERVICE_TARGET, gClassHeader.classUniqueId, password))
        return false;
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
    MovePasswordToStore(SERVICE_TARGET, gExportSettings.password,
                        sizeof gExportSettings.password);
}

void CopyServicePassword(uint32_t fromClassId, uint32_t toClassId)
{
    CopyPassword(SERVICE_TARGET, fromClassId, toClassId);
}

void ErasePassword(void* buffer, size_t size)
{
    SecureZeroMemory(buffer, size);
}
