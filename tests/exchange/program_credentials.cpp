#include "tests/exchange/program_credentials.h"

#include <windows.h>
#include <wincred.h>

#include <cstdio>
#include <cstring>

namespace {

// Runs visit on each of the program's credentials.
template <typename Visit>
void ForEachProgramCredential(Visit visit)
{
    DWORD count = 0;
    PCREDENTIALA* credentials = nullptr;
    if (!CredEnumerateA("Tallowbrook *", 0, &count, &credentials))
        return;
    for (DWORD i = 0; i < count; i++)
        visit(credentials[i]->TargetName);
    CredFree(credentials);
}

}  // namespace

void DeleteProgramCredentials()
{
    ForEachProgramCredential([](const char* name) { CredDeleteA(name, CRED_TYPE_GENERIC, 0); });
}

void StoreUntiedEmailPassword(uint32_t classId, const char* password)
{
    char target[64];
    snprintf(target, sizeof target, "Tallowbrook SMTP password %08lX",
             static_cast<unsigned long>(classId));
    CREDENTIALA credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target;
    credential.CredentialBlobSize = static_cast<DWORD>(strlen(password));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(password));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    CredWriteA(&credential, 0);
}

std::string KeptEmailLogin(uint32_t classId, const char* server)
{
    char target[400];
    snprintf(target, sizeof target, "Tallowbrook SMTP password %08lX %s",
             static_cast<unsigned long>(classId), server);
    PCREDENTIALA credential = nullptr;
    if (!CredReadA(target, CRED_TYPE_GENERIC, 0, &credential))
        return "<none>";
    std::string login = credential->UserName != nullptr ? credential->UserName : "";
    login += " / ";
    login.append(reinterpret_cast<const char*>(credential->CredentialBlob),
                 credential->CredentialBlobSize);
    CredFree(credential);
    return login;
}

std::vector<std::string> ProgramCredentialNames()
{
    std::vector<std::string> names;
    ForEachProgramCredential([&](const char* name) { names.push_back(name); });
    return names;
}
