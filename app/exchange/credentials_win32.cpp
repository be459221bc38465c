#include "app/exchange/credentials_win32.h"

#include <windows.h>
#include <wincred.h>

#include <cstdio>
#include <cstring>

#include "app/model/calendar.h"
#include "app/model/class_tables.h"
#include "app/model/text_utils.h"

namespace {

void MakeTargetName(uint32_t classId, char* target, size_t size)
{
    snprintf(target, size, "Tallowbrook SMTP password %08lX",
             static_cast<unsigned long>(classId));
}

}  // namespace

bool StoreEmailPassword(uint32_t classId, const char* password)
{
    char target[64];
    MakeTargetName(classId, target, sizeof target);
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

bool ReadEmailPassword(uint32_t classId, char* password, size_t size)
{
    password[0] = 0;
    char target[64];
    MakeTargetName(classId, target, sizeof target);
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

void GetClassEmailPassword(char* password, size_t size)
{
    if (!ReadEmailPassword(gClassHeader.classUniqueId, password, size))
        CopyStringSafe(password, size, gEmailSettings.password);
}

void MoveEmailPasswordToStore()
{
    if (gEmailSettings.password[0] == 0)
        return;
    uint32_t classId = gClassHeader.classUniqueId != 0 ? gClassHeader.classUniqueId : GetNow();
    if (!StoreEmailPassword(classId, gEmailSettings.password))
        return;
    gClassHeader.classUniqueId = classId;
    ErasePassword(gEmailSettings.password, sizeof gEmailSettings.password);
    gClassModified = 1;
}

void CopyEmailPassword(uint32_t fromClassId, uint32_t toClassId)
{
    char password[sizeof gEmailSettings.password];
    if (ReadEmailPassword(fromClassId, password, sizeof password))
        StoreEmailPassword(toClassId, password);
    ErasePassword(password, sizeof password);
}

void ErasePassword(void* buffer, size_t size)
{
    SecureZeroMemory(buffer, size);
}
