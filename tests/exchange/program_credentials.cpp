/*
 * Test helpers that write, list and delete Windows generic credentials whose names start with the
 * program's prefix. Two writers store an SMTP password under a name made of the class id alone, or
 * of the class id and the server. EmailCredentialName builds the per-login name, which adds the
 * user in hexadecimal. Every reader and deleter goes through ForEachProgramCredential, which
 * enumerates by the prefix. Nothing is cached, so each call reads the store afresh.
 */
#include "tests/exchange/program_credentials.h"

#include <windows.h>
#include <wincred.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The name is the prefix, the class id as eight uppercase hex digits, then the server; for
// example, class 0x1A and "mail.x" give "... 0000001A mail.x". A longer server is cut at 399
// characters.
std::string ServerCredentialName(uint32_t classId, const char* server)
{
    char name[400];
    snprintf(name, sizeof name, "Tallowbrook SMTP password %08lX %s",
             static_cast<unsigned long>(classId), server);
    return name;
}

void WriteGenericCredential(const std::string& name, const char* user, const char* password)
{
    // Zero-initialised, so unset fields such as the flags and attributes stay zero. The blob holds
    // the password bytes without a terminator, and the write's result is ignored.
    CREDENTIALA credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<char*>(name.c_str());
    credential.UserName = const_cast<char*>(user);
    credential.CredentialBlobSize = static_cast<DWORD>(strlen(password));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(password));
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    CredWriteA(&credential, 0);
}

// Runs visit on each of the program's credentials.
template <typename Visit>
void ForEachProgramCredential(Visit visit)
{
    DWORD count = 0;
    PCREDENTIALA* credentials = nullptr;
    // When enumeration fails, including when no credential matches, nothing is visited and there
    // is no array to free.
    if (!CredEnumerateA("Tallowbrook *", 0, &count, &credentials))
        return;
    for (DWORD i = 0; i < count; i++)
        visit(*credentials[i]);
    // Frees the enumerated array; a visitor must copy anything it keeps, as the lambdas below do
    // with std::string.
    CredFree(credentials);
}

}  // namespace

void DeleteProgramCredentials()
{
    ForEachProgramCredential([](const CREDENTIALA& credential) {
        CredDeleteA(credential.TargetName, CRED_TYPE_GENERIC, 0);
    });
}

void StoreUntiedEmailPassword(uint32_t classId, const char* password)
{
    char name[64];
    // The prefix plus eight hex digits comes to 34 characters, which fits in the 64-byte buffer.
    snprintf(name, sizeof name, "Tallowbrook SMTP password %08lX",
             static_cast<unsigned long>(classId));
    WriteGenericCredential(name, nullptr, password);
}

void StoreServerBoundEmailPassword(uint32_t classId, const char* server, const char* user,
                                   const char* password)
{
    WriteGenericCredential(ServerCredentialName(classId, server), user, password);
}

std::string EmailCredentialName(uint32_t classId, const char* server, const char* user)
{
    std::string name = ServerCredentialName(classId, server) + " user:";
    for (const char* c = user; *c != 0; c++) {
        char digits[3];
        // Each user byte becomes two uppercase hex digits; for example, "ab" becomes "6162". Three
        // bytes hold the digits and the terminator.
        snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(*c));
        name += digits;
    }
    return name;
}

std::string KeptEmailLogin(uint32_t classId, const char* server)
{
    const std::string serverName = ServerCredentialName(classId, server);
    const std::string loginPrefix = serverName + " user:";
    std::vector<std::string> logins;
    ForEachProgramCredential([&](const CREDENTIALA& credential) {
        const std::string name = credential.TargetName;
        // Keeps the server-bound name exactly, or any name that begins with the per-login prefix.
        // The class-only name is skipped, because it is a prefix of serverName but is not equal to
        // it.
        if (name != serverName && name.compare(0, loginPrefix.size(), loginPrefix) != 0)
            return;
        std::string login = credential.UserName != nullptr ? credential.UserName : "";
        login += " / ";
        // The blob has no terminator, so it is appended by its size. A null user name reads as
        // empty.
        login.append(reinterpret_cast<const char*>(credential.CredentialBlob),
                     credential.CredentialBlobSize);
        logins.push_back(login);
    });
    if (logins.empty())
        return "<none>";
    // Sorting whole "user / password" strings orders them by user name first, and makes the result
    // independent of enumeration order.
    std::sort(logins.begin(), logins.end());
    std::string kept;
    for (const std::string& login : logins)
        kept += (kept.empty() ? "" : "; ") + login;
    return kept;
}

std::vector<std::string> ProgramCredentialNames()
{
    std::vector<std::string> names;
    ForEachProgramCredential(
        [&](const CREDENTIALA& credential) { names.push_back(credential.TargetName); });
    return names;
}
