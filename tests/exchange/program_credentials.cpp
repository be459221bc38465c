#include "tests/exchange/program_credentials.h"

#include <windows.h>
#include <wincred.h>

void DeleteProgramCredentials()
{
    DWORD count = 0;
    PCREDENTIALA* credentials = nullptr;
    if (!CredEnumerateA("Tallowbrook *", 0, &count, &credentials))
        return;
    for (DWORD i = 0; i < count; i++)
        CredDeleteA(credentials[i]->TargetName, CRED_TYPE_GENERIC, 0);
    CredFree(credentials);
}
